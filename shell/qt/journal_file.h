// The play journal on disk: journal.csv in the working directory, or in a
// child's own folder, appended line by line by every copy of the game that
// plays there.
#pragma once

#include <string>

#include <QElapsedTimer>

#include "shell/toolkit.h"

namespace tivirim::qt {

class QtJournal : public Journal {
public:
    explicit QtJournal(std::string fileName = "journal.csv");
    // The journal in the folder open as folder, which the journal owns from
    // here on and closes; AT_FDCWD is the working directory. The folder is
    // the one opened, whatever is renamed or planted under its name later.
    QtJournal(int folder, std::string fileName);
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
    // it is not there. A link of either kind, a folder, a pipe or a file
    // that can't be written there takes no line, and the game goes on. A
    // line of this copy's that the disk took only part of is ended before
    // the next one.
    void append(const std::string& line) override;

private:
    // Closes the file open, ending this copy's torn line in it if it can.
    void closeFile();

    std::string fileName_;
    int folder_;
    int fd_ = -1;
    bool looked_ = false;         // the name has been looked at
    std::int64_t checkedAt_ = 0;  // when it was last
    bool headerDue_ = false;      // the journal open is empty
    bool torn_ = false;           // this copy's last line went in only in part
    QElapsedTimer clock_;
};

// How a journal that is not there yet comes under its name with its header
// already in it, in the order tried: a file of a name of its own, renamed
// to the journal's unless one is there by then; where the file system
// renames no such way, linked to the journal's name; where it links no
// files either, made under the name itself, the header to be written with
// the first line.
enum class JournalMaking { Rename, Link, InPlace };

// The journal under fileName in the folder open as folder (AT_FDCWD: the
// working directory) opened for appending, made when it is not there, from
// the given way of making on, every name looked up, made and linked within
// that folder; -1 when it can't be opened or made, or is no regular file
// with that one name (a link of either kind). headerDue tells that the
// file is empty: the first line written brings the header.
int openJournalFile(int folder, const std::string& fileName, JournalMaking making, bool& headerDue);

// The guest's journal: the game's ids, times and milliseconds as ever, and
// not one line written anywhere.
class NoJournal : public QtJournal {
public:
    NoJournal() : QtJournal(std::string()) {}
    void append(const std::string&) override {}
};

}  // namespace tivirim::qt
