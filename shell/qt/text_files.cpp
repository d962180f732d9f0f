#include "shell/qt/text_files.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>
#include <QString>

#include "record/code_page.h"

namespace tivirim::qt {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        close();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes it now: false when the close reported an error, which for a
    // file just written can be the first word of a full disk.
    bool close()
    {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

SaveResult failureOf(int error)
{
    return error == ENOSPC || error == EDQUOT ? SaveResult::DiskFull : SaveResult::Refused;
}

// Writes the bytes from the start of the file: 0, or the error.
int writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string folderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string randomSuffix()
{
    static std::mt19937_64 random(std::random_device{}());
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = letters[random() % letters.size()];
    return suffix;
}

// One file on its way to its new text: either a new file beside it, written
// and synced in full, that will be renamed over it, or, in a folder that
// takes no new files, the file itself, opened to be rewritten in place.
struct Pending {
    std::string fileName;
    std::string bytes;
    std::string temporary;
    Descriptor inPlace;
};

// The new file beside the old one, with the old one's rights: 0, or the
// error. It is made anew, so a link planted under its name is never
// followed.
int writeBeside(Pending& p, const struct stat* old)
{
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        const std::string name = p.fileName + "." + randomSuffix();
        file = Descriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.valid())
            p.temporary = name;
        else if (errno != EEXIST)
            return errno;
    }
    if (!file.valid())
        return EEXIST;
    if (old != nullptr)
        (void)::fchmod(file.get(), old->st_mode & 07777);
    if (const int error = writeAll(file.get(), p.bytes))
        return error;
    if (::fsync(file.get()) != 0)
        return errno;
    return file.close() ? 0 : errno;
}

// The file itself, for a rewrite in place: it must be there and be a
// regular file with no other name, and it is not cut on opening.
int openInPlace(Pending& p)
{
    Descriptor file(::open(p.fileName.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return errno;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1)
        return EPERM;
    p.inPlace = std::move(file);
    return 0;
}

// The new bytes from the start, then the file cut to their length.
int rewriteInPlace(Pending& p)
{
    const int fd = p.inPlace.get();
    if (const int error = writeAll(fd, p.bytes))
        return error;
    if (::ftruncate(fd, static_cast<off_t>(p.bytes.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return p.inPlace.close() ? 0 : errno;
}

// The new file renamed over the old one, unless a link or anything but a
// regular file has taken the old one's place meanwhile.
int renameOver(const Pending& p)
{
    struct stat status {};
    if (::lstat(p.fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return EPERM;
    return ::rename(p.temporary.c_str(), p.fileName.c_str()) == 0 ? 0 : errno;
}

void syncFolder(const std::string& folder)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        (void)::fsync(dir.get());
}

class QtFileLock : public FileLock {
public:
    explicit QtFileLock(const QString& fileName) : file(fileName) {}
    QLockFile file;
};

long long ageMs(const struct stat& status)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (now.tv_sec - status.st_mtim.tv_sec) * 1000LL + (now.tv_nsec - status.st_mtim.tv_nsec) / 1000000;
}

enum class LeftLock { None, Removed, CannotBeRemoved };

// A lock file that no copy holds any more, removed: one left empty by a
// copy killed as it made it, or one older than the stale time. A copy that
// holds its lock holds the file's own lock too, so a lock in use is never
// removed. A link or anything else that is no regular file is never a lock
// of this program's: a link goes, without being followed; anything else
// keeps the lock from being made here.
LeftLock removeLeftLock(const std::string& fileName)
{
    struct stat named {};
    if (::lstat(fileName.c_str(), &named) != 0)
        return LeftLock::None;
    if (S_ISLNK(named.st_mode))
        return ::unlink(fileName.c_str()) == 0 ? LeftLock::Removed : LeftLock::CannotBeRemoved;
    if (!S_ISREG(named.st_mode))
        return LeftLock::CannotBeRemoved;
    Descriptor file(::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return LeftLock::None;
    const long long age = ageMs(status);
    const bool left = (status.st_size == 0 && age > QtTextFiles::emptyLockMs) || age > QtTextFiles::staleLockMs;
    if (!left || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return LeftLock::None;
    // Still the same file under that name: then it goes.
    if (::lstat(fileName.c_str(), &named) != 0 || named.st_dev != status.st_dev || named.st_ino != status.st_ino)
        return LeftLock::None;
    if (::unlink(fileName.c_str()) == 0)
        return LeftLock::Removed;
    return errno == ENOENT ? LeftLock::None : LeftLock::CannotBeRemoved;
}

}  // namespace

std::optional<std::string> QtTextFiles::readText(const std::string& fileName)
{
    if (fileName.empty())
        return std::nullopt;
    // A pipe or a device could keep the reader waiting or never end, and a
    // link may lead anywhere: only a regular file under this very name is
    // read.
    Descriptor file(::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(file.get(), bytes.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return fromCodePage(bytes);
}

bool QtTextFiles::exists(const std::string& fileName)
{
    struct stat status {};
    // What cannot even be looked at may be there.
    return !fileName.empty() && (::lstat(fileName.c_str(), &status) == 0 || errno != ENOENT);
}

SaveResult QtTextFiles::replaceTexts(const std::vector<FileText>& files)
{
    std::vector<Pending> pending;
    pending.reserve(files.size());
    const auto fail = [&pending](int error) {
        for (const Pending& p : pending)
            if (!p.temporary.empty())
                ::unlink(p.temporary.c_str());
        return failureOf(error);
    };
    for (const FileText& f : files) {
        pending.push_back({f.fileName, toCodePage(f.text), {}, Descriptor()});
        Pending& p = pending.back();
        if (f.fileName.empty())
            return fail(ENOENT);
        // Only a regular file is ever replaced: a link, a folder or a device
        // stays as it is.
        struct stat old {};
        const bool there = ::lstat(f.fileName.c_str(), &old) == 0;
        if (!there && errno != ENOENT)
            return fail(errno);
        if (there && !S_ISREG(old.st_mode))
            return fail(EPERM);
        // A file the player may not write is kept as it is, though its
        // folder would let it be replaced.
        if (there && ::faccessat(AT_FDCWD, f.fileName.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(errno);
        int error = writeBeside(p, there ? &old : nullptr);
        // A folder that takes no new files: the file is rewritten in place.
        if ((error == EACCES || error == EPERM) && there && p.temporary.empty())
            error = openInPlace(p);
        if (error)
            return fail(error);
    }
    // Every new text is on disk in full: the files are replaced one after
    // the other, in their order, with no writing in between.
    for (Pending& p : pending) {
        const int error = p.temporary.empty() ? rewriteInPlace(p) : renameOver(p);
        if (error)
            return fail(error);
        p.temporary.clear();
    }
    if (!files.empty())
        syncFolder(folderOf(files.front().fileName));
    return SaveResult::Saved;
}

LockResult QtTextFiles::lock(const std::string& fileName, LockWait wait)
{
    auto held = std::make_unique<QtFileLock>(QString::fromStdString(fileName));
    held->file.setStaleLockTime(staleLockMs);
    const auto deadline = SteadyClock::now() + milliseconds(wait == LockWait::Moment ? momentLockMs : staleLockMs + 500);
    for (;;) {
        // A lock left there that cannot be removed, or something that is no
        // file (a pipe would keep the reader of a lock waiting for ever): no
        // lock can be had here.
        if (removeLeftLock(fileName) == LeftLock::CannotBeRemoved)
            return {nullptr, false};
        if (held->file.tryLock(0))
            return {std::move(held), false};
        // Nor in a folder that takes no new files, or on a full disk.
        if (held->file.error() != QLockFile::LockFailedError)
            return {nullptr, false};
        if (SteadyClock::now() >= deadline)
            return {nullptr, true};
        std::this_thread::sleep_for(milliseconds(20));
    }
}

}  // namespace tivirim::qt
