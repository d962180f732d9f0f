// One gesture reaches one window only: the second click of a double click,
// or a key pressed twice, that closed one dialog never acts on the next one
// or on the window beneath.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace tivirim::qt {

// For the system's double-click interval after a dialog opens, no mouse
// press, double click or key press reaches the dialog, and after the last
// dialog closes none reaches the window. An auto-repeated key press, such as
// that of a key held down from before the dialog opened, never acts on a
// dialog.
class InputGuard : public QObject {
public:
    // Watches every event of the application for the window form.
    explicit InputGuard(QWidget* form);
    ~InputGuard() override;

    void dialogOpened() { dialogOpened_.start(); }
    void dialogClosed() { dialogClosed_.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    QElapsedTimer dialogOpened_;
    QElapsedTimer dialogClosed_;
};

}  // namespace tivirim::qt
