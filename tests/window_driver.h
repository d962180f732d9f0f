// The real window driven from inside a child process of a test: a still
// clock, lines to the test on stdout and from it on stdin, and the clicks
// and keys of a player on the window's controls.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

#include "shell/toolkit.h"

namespace tivirim::driver {

// With the seconds at "00" every draw names h8.
class StillClock : public Clock {
public:
    std::string minutesText() override { return "00"; }
    std::string secondsText() override { return "00"; }
};

// One line on stdout, written at once so that it is in the pipe before
// anything the program does next.
inline void say(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(0);
        done += static_cast<std::size_t>(n);
    }
}

// One line from stdin, without its line end, read a byte at a time so that
// nothing after it is taken; nothing at the end of stdin.
inline std::optional<std::string> readLine()
{
    std::string line;
    char c = 0;
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

[[noreturn]] inline void fail(const std::string& why)
{
    say("error " + why);
    std::_Exit(3);
}

// The text without its leading blanks.
inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The control of that name in the window; a missing one stops the child.
template <class T>
T* widget(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        fail(std::string("no control ") + name);
    return found;
}

// A press and a release of the left button in the middle of the button.
inline void click(QWidget* button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

inline void key(QWidget* target, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Home, then the right arrow (a small change) and Page Down (a large
// change) towards Max until the bar stands at the value.
inline void setBar(QWidget* window, const char* name, int value)
{
    QScrollBar* bar = widget<QScrollBar>(window, name);
    key(bar, Qt::Key_Home);
    for (const auto& [k, step] : {std::pair{Qt::Key_Right, bar->singleStep()},
                                  std::pair{Qt::Key_PageDown, bar->pageStep()}}) {
        while (step > 0 && bar->value() + step <= value) {
            const int before = bar->value();
            key(bar, k);
            if (bar->value() != before + step)
                fail(std::string(name) + " went from " + std::to_string(before) + " to "
                     + std::to_string(bar->value()));
        }
    }
    if (bar->value() != value)
        fail(std::string(name) + " stands at " + std::to_string(bar->value()));
}

}  // namespace tivirim::driver
