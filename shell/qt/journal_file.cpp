#include "shell/qt/journal_file.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>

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
// there, or -1. Only a regular file is written. torn tells that it ends
// inside a line, as a full disk may have left it.
int openJournal(const std::string& fileName, bool& made, bool& torn)
{
    made = false;
    torn = false;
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
        char last = '\n';
        if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
            last = '\n';  // opened for writing only: nothing to go by
        torn = last != '\n';
        return fd;
    }
    return -1;
}

}  // namespace

QtJournal::QtJournal(std::string fileName) : fileName_(std::move(fileName))
{
    clock_.start();
}

std::string QtJournal::newGameId()
{
    std::random_device random;
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    return id;
}

std::string QtJournal::localTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return journal::formatTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                               t.msec(), now.offsetFromUtc() / 60);
}

std::int64_t QtJournal::milliseconds()
{
    return clock_.elapsed();
}

void QtJournal::append(const std::string& line)
{
    bool made = false;
    bool torn = false;
    const int fd = openJournal(fileName_, made, torn);
    if (fd < 0)
        return;
    // A line a full disk cut short is ended first, so that it takes no
    // whole line with it.
    const std::string text = (made ? journal::headerLine() : torn ? "\r\n" : "") + line;
    (void)writeAll(fd, text);
    ::close(fd);
}

}  // namespace tivirim::qt
