// The services the Qt window gives the logic: dialogs, pictures from files,
// the clock and the end of the program; the record files are in
// record/record_files.h.
#pragma once

#include <string>

#include "shell/toolkit.h"

class QMessageBox;

namespace tivirim::qt {

// A message box's OK button says «ОК» in Cyrillic letters, which Qt's
// Russian translation leaves in Latin ones.
void sayOkInRussian(QMessageBox& box);

class QtForm;

// Modal dialogs over the window, their buttons in Russian (ОК, Отмена).
// While one is open the window's timers do not tick; after the program has
// ended none opens.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QtForm& form) : form_(form) {}
    void messageBox(const std::string& text, std::int16_t style, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& initialText = {}) override;

private:
    QtForm& form_;
};

// Pictures from files in the working directory.
// The knight is read at every move: a file read before and unchanged since
// (the same file, size and time of change) gives the same picture, so that
// a long game does not fill the pixmap cache with copies of one picture.
class QtPictureLoader : public PictureLoader {
public:
    PicturePtr loadPicture(const std::string& fileName) override;
    // No picture of the knight is anywhere near this large: only this much
    // of a file is read.
    static constexpr long long maxPictureBytes = 16 * 1024 * 1024;

private:
    struct FileStamp {
        std::string fileName;
        unsigned long long device = 0, inode = 0;
        long long size = 0, changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp lastStamp_;
    PicturePtr lastPicture_;
};

class QtClock : public Clock {
public:
    std::string minutesText() override;
    std::string secondsText() override;
};

class QtProgram : public Program {
public:
    explicit QtProgram(QtForm& form) : form_(form) {}
    void end() override;

private:
    QtForm& form_;
};

}  // namespace tivirim::qt
