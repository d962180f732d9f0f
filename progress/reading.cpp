#include "progress/reading.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "journal/journal_reader.h"
#include "progress/page_builder.h"

namespace tivirim::progress {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;
constexpr const char* recordFiles[] = {"record.dat", "name.dat"};

std::string inFolder(const std::string& folder, const char* name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// Whether the name is there in any form: a file, a folder, a link.
bool present(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder whose names can be listed: skip_permission_denied would make
// one that can't look empty.
bool isOpenFolder(const std::string& path)
{
    return isFolder(path) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

bool holdsPlayer(const std::string& folder)
{
    if (present(inFolder(folder, journal::fileName)))
        return true;
    for (const char* name : recordFiles)
        if (present(inFolder(folder, name)))
            return true;
    return false;
}

ReadFailure failureOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return ReadFailure::NoRight;
    case ELOOP:
        return ReadFailure::LinkLoop;
    case EISDIR:
        return ReadFailure::Folder;
    default:
        return ReadFailure::ReadError;
    }
}

ReadFailure failureOfMode(mode_t mode)
{
    return S_ISDIR(mode) ? ReadFailure::Folder : ReadFailure::NotAFile;
}

struct Progress {
    const ProgressFn& report;
    const CancelFn& cancel;
    std::int64_t before = 0;  // bytes of the journals read before this one
    std::int64_t total = 0;
    bool cancelled() const { return cancel && cancel(); }
    void tell(std::int64_t read) const
    {
        if (report)
            report(ReadProgress{before + read, std::max(total, before + read)});
    }
};

void unreadable(ReadReport& report, ReadFailure failure)
{
    report.state = FolderState::Unreadable;
    report.failure = failure;
}

// Reads the journal of a player's folder into the builder. Only a regular
// file is read, through a link or not: a pipe or a device is never opened.
ReadReport readJournal(const std::string& folder, PageBuilder& builder, const Progress& progress)
{
    ReadReport report;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        report.state = FolderState::Missing;
        return report;
    }
    report.folderWritable = ::access(folder.c_str(), W_OK) == 0;
    const std::string path = inFolder(folder, journal::fileName);
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT)
            report.state = FolderState::NoJournal;
        else
            unreadable(report, failureOf(error));
        return report;
    }
    if (!S_ISREG(st.st_mode)) {
        unreadable(report, failureOfMode(st.st_mode));
        return report;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            report.state = FolderState::NoJournal;  // gone since
        else
            unreadable(report, failureOf(error));
        return report;
    }
    // What was opened, not what the name showed a moment before.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        unreadable(report, S_ISREG(st.st_mode) ? ReadFailure::ReadError : failureOfMode(st.st_mode));
        ::close(fd);
        return report;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    journal::JournalReader reader([&builder](const journal::Entry& e) { builder.add(e); });
    std::vector<char> chunk(chunkBytes);
    Progress mine = progress;
    mine.total = progress.total ? progress.total : std::int64_t(st.st_size);
    mine.tell(0);
    while (true) {
        if (progress.cancelled()) {
            report.cancelled = true;
            break;
        }
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            unreadable(report, failureOf(errno));
            break;
        }
        if (n == 0)
            break;
        reader.feed(std::string_view(chunk.data(), std::size_t(n)));
        report.bytes += n;
        mine.tell(report.bytes);
    }
    ::close(fd);
    if (!report.cancelled)
        reader.finish();
    report.counts = reader.counts();
    return report;
}

std::string lastName(const std::string& folder)
{
    fs::path path(folder);
    while (!path.empty() && path.filename().empty() && path != path.root_path())
        path = path.parent_path();
    return path.filename().string();
}

std::int64_t journalSize(const std::string& folder)
{
    struct stat st {};
    const std::string path = inFolder(folder, journal::fileName);
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : 0;
}

}  // namespace

FolderKind folderKind(const std::string& folder)
{
    if (!isFolder(folder))
        return FolderKind::Missing;
    if (holdsPlayer(folder))
        return FolderKind::Player;
    if (!isOpenFolder(folder))
        return FolderKind::Missing;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return FolderKind::Missing;
    // One level down, never further: a link back up is a folder like any other.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        std::error_code entryError;
        if (it->is_directory(entryError) && holdsPlayer(it->path().string()))
            return FolderKind::Class;
    }
    return FolderKind::Empty;
}

PlayerResult readPlayer(const std::string& folder, const std::string& name, const ReadOptions& options,
                        const ProgressFn& progress, const CancelFn& cancel)
{
    PageBuilder builder(name.empty() ? lastName(folder) : name, options);
    const Progress told{progress, cancel};
    ReadReport report = readJournal(folder, builder, told);
    return PlayerResult{builder.finish(), report};
}

ClassResult readClass(const std::string& folder, const ReadOptions& options, const ProgressFn& progress,
                      const CancelFn& cancel)
{
    ClassResult result;
    if (!isOpenFolder(folder)) {
        result.report.state = FolderState::Missing;
        return result;
    }
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        result.report.state = FolderState::Missing;
        return result;
    }
    struct Player {
        std::string name;
        std::string folder;
    };
    std::vector<Player> players;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (cancel && cancel()) {
            result.report.cancelled = true;
            return result;
        }
        std::error_code entryError;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !it->is_directory(entryError))
            continue;
        const std::string path = it->path().string();
        if (holdsPlayer(path))
            players.push_back({name, path});
    }
    std::sort(players.begin(), players.end(),
              [](const Player& a, const Player& b) { return nameBefore(a.name, b.name); });
    if (players.empty()) {
        result.report.state = FolderState::NoPlayers;
        return result;
    }
    Progress told{progress, cancel};
    for (const Player& p : players)
        told.total += journalSize(p.folder);
    ReadReport& all = result.report;
    for (const Player& p : players) {
        PageBuilder builder(p.name, options);
        const ReadReport report = readJournal(p.folder, builder, told);
        told.before += report.bytes;
        all.bytes += report.bytes;
        all.counts.lines += report.counts.lines;
        all.counts.entries += report.counts.entries;
        all.counts.skipped += report.counts.skipped;
        all.counts.tornLastLine = all.counts.tornLastLine || report.counts.tornLastLine;
        if (!report.folderWritable)
            ++all.unwritableFolders;
        if (report.state == FolderState::Unreadable)
            ++all.unreadableJournals;
        if (report.cancelled) {
            all.cancelled = true;
            break;
        }
        result.rows.push_back(classRow(builder.finish(), report, p.folder));
    }
    return result;
}

std::string ownFullName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    while (true) {
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            return {};
        break;
    }
    std::string full = found->pw_gecos ? found->pw_gecos : "";
    full = full.substr(0, full.find(','));
    const auto first = full.find_first_not_of(' ');
    const auto last = full.find_last_not_of(' ');
    full = first == std::string::npos ? std::string() : full.substr(first, last - first + 1);
    return full.empty() ? std::string(found->pw_name ? found->pw_name : "") : full;
}

}  // namespace tivirim::progress
