// The record files on disk, in plain POSIX: read and replaced only as
// regular files in the working directory, never through a link, kept apart
// between copies by a lock that the kernel holds, and replaced so that a
// kill at any moment leaves a pair that one copy wrote whole.
//
// A save, holding the lock: every new text is written to "<name>.new" beside
// its file and synced, then the new files are renamed over the old ones in
// their order, then the folder is synced. Whoever takes the lock next
// finishes what a killed save left (finishReplacing): while the first file's
// new file is still there no rename was done, and the new files go; once it
// is gone the first rename was done, and the rest are renamed now.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/toolkit.h"

namespace tivirim {

class RecordFiles : public TextFiles {
public:
    // No record file is anywhere near this long: only this much of a file
    // is read.
    static constexpr std::size_t maxBytes = 1024 * 1024;
    // How long a copy waits for another copy's lock: a moment at start-up
    // and before the name is asked, longer than any save takes before a save.
    static constexpr int momentLockMs = 1000;
    static constexpr int longLockMs = 5500;
    // What a new text is written to before it replaces its file.
    static constexpr std::string_view newSuffix = ".new";

    std::optional<std::string> readText(const std::string& fileName) override;
    bool exists(const std::string& fileName) override;
    SaveResult replaceTexts(const std::vector<FileText>& files) override;
    void finishReplacing(const std::vector<std::string>& fileNames) override;
    LockResult lock(const std::string& lockName, const std::string& lockedFile, LockWait wait) override;
};

}  // namespace tivirim
