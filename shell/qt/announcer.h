// News for a screen reader: said as the description of the control that
// has the focus, which a screen reader presents when it changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "shell/toolkit.h"

namespace tivirim::qt {

// What a control says of itself besides its name (the exit button: that it
// closes the game), as its description. News on the control replaces it
// while the focus stays there.
void setStandingDescription(QWidget* widget, const QString& text);

// The news stays the focused control's description until the focus moves
// on, so that moving on says only the control; then the control's standing
// description, if it has one, comes back, unspoken. The same news again is
// heard again.
class QtAnnouncer : public QObject, public Announcer {
public:
    // News with no control focused is told about the window, and again on
    // the control that takes the focus next.
    explicit QtAnnouncer(QWidget* window);

    void announce(const std::string& text) override;

private:
    void describe(QWidget* widget, const QString& text);
    void forget();

    QWidget* window_;
    QPointer<QWidget> described_;
    QString owed_;  // news told while no control of the window had the focus
};

}  // namespace tivirim::qt
