#include "shell/qt/journal_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "journal/journal.h"

namespace tivirim::qt {

namespace {

// Written only, never read: whether a line went in whole is told by the
// write itself. O_NONBLOCK keeps a pipe with no reader from holding up the
// open; O_NOFOLLOW refuses a symbolic link.
constexpr int appendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int newFileFlags = appendFlags | O_CREAT | O_EXCL;

// One write of the whole text: the bytes that went in, or -1 when none did.
ssize_t writeOnce(int fd, const std::string& text)
{
    ssize_t n = 0;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    return n;
}

bool writeWhole(int fd, const std::string& text)
{
    return writeOnce(fd, text) == static_cast<ssize_t>(text.size());
}

// The file system makes no file that way.
bool notTaken(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

// rename() within the folder, failing with EEXIST where the new name is taken.
int renameNoReplace(int folder, const char* from, const char* to)
{
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, folder, from, folder, to, RENAME_NOREPLACE));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// A name beside the journal's that no other copy takes: the journal's with
// a random suffix.
std::string beside(const std::string& fileName, int attempt)
{
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const unsigned long long mixed = static_cast<unsigned long long>(now.tv_nsec)
            ^ (static_cast<unsigned long long>(::getpid()) << 24) ^ (static_cast<unsigned long long>(attempt) << 44);
        for (int i = 0; i < 6; ++i)
            bytes[i] ^= static_cast<unsigned char>(mixed >> (8 * i));
    }
    char suffix[13];
    for (int i = 0; i < 6; ++i)
        std::snprintf(suffix + 2 * i, 3, "%02x", bytes[i]);
    return fileName + "." + suffix;
}

enum class Made {
    Journal,   // the journal is made, and open
    Lost,      // another copy made it first
    Failed,    // none can be made here
    NotTaken,  // the file system makes no journal that way
};

// A file of a making's own beside the journal: the journal's name, a dot
// and 12 hexadecimal digits.
bool ofAMaking(std::string_view entry, std::string_view journal)
{
    if (entry.size() != journal.size() + 13 || !entry.starts_with(journal) || entry[journal.size()] != '.')
        return false;
    return entry.find_first_not_of("0123456789abcdef", journal.size() + 1) == std::string_view::npos;
}

// Each file of a making beside the journal, with what lstat says of it.
template <typename Each>
void forEachMaking(int folder, const std::string& fileName, Each each)
{
    const std::size_t slash = fileName.rfind('/');
    const std::string sub = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string journal = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const int fd = ::openat(folder, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!ofAMaking(entry->d_name, journal))
            continue;
        const std::string path = slash == std::string::npos ? entry->d_name : sub + entry->d_name;
        struct stat st {};
        if (::fstatat(folder, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            each(path, st);
    }
    ::closedir(dir);
}

// The files that copies killed while they made the journal left, once they
// are a minute old: a making takes a moment.
void removeLeftByMakings(int folder, const std::string& fileName)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    forEachMaking(folder, fileName, [folder, &now](const std::string& path, const struct stat& st) {
        if (S_ISREG(st.st_mode) && now.tv_sec - st.st_mtim.tv_sec > 60)
            (void)::unlinkat(folder, path.c_str(), 0);
    });
}

// The journal's second name is a making's own file: another copy has just
// linked the journal it made, and removes that name at once.
bool linkedByAMaking(int folder, const std::string& fileName, const struct stat& journal)
{
    bool found = false;
    forEachMaking(folder, fileName, [&](const std::string&, const struct stat& st) {
        found = found || (st.st_ino == journal.st_ino && st.st_dev == journal.st_dev);
    });
    return found;
}

// The header written to a file of a name of its own, which then takes the
// journal's name, by renaming or by linking. The file of its own is gone
// on every path but the one that gives it the journal's name.
Made makeBeside(int folder, const std::string& fileName, JournalMaking making, int& fd)
{
    removeLeftByMakings(folder, fileName);
    std::string own;
    fd = -1;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        own = beside(fileName, attempt);
        fd = ::openat(folder, own.c_str(), newFileFlags, 0666);
        if (fd < 0 && errno != EEXIST)
            return Made::Failed;
    }
    if (fd < 0)
        return Made::Failed;
    const auto giveUp = [&](Made made) {
        ::unlinkat(folder, own.c_str(), 0);
        ::close(fd);
        fd = -1;
        return made;
    };
    if (!writeWhole(fd, journal::headerLine()))
        return giveUp(Made::Failed);
    if (making == JournalMaking::Rename) {
        if (renameNoReplace(folder, own.c_str(), fileName.c_str()) == 0)
            return Made::Journal;
        if (errno == EEXIST)
            return giveUp(Made::Lost);
        if (!notTaken(errno))
            return giveUp(Made::Failed);
    }
    if (::linkat(folder, own.c_str(), folder, fileName.c_str(), 0) == 0) {
        // Until its own name goes the journal has two: a copy that opens
        // it meanwhile looks again a moment later.
        if (::unlinkat(folder, own.c_str(), 0) == 0)
            return Made::Journal;
        ::close(fd);
        fd = -1;
        return Made::Failed;
    }
    if (errno == EEXIST)
        return giveUp(Made::Lost);
    return giveUp(notTaken(errno) ? Made::NotTaken : Made::Failed);
}

// Makes the journal with its header already in it, so that whichever copy
// makes it the header is its first line; made in place, it is empty and
// the header comes with the first line.
Made makeJournal(int folder, const std::string& fileName, JournalMaking making, int& fd, bool& headerDue)
{
    headerDue = false;
    if (making != JournalMaking::InPlace) {
        const Made made = makeBeside(folder, fileName, making, fd);
        if (made != Made::NotTaken)
            return made;
    }
    fd = ::openat(folder, fileName.c_str(), newFileFlags, 0666);
    if (fd >= 0) {
        headerDue = true;
        return Made::Journal;
    }
    return errno == EEXIST ? Made::Lost : Made::Failed;
}

// The file under the name is still the one open, and has no other name:
// not removed, renamed, replaced or linked to since.
bool stillThere(int folder, const std::string& fileName, int fd)
{
    struct stat named {}, open {};
    return ::fstatat(folder, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino && open.st_nlink == 1;
}

}  // namespace

int openJournalFile(int folder, const std::string& fileName, JournalMaking making, bool& headerDue)
{
    headerDue = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::openat(folder, fileName.c_str(), appendFlags);
        if (fd < 0 && errno == ENOENT) {
            const Made made = makeJournal(folder, fileName, making, fd, headerDue);
            if (made == Made::Journal)
                return fd;
            if (made == Made::Failed)
                return -1;
            continue;  // another copy made it just now: append to theirs
        }
        if (fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size == 0) {
            // Empty: another copy made it in place and is about to write
            // its header. A moment tells.
            const timespec pause {0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        // Two names are one too many, unless the other is a making's own
        // file (another copy linking the journal it made, which is gone a
        // moment later); a link to a file elsewhere is refused.
        const auto oneName = [&] {
            return st.st_nlink == 1
                || (st.st_nlink == 2 && (linkedByAMaking(folder, fileName, st) || (::fstat(fd, &st) == 0 && st.st_nlink == 1)));
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !oneName()) {
            ::close(fd);
            return -1;
        }
        headerDue = st.st_size == 0;
        return fd;
    }
    return -1;
}

QtJournal::QtJournal(std::string fileName) : QtJournal(AT_FDCWD, std::move(fileName))
{
}

QtJournal::QtJournal(int folder, std::string fileName) : fileName_(std::move(fileName)), folder_(folder)
{
    clock_.start();
}

QtJournal::~QtJournal()
{
    closeFile();
    if (folder_ >= 0)
        ::close(folder_);
}

void QtJournal::closeFile()
{
    if (fd_ < 0)
        return;
    if (torn_)
        (void)writeOnce(fd_, "\r\n");  // with room again, this copy's torn line is ended
    ::close(fd_);
    fd_ = -1;
    torn_ = false;
}

std::string QtJournal::newGameId()
{
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No randomness yet so early in the machine's life: the time and
        // the process tell the games apart.
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const unsigned long long mixed = (static_cast<unsigned long long>(now.tv_nsec) << 20)
            ^ static_cast<unsigned long long>(now.tv_sec) ^ (static_cast<unsigned long long>(::getpid()) << 44);
        for (int i = 0; i < 8; ++i)
            bytes[i] ^= static_cast<unsigned char>(mixed >> (8 * i));
    }
    char id[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(id + 2 * i, 3, "%02x", bytes[i]);
    return id;
}

std::string QtJournal::localTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    ::localtime_r(&now.tv_sec, &local);
    return journal::formatTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000),
                               static_cast<int>(local.tm_gmtoff / 60));
}

std::int64_t QtJournal::milliseconds()
{
    return clock_.elapsed();
}

void QtJournal::append(const std::string& line)
{
    // The name is looked at again at most once a second, so that an answer
    // costs one write: a journal removed or replaced meanwhile is made or
    // opened anew, and one that can't be had costs no more than a look a
    // second.
    const std::int64_t now = clock_.elapsed();
    if (!looked_ || now - checkedAt_ >= 1000) {
        looked_ = true;
        checkedAt_ = now;
        if (fd_ >= 0 && !stillThere(folder_, fileName_, fd_))
            closeFile();
        if (fd_ < 0)
            fd_ = openJournalFile(folder_, fileName_, JournalMaking::Rename, headerDue_);
    }
    if (fd_ < 0)
        return;
    // A line of this copy's that the disk took only part of is ended first,
    // so that it takes no whole line with it; whether it was is told by the
    // write, never by reading the file, which other copies append to.
    const std::string text = (headerDue_ ? journal::headerLine() : torn_ ? "\r\n" : "") + line;
    const ssize_t n = writeOnce(fd_, text);
    if (n <= 0)
        return;  // nothing went in: the journal is as it was
    headerDue_ = false;
    torn_ = n != static_cast<ssize_t>(text.size());
}

}  // namespace tivirim::qt
