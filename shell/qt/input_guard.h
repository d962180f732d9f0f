// One gesture reaches one window only: the second click of a double click,
// or a key pressed twice, that closed one dialog never acts on the next one
// or on the window beneath. What is typed into a dialog's text box straight
// away is kept, every letter of it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>

class QWidget;

namespace tivirim::qt {

// For the system's double-click interval after a dialog opens, nothing that
// would answer the dialog reaches it: no mouse press or double click, no
// Return, Enter or Escape, no Space (or Select) on a button. Every other key
// arrives at once. An auto-repeated key press reaches a dialog only when the
// key's own press reached it: the repeats of a key held down from before the
// dialog opened, or of one whose press was held back, never act on it,
// however long it is held. After the last dialog closes, for the same
// interval, no mouse press, double click or key press reaches the window.
class InputGuard : public QObject {
public:
    // Watches every event of the application for the window form.
    explicit InputGuard(QWidget* form);
    ~InputGuard() override;

    void dialogOpened();
    void dialogClosed() { dialogClosed_.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    QElapsedTimer dialogOpened_;
    QElapsedTimer dialogClosed_;
    // The keys whose press has reached a dialog since the dialogs opened.
    QSet<quint64> pressedInDialog_;
};

}  // namespace tivirim::qt
