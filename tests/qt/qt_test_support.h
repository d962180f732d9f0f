// Helpers for the tests of the Qt window: finding its widgets, acting on a
// modal dialog from inside the dialog's own event loop, and driving the
// mouse and keyboard by sending events straight to a widget.
#pragma once

#include <functional>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt::testing {

// A widget or timer of the window, by its control's name.
template <class T = QWidget>
T* part(const QtForm& form, const char* name)
{
    T* found = form.widget()->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("the window has no part named %s", name);
    return found;
}

// Once a modal dialog is open, runs act on it from within the dialog's
// event loop; act is expected to close it. The watch ends with its owner.
inline void whenModalOpens(QObject* owner, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

// Where a part of a scroll bar (arrow, trough, thumb) lies on it.
inline QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl subControl)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, subControl, bar);
}

// A mouse event with the left button, sent straight to the widget.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Types a text key by key, letters of any alphabet included.
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace tivirim::qt::testing
