#include "shell/qt/announcer.h"

#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace tivirim::qt {

namespace {

// Qt 6.4 tells a screen reader of a changed description with the control
// itself where the new text belongs, so the text is never spoken (a screen
// reader says what the event carries). The event goes once more, on Qt's
// own connection to the accessibility bus, with the text, as later Qt
// versions send it; a screen reader that had the text already says nothing
// more.
void tellScreenReaders(QWidget* widget, const QString& text)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    if (!bus.isConnected() || control == nullptr)
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(control));
    QDBusMessage changed = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                      QStringLiteral("PropertyChange"));
    changed.setArguments({QStringLiteral("accessible-description"), 0, 0, QVariant::fromValue(QDBusVariant(text)),
                          QVariant::fromValue(QVariantMap())});
    bus.send(changed);
}

// The dynamic property that keeps a control's standing description.
const char* const standingProperty = "tivirimStandingDescription";

QString standingDescription(const QWidget* widget)
{
    return widget->property(standingProperty).toString();
}

}  // namespace

void setStandingDescription(QWidget* widget, const QString& text)
{
    widget->setProperty(standingProperty, text);
    widget->setAccessibleDescription(text);
}

QtAnnouncer::QtAnnouncer(QWidget* window) : window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (described_ != now)
            forget();
        // News told while no control of the window had the focus (a message
        // box just closed) is told again on the control the focus comes
        // back to: a screen reader speaks the window's coming back, not a
        // description the window took before.
        if (!owed_.isEmpty() && now != nullptr && now->window() == window_) {
            const QString news = std::exchange(owed_, QString());
            describe(now, news);
            described_ = now;
        }
    });
}

void QtAnnouncer::announce(const std::string& text)
{
    QWidget* focused = QApplication::focusWidget();
    owed_.clear();
    if (focused == nullptr || focused->window() != window_) {
        focused = window_;
        owed_ = QString::fromStdString(text);
    }
    if (described_ != focused)
        forget();
    const QString news = QString::fromStdString(text);
    // A description that does not change is no news to a screen reader.
    if (focused->accessibleDescription() == news)
        describe(focused, QString());
    describe(focused, news);
    described_ = focused;
}

// Qt sends the change to screen readers itself.
void QtAnnouncer::describe(QWidget* widget, const QString& text)
{
    widget->setAccessibleDescription(text);
    tellScreenReaders(widget, text);
}

// The control the focus has left gets its standing description back. Only
// Qt's own event tells of it, which carries no text: a screen reader reads
// the description afresh when it next comes to the control, and says
// nothing now, while the focus is on its way to the next control.
void QtAnnouncer::forget()
{
    if (described_) {
        const QString standing = standingDescription(described_);
        if (standing.isEmpty())
            describe(described_, QString());
        else
            described_->setAccessibleDescription(standing);
    }
    described_ = nullptr;
}

}  // namespace tivirim::qt
