#include "shell/qt/input_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWidget>

namespace tivirim::qt {

namespace {

bool within(const QElapsedTimer& since)
{
    return since.isValid() && since.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// The keys that answer a dialog: Return and Enter press its default button,
// Escape cancels it, Space and Select press the focused button. In a text
// box a space is a letter like any other.
bool answers(const QWidget* widget, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Space:
    case Qt::Key_Select:
        return qobject_cast<const QAbstractButton*>(widget) != nullptr;
    default:
        return false;
    }
}

// Which key a press is of, the same for the press and for its repeats: its
// key code, or for a key that has none, the text it types.
quint64 keyOf(const QKeyEvent* event)
{
    if (event->key() != 0 && event->key() != Qt::Key_unknown)
        return static_cast<quint32>(event->key());
    const QString text = event->text();
    return (quint64{1} << 32) | (text.isEmpty() ? 0U : text.front().unicode());
}

}  // namespace

InputGuard::InputGuard(QWidget* form) : form_(form)
{
    qApp->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    qApp->removeEventFilter(this);
}

void InputGuard::dialogOpened()
{
    // A key down now was pressed before the dialog: its repeats are not for it.
    pressedInDialog_.clear();
    dialogOpened_.start();
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    // F2, which only reads the game out to a screen reader, is never held
    // back.
    if (type == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F2)
        return false;
    if (widget->window() == form_)
        return within(dialogClosed_);
    if (type != QEvent::KeyPress)
        return within(dialogOpened_);
    // A key the focused widget leaves is passed up to its parents, and seen
    // here again for each of them.
    const auto* key = static_cast<const QKeyEvent*>(event);
    const quint64 which = keyOf(key);
    if (key->isAutoRepeat())
        return !pressedInDialog_.contains(which);
    if (within(dialogOpened_) && answers(widget, key->key()))
        return true;
    pressedInDialog_.insert(which);
    return false;
}

}  // namespace tivirim::qt
