// The whole program in one piece: the Qt window, its services and the logic
// of Form1. main() runs it; the tests and benchmarks run it too, with a
// clock or a journal of their own where they need one.
#pragma once

#include "record/record_files.h"
#include "shell/form1.h"
#include "shell/qt/announcer.h"
#include "shell/qt/journal_file.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt {

class QtGame {
public:
    QtGame() : QtGame(nullptr) {}
    explicit QtGame(Clock& clock) : QtGame(&clock) {}
    QtGame(Clock* clock, Journal* journal)
        : logic(form, Services{dialogs, pictures, clock ? *clock : localClock_, program, files, announcer,
                               journal ? *journal : this->journal})
    {
        listen();
    }
    QtGame(const QtGame&) = delete;
    QtGame& operator=(const QtGame&) = delete;

    QtForm form;
    QtDialogs dialogs{form};
    QtPictureLoader pictures;
    QtProgram program{form};
    RecordFiles files;
    QtAnnouncer announcer{form.widget()};
    QtJournal journal;

private:
    explicit QtGame(Clock* clock)
        : logic(form, Services{dialogs, pictures, clock ? *clock : localClock_, program, files, announcer, journal})
    {
        listen();
    }
    // What only the keyboard play tells: an arrow at the board's edge.
    void listen()
    {
        form.setBoardEdgeHandler([this] { logic.Board_Edge(); });
    }
    QtClock localClock_;

public:
    Form1 logic;
};

}  // namespace tivirim::qt
