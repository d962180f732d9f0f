// The game's real window with its real services, for the benchmarks.
#pragma once

#include <cstdio>

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "shell/qt/qt_game.h"

namespace tivirim::bench {

// Loads and shows the form, then waits until it is exposed, so that clicks sent by object name
// reach a mapped window. If the wait times out, it prints a message and the run goes on.
struct GameWindow : qt::QtGame {
    explicit GameWindow(Journal* journal = nullptr) : qt::QtGame(nullptr, journal)
    {
        form.raiseLoad();
        form.widget()->show();
        if (!QTest::qWaitForWindowExposed(form.widget()))
            std::fprintf(stderr, "the window was not shown\n");
    }
    template <class T = QWidget>
    T* part(const char* name)
    {
        return form.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(part<QPushButton>(name), Qt::LeftButton); }
};

}  // namespace tivirim::bench
