// The class list: children who share one login are told apart by a plain
// text file in the game's folder, one child's name a line, as a teacher
// writes it in any editor. Each listed child plays into a folder of their
// own beside the record files. Plain C++ and POSIX: the file is read here
// and never written; the window only asks who plays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tivirim::roster {

inline constexpr const char* listFileName = "ученики.txt";

// The guest's choice, always offered last; it plays with no journal, so it
// is never a name on the list.
inline constexpr const char* guestName = "Гость";

// A name longer than either is no name: it could not be a button, nor
// (past 255 bytes) a folder.
inline constexpr std::size_t nameCharacterLimit = 64;
inline constexpr std::size_t nameByteLimit = 255;

// A file larger than this is no class list, and is not read.
inline constexpr std::int64_t listByteLimit = 16 << 20;

// None: there is no list (the game plays as before). Read: the file was
// read, with names or without (an empty file offers no names and says
// nothing). Unreadable: it could not be opened or read, or is too large.
// NotAFile: a link, a folder, a pipe or any other thing than a regular
// file stands at the name. OnlyBadLines: every line that is not blank was
// left out.
enum class ListState { None, Read, Unreadable, NotAFile, OnlyBadLines };

struct ClassList {
    ListState state = ListState::None;  // None: no list there (play as today)
    std::vector<std::string> names;     // in the list's order, each once
    std::int64_t leftOut = 0;           // lines left out: too long, or no folder name
    std::int64_t repeated = 0;          // names written twice (the second left out)
    std::int64_t notUtf8 = 0;           // of leftOut: the lines that are no UTF-8 text
};

// Whether a name, as it stands after trimming, can be a child's: UTF-8 of
// at most 64 characters and 255 bytes, no `/` and no control character,
// not starting with `.` (the progress window leaves hidden folders out),
// and not the guest's name.
bool isChildName(std::string_view name);

// Reads <folder>/ученики.txt: never through a link, never a folder/pipe, at most 16 MiB.
// A line of any length is read through without being kept.
ClassList readClassList(const std::string& folder);

// The same from the file's bytes (for tests). Its state is Read or
// OnlyBadLines.
ClassList parseClassList(std::string_view bytes);

// What the game says once of a list it can't use; empty when there is nothing to say.
std::string listProblemText(const ClassList& list);

// The child's own folder <folder>/<name>, made when missing (mode 0750, the
// umask applied, as the player's folder on a school's share) and entered
// without following a link there; the folder itself is reached as any path
// is. fd is -1 and problem says in Russian why when a link or a file
// stands at the name, the name is no child's, or the folder cannot be made
// or opened. The folder owns its fd and closes it; release() hands it over.
struct ChildFolder {
    int fd = -1;
    std::string path;
    std::string problem;

    ChildFolder() = default;
    ChildFolder(ChildFolder&& other) noexcept;
    ChildFolder& operator=(ChildFolder&& other) noexcept;
    ChildFolder(const ChildFolder&) = delete;
    ChildFolder& operator=(const ChildFolder&) = delete;
    ~ChildFolder();

    // The fd, no longer closed by this folder; -1 when there is none.
    int release() noexcept;
};
ChildFolder openChildFolder(const std::string& folder, const std::string& name);

}  // namespace tivirim::roster
