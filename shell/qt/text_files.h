// The record files on disk: read and replaced only as regular files in the
// working directory, never through a symbolic link, each write checked down
// to the disk before a file is replaced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "shell/toolkit.h"

namespace tivirim::qt {

class QtTextFiles : public TextFiles {
public:
    // No record file is anywhere near this long: only this much of a file
    // is read.
    static constexpr std::size_t maxBytes = 1024 * 1024;
    // A copy holds the record lock for no more than a few writes: a lock
    // older than this was left by a copy that was killed, on this machine
    // or another one sharing the folder.
    static constexpr int staleLockMs = 5000;
    // A lock file with nothing in it yet is written the moment it is made:
    // one this old was left by a copy killed in between.
    static constexpr int emptyLockMs = 1000;
    static constexpr int momentLockMs = 1000;

    std::optional<std::string> readText(const std::string& fileName) override;
    bool exists(const std::string& fileName) override;
    SaveResult replaceTexts(const std::vector<FileText>& files) override;
    LockResult lock(const std::string& fileName, LockWait wait) override;
};

}  // namespace tivirim::qt
