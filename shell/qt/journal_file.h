// The play journal on disk: journal.csv in the working directory, appended
// line by line by every copy of the game that plays there.
#pragma once

#include <string>

#include <QElapsedTimer>

#include "shell/toolkit.h"

namespace tivirim::qt {

class QtJournal : public Journal {
public:
    explicit QtJournal(std::string fileName = "journal.csv");
    ~QtJournal() override;
    QtJournal(const QtJournal&) = delete;
    QtJournal& operator=(const QtJournal&) = delete;

    std::string newGameId() override;
    std::string localTime() override;
    std::int64_t milliseconds() override;
    // Each line reaches the kernel in one write to a file opened for
    // appending, so that the lines of copies sharing the journal never mix
    // and a kill loses at most the line being written. The file stays open
    // while it is the one under its name; it is made, with its header, when
    // it is not there. A link, a folder, a pipe or a file that can't be
    // written there takes no line, and the game goes on.
    void append(const std::string& line) override;

private:
    std::string fileName_;
    int fd_ = -1;
    std::int64_t checkedAt_ = 0;  // when the name was last looked at
    bool torn_ = false;           // the journal ends inside a line
    QElapsedTimer clock_;
};

}  // namespace tivirim::qt
