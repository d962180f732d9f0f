#include "record/record_files.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record/code_page.h"

namespace tivirim {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Every name in the folder is opened without following a link and without
// waiting for a pipe's other end.
constexpr int safeFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

// A regular file with this one name: the only kind the game writes.
bool soleRegular(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

std::string newName(const std::string& fileName)
{
    return fileName + std::string(RecordFiles::newSuffix);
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

void syncFolder(const std::string& folder)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        (void)::fsync(dir.get());
}

// One file on its way to its new text: either its new file, written and
// synced in full, that will be renamed over it, or, in a folder that takes
// no new files, the file itself, opened to be rewritten in place.
struct Pending {
    std::string fileName;
    std::string bytes;
    bool written = false;  // its new file is there
    Descriptor inPlace;
};

// The new file beside the old one, with the old one's rights: 0, or the
// error. It is made anew, so nothing planted under its name is followed
// or written.
int writeBeside(Pending& p, const struct stat* old)
{
    const std::string name = newName(p.fileName);
    Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | safeFlags, 0666));
    if (!file.valid())
        return errno;
    p.written = true;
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
    Descriptor file(::open(p.fileName.c_str(), O_WRONLY | safeFlags));
    if (!file.valid())
        return errno;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return errno;
    if (!soleRegular(status))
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
// regular file has taken the old one's place.
int renameOver(const std::string& fileName)
{
    struct stat status {};
    if (::lstat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return EPERM;
    return ::rename(newName(fileName).c_str(), fileName.c_str()) == 0 ? 0 : errno;
}

// Every text the game writes ends with its line's end, so a new file that
// does not was cut short, by a kill or a power cut before it was synced.
bool endsItsLine(const std::string& name)
{
    Descriptor file(::open(name.c_str(), O_RDONLY | safeFlags));
    struct stat status {};
    char end[2] = {};
    return file.valid() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 2
        && ::pread(file.get(), end, 2, status.st_size - 2) == 2 && end[0] == '\r' && end[1] == '\n';
}

enum class Found { Nothing, File, Other };

// What is under the name, looked at without following a link.
Found lookAt(const std::string& name)
{
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0)
        return errno == ENOENT ? Found::Nothing : Found::Other;
    return soleRegular(status) ? Found::File : Found::Other;
}

// Left by saves of an earlier version of the game, which wrote each new
// text to "<name>.XXXXXX", six random letters and digits. A suffix that
// reads as a word ("backup", "Backup", "BACKUP") was given by a person, and
// is kept.
bool leftByAnEarlierVersion(std::string_view entry, std::string_view file)
{
    if (entry.size() != file.size() + 7 || !entry.starts_with(file) || entry[file.size()] != '.')
        return false;
    const std::string_view suffix = entry.substr(file.size() + 1);
    bool digit = false, lower = false, upperInside = false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto c = static_cast<unsigned char>(suffix[i]);
        if (!std::isalnum(c))
            return false;
        digit = digit || std::isdigit(c);
        lower = lower || std::islower(c);
        upperInside = upperInside || (i > 0 && std::isupper(c));
    }
    return digit || (lower && upperInside);
}

// An earlier version held its lock for a few writes and waited 5 s before
// it took a lock over: a file of its older than this is no longer in use.
constexpr long long earlierVersionDoneMs = 60 * 1000;

long long ageMs(const struct stat& status)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (now.tv_sec - status.st_mtim.tv_sec) * 1000LL + (now.tv_nsec - status.st_mtim.tv_nsec) / 1000000;
}

// A file that an earlier version of the game left, removed once it is old
// enough; a folder stays.
void removeIfLeftOver(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && ageMs(status) > earlierVersionDoneMs)
        (void)::unlink(path.c_str());
}

std::string baseName(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void removeEarlierLeftovers(const std::string& folder, const std::vector<std::string>& fileNames)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        for (const std::string& file : fileNames)
            if (leftByAnEarlierVersion(name, baseName(file)))
                removeIfLeftOver(folder == "." ? name : folder + "/" + name);
    }
    ::closedir(dir);
}

// The lock: an open file description lock on the whole file, which the
// kernel drops the moment its copy ends in any way, and, while it is held,
// the file's flock too, which an earlier version of the game checks before
// it removes a lock file it takes for stale.
class KernelLock : public FileLock {
public:
    explicit KernelLock(Descriptor file) : file_(std::move(file)) {}

private:
    Descriptor file_;
};

enum class Taken { Held, Busy, Lost, Failed };

bool ofdLock(int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Our open file description lock still stands, as another description of
// the same file sees it.
bool ofdLockStands(const std::string& name, int fd)
{
    Descriptor other(::open(name.c_str(), O_RDONLY | safeFlags));
    struct stat mine {}, theirs {};
    if (!other.valid() || ::fstat(fd, &mine) != 0 || ::fstat(other.get(), &theirs) != 0
        || mine.st_ino != theirs.st_ino || mine.st_dev != theirs.st_dev)
        return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(other.get(), F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool ofdUnlock(int fd)
{
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

Taken notTaken()
{
    return errno == EAGAIN || errno == EACCES ? Taken::Busy : Taken::Failed;
}

// Takes the lock on the file open under that name.
Taken take(const std::string& name, int fd)
{
    if (!ofdLock(fd))
        return notTaken();
    // An earlier version of the game may have removed the file between our
    // open and our lock: the lock must be on the file under the name.
    struct stat named {}, open {};
    if (::lstat(name.c_str(), &named) != 0 || ::fstat(fd, &open) != 0 || named.st_dev != open.st_dev
        || named.st_ino != open.st_ino)
        return Taken::Lost;
    // The earlier version's lock is the file's flock: it is taken too, and
    // while another copy of that version holds it, the lock is busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Where flock is itself a byte-range lock (NFS), it may stand in
        // place of our own lock: then it is let go again.
        if (ofdLockStands(name, fd))
            return Taken::Held;
        (void)::flock(fd, LOCK_UN);
        return ofdLock(fd) ? Taken::Held : notTaken();
    }
    if (errno != EWOULDBLOCK)
        return Taken::Held;  // no flock here: the kernel's lock alone
    // Another copy's flock, or, where flock is a byte-range lock, our own
    // lock in its way: without ours, it is had or not.
    (void)ofdUnlock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Taken::Busy : Taken::Failed;
    (void)::flock(fd, LOCK_UN);
    return ofdLock(fd) ? Taken::Held : notTaken();
}

// The lock file opened for writing, made when it is not there, so that any
// login that may write the folder may open it too; or the locked file
// itself in a folder that takes no new files. Not valid when neither is a
// regular file that may be written.
struct LockFile {
    Descriptor file;
    std::string name;
};

// A lock file that this login may not write, left by a copy of an earlier
// version of the game (which made it with the rights of its own login's
// mask, and removed it when done), removed when no copy holds it, as that
// version itself did, so that it can be made anew for every login.
bool removedAsLeftOver(const std::string& lockName)
{
    Descriptor file(::open(lockName.c_str(), O_RDONLY | safeFlags));
    struct stat open {}, named {};
    if (!file.valid() || ::fstat(file.get(), &open) != 0 || !soleRegular(open) || ageMs(open) <= 5000)
        return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || ::fcntl(file.get(), F_OFD_GETLK, &range) != 0
        || range.l_type != F_UNLCK)
        return false;
    return ::lstat(lockName.c_str(), &named) == 0 && named.st_ino == open.st_ino && named.st_dev == open.st_dev
        && ::unlink(lockName.c_str()) == 0;
}

LockFile openLockFile(const std::string& lockName, const std::string& lockedFile)
{
    LockFile lock{Descriptor(::open(lockName.c_str(), O_RDWR | O_CREAT | safeFlags, 0666)), lockName};
    int error = lock.file.valid() ? 0 : errno;
    if (error == EACCES && lookAt(lockName) == Found::File && removedAsLeftOver(lockName)) {
        lock = {Descriptor(::open(lockName.c_str(), O_RDWR | O_CREAT | safeFlags, 0666)), lockName};
        error = lock.file.valid() ? 0 : errno;
    }
    if (!lock.file.valid()) {
        if ((error != EACCES && error != EPERM && error != EROFS) || lookAt(lockName) != Found::Nothing)
            return {};
        lock = {Descriptor(::open(lockedFile.c_str(), O_RDWR | safeFlags)), lockedFile};
    }
    struct stat status {};
    if (!lock.file.valid() || ::fstat(lock.file.get(), &status) != 0 || !soleRegular(status))
        return {};
    if (lock.name == lockName && status.st_uid == ::geteuid() && (status.st_mode & 0666) != 0666)
        (void)::fchmod(lock.file.get(), (status.st_mode & 07777) | 0666);
    return lock;
}

}  // namespace

std::optional<std::string> RecordFiles::readText(const std::string& fileName)
{
    if (fileName.empty())
        return std::nullopt;
    // A pipe or a device could keep the reader waiting or never end, and a
    // link may lead anywhere: only a regular file under this very name is
    // read.
    Descriptor file(::open(fileName.c_str(), O_RDONLY | safeFlags));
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
    return fromCodePage(withoutByteOrderMark(bytes));
}

bool RecordFiles::exists(const std::string& fileName)
{
    struct stat status {};
    // What cannot even be looked at may be there.
    return !fileName.empty() && (::lstat(fileName.c_str(), &status) == 0 || errno != ENOENT);
}

SaveResult RecordFiles::replaceTexts(const std::vector<FileText>& files)
{
    std::vector<Pending> pending;
    pending.reserve(files.size());
    const auto fail = [&pending](int error) {
        for (const Pending& p : pending)
            if (p.written)
                (void)::unlink(newName(p.fileName).c_str());
        return failureOf(error);
    };
    for (const FileText& f : files) {
        pending.push_back({f.fileName, toCodePage(f.text), false, Descriptor()});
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
        if ((error == EACCES || error == EPERM || error == EROFS) && there && !p.written)
            error = openInPlace(p);
        if (error)
            return fail(error);
    }
    // Every new text is on disk in full: the files are replaced one after
    // the other, in their order. Until the first is replaced, nothing is;
    // once it is, the save stands, and what is left of it is finished here
    // or by the next copy that takes the lock.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        const bool renamed = p.written;
        const int error = renamed ? renameOver(p.fileName) : rewriteInPlace(p);
        // A file rewritten in place that could not be written is told as
        // not saved: it may be cut.
        if (error && (i == 0 || !renamed))
            return fail(error);
        if (error)
            (void)renameOver(p.fileName);
        p.written = false;
    }
    if (!files.empty())
        syncFolder(folderOf(files.front().fileName));
    return SaveResult::Saved;
}

void RecordFiles::finishReplacing(const std::vector<std::string>& fileNames)
{
    if (fileNames.empty())
        return;
    // While the first file's new file is there, no file was replaced: the
    // save is undone. Anything else under a new file's name goes too.
    bool renaming = lookAt(newName(fileNames.front())) == Found::Nothing;
    bool changed = false;
    for (const std::string& file : fileNames) {
        const std::string name = newName(file);
        const Found found = lookAt(name);
        if (found == Found::Nothing)
            continue;
        changed = true;
        if (!(renaming && found == Found::File && endsItsLine(name) && renameOver(file) == 0))
            (void)::unlink(name.c_str());
    }
    const std::string folder = folderOf(fileNames.front());
    if (changed)
        syncFolder(folder);
    removeEarlierLeftovers(folder, fileNames);
}

LockResult RecordFiles::lock(const std::string& lockName, const std::string& lockedFile, LockWait wait)
{
    const auto deadline = SteadyClock::now() + milliseconds(wait == LockWait::Moment ? momentLockMs : longLockMs);
    for (;;) {
        LockFile lock = openLockFile(lockName, lockedFile);
        if (!lock.file.valid())
            return {nullptr, false};
        switch (take(lock.name, lock.file.get())) {
        case Taken::Held:
            // The side file an earlier version of the game used to take a
            // stale lock over.
            removeIfLeftOver(lockName + ".rmlock");
            return {std::make_unique<KernelLock>(std::move(lock.file)), false};
        case Taken::Lost:
            if (SteadyClock::now() < deadline)
                continue;
            return {nullptr, true};
        case Taken::Failed:
            return {nullptr, false};
        case Taken::Busy:
            break;
        }
        if (SteadyClock::now() >= deadline)
            return {nullptr, true};
        std::this_thread::sleep_for(milliseconds(20));
    }
}

}  // namespace tivirim
