#include "shell/qt/journal_file.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "journal/journal.h"

namespace tivirim::qt {

namespace {

// Read as well as written, so that its last byte can be seen.
constexpr int appendFlags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The whole text in as few writes as the kernel takes; false when one fails.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The journal opened for appending, made with its header when it is not
// there, or -1. Only a regular file is written.
int openJournal(const std::string& fileName, bool& made)
{
    made = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(fileName.c_str(), appendFlags);
        if (fd < 0 && errno == EACCES)  // a file the player may write but not read
            fd = ::open(fileName.c_str(), (appendFlags & ~O_RDWR) | O_WRONLY);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(fileName.c_str(), appendFlags | O_CREAT | O_EXCL, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;  // another copy made it just now
            made = fd >= 0;
        }
        if (fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

// The file under the name is still the one open: not removed, renamed or
// replaced since.
bool stillThere(const std::string& fileName, int fd)
{
    struct stat named {}, open {};
    return ::fstatat(AT_FDCWD, fileName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The file ends inside a line, as a full disk may have left it.
bool endsTorn(int fd)
{
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';  // opened for writing only: nothing to go by
    return last != '\n';
}

}  // namespace

QtJournal::QtJournal(std::string fileName) : fileName_(std::move(fileName))
{
    clock_.start();
}

QtJournal::~QtJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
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
    // opened anew, and one that another copy left ending inside a line is
    // mended.
    const std::int64_t now = clock_.elapsed();
    bool made = false;
    if (fd_ >= 0 && now - checkedAt_ >= 1000) {
        checkedAt_ = now;
        if (!stillThere(fileName_, fd_)) {
            ::close(fd_);
            fd_ = -1;
        } else {
            torn_ = torn_ || endsTorn(fd_);
        }
    }
    if (fd_ < 0) {
        fd_ = openJournal(fileName_, made);
        checkedAt_ = now;
        torn_ = fd_ >= 0 && !made && endsTorn(fd_);
    }
    if (fd_ < 0)
        return;
    // A line a full disk cut short is ended first, so that it takes no
    // whole line with it.
    const std::string text = (made ? journal::headerLine() : torn_ ? "\r\n" : "") + line;
    torn_ = !writeAll(fd_, text);
}

}  // namespace tivirim::qt
