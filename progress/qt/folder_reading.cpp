#include "progress/qt/folder_reading.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>

#include "progress/qt/own_folder.h"
#include "progress/people.h"

namespace tivirim::progress::qt {

struct FolderReading::Job {
    std::atomic<bool> cancelled{false};
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<std::int64_t> bytesTotal{0};
    std::atomic<std::int64_t> followed{0};  // the follower's bytes read
    std::atomic<std::int64_t> looks{0};
    std::mutex mutex;                  // guards owner and poked
    std::condition_variable woken;     // a notice came, or the job was cancelled
    bool poked = false;
    FolderReading* owner = nullptr;    // cleared when the owner lets the job go
};

namespace {

// The reads still running, of all owners. Never destroyed: a read that
// outlives the program's end must not find it gone.
struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

Running& running()
{
    static auto* state = new Running;
    return *state;
}

// A read counts from the moment it is begun, before its thread runs, to
// its thread's end.
void readBegins()
{
    std::lock_guard lock(running().mutex);
    ++running().count;
}

class ReadEnds {
public:
    ReadEnds() = default;
    ~ReadEnds()
    {
        std::lock_guard lock(running().mutex);
        --running().count;
        running().ended.notify_all();
    }
    ReadEnds(const ReadEnds&) = delete;
    ReadEnds& operator=(const ReadEnds&) = delete;
};

// The name given, or the user's own for the game's own folder; empty
// leaves it to the reading: the folder's own name.
QString playerName(const QString& folder, const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(ownPlayerFolder()).canonicalFilePath())
        return QString::fromStdString(ownFullName());
    return {};
}

QStringList pathsOf(const std::vector<std::string>& watched)
{
    QStringList paths;
    for (const std::string& path : watched)
        paths << QFile::decodeName(path.c_str());
    return paths;
}

// The full names of the logins that players' folders are named after,
// each looked up once while its folder is followed.
class FullNames {
public:
    const std::string& of(const std::string& folderName)
    {
        auto found = names_.find(folderName);
        if (found == names_.end())
            found = names_.emplace(folderName, displayName(folderName)).first;
        return found->second;
    }

private:
    std::map<std::string, std::string> names_;
};

FolderRead snapshot(const FolderFollower& follower, const QString& folder, const ReadOptions& options,
                    FullNames& names)
{
    FolderRead read;
    read.folder = folder;
    read.options = options;
    read.isClass = follower.isClass();
    if (read.isClass) {
        read.klass = follower.klass();
        // Each row keeps its folder, for opening its page and for the order
        // of two players of one name.
        for (ClassRow& row : read.klass.rows)
            row.name = names.of(row.name);
        for (std::string& name : read.klass.report.notPlayed)
            name = names.of(name);
        for (std::string& name : read.klass.report.unreadable)
            name = names.of(name);
    } else {
        read.player = follower.player();
    }
    return read;
}

FolderFollower::As followerAs(FolderReading::As as)
{
    switch (as) {
    case FolderReading::As::Player:
        return FolderFollower::As::Player;
    case FolderReading::As::Class:
        return FolderFollower::As::Class;
    case FolderReading::As::Found:
    case FolderReading::As::School:
        break;
    }
    return FolderFollower::As::Found;
}

// A school is read as a whole once: true when the folder is read as one.
bool readAsSchool(FolderRead& read, const std::string& path, FolderReading::As as, const ReadOptions& options,
                  const ProgressFn& progress, const CancelFn& cancelled)
{
    if (as != FolderReading::As::School && (as != FolderReading::As::Found || !isSchoolFolder(path)))
        return false;
    read.isSchool = true;
    read.school = readSchool(path, options, progress, cancelled);
    return true;
}

// The name of a player's page: the one given, else the full name of the
// login the folder is named after, when it is one; empty leaves it to the
// reading (the folder's own name).
std::string pageName(const QString& given, const QString& folder)
{
    if (!given.isEmpty())
        return given.toStdString();
    const std::string own = QFile::encodeName(QFileInfo(QDir::cleanPath(folder)).fileName()).toStdString();
    const std::string full = displayName(own);
    return full == own ? std::string() : full;
}

// Hands a snapshot and the paths to watch to the owner, if it still wants
// them. Posted while the owner is held: it cannot go in between, and a
// posted call dies with its receiver.
void post(const std::shared_ptr<FolderReading::Job>& job, FolderRead read, QStringList paths,
          void (*hand)(FolderReading*, const std::shared_ptr<FolderReading::Job>&, const FolderRead&,
                       const QStringList&))
{
    std::lock_guard lock(job->mutex);
    if (job->owner == nullptr)
        return;
    FolderReading* owner = job->owner;
    QMetaObject::invokeMethod(
        owner, [owner, job, hand, read = std::move(read), paths = std::move(paths)] { hand(owner, job, read, paths); },
        Qt::QueuedConnection);
}

}  // namespace

FolderReading::FolderReading(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FolderReading::poke);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderReading::poke);
}

FolderReading::~FolderReading()
{
    cancel();
}

void FolderReading::cancel()
{
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    if (!job_)
        return;
    {
        std::lock_guard lock(job_->mutex);
        job_->cancelled = true;
        job_->owner = nullptr;
    }
    job_->woken.notify_all();
    job_.reset();
}

bool FolderReading::busy() const
{
    return job_ != nullptr && !delivered_;
}

ReadProgress FolderReading::progress() const
{
    if (!busy())
        return {};
    return {job_->bytesRead.load(), job_->bytesTotal.load()};
}

QStringList FolderReading::watched() const
{
    return watcher_->files() + watcher_->directories();
}

std::int64_t FolderReading::bytesRead() const
{
    return job_ ? job_->followed.load() : 0;
}

std::int64_t FolderReading::looks() const
{
    return job_ ? job_->looks.load() : 0;
}

void FolderReading::poke()
{
    if (!job_)
        return;
    {
        std::lock_guard lock(job_->mutex);
        job_->poked = true;
    }
    job_->woken.notify_all();
}

void FolderReading::read(const QString& folder, As as, const QString& name, const ReadOptions& options)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->owner = this;
    job_ = job;
    delivered_ = false;
    const auto hand = [](FolderReading* owner, const std::shared_ptr<Job>& job, const FolderRead& read,
                         const QStringList& paths) {
        owner->watch(job, paths);
        owner->deliver(job, read);
    };
    const auto work = [job, folder, as, name = playerName(folder, name), options, hand] {
        const ReadEnds counted;
        const ProgressFn progress = [&job](const ReadProgress& p) {
            job->bytesRead = p.bytesRead;
            job->bytesTotal = p.bytesTotal;
        };
        const CancelFn cancelled = [&job] { return job->cancelled.load(); };
        try {
            const std::string path = QFile::encodeName(folder).toStdString();
            FolderRead school;
            school.folder = folder;
            school.options = options;
            if (readAsSchool(school, path, as, options, progress, cancelled)) {
                if (!job->cancelled)
                    post(job, std::move(school), {}, hand);
                return;
            }
            FullNames names;
            FolderFollower follower(path, followerAs(as), pageName(name, folder), options);
            follower.update(progress, cancelled);
            job->followed = follower.bytesRead();
            if (job->cancelled)
                return;
            std::vector<std::string> watched = follower.watched();
            post(job, snapshot(follower, folder, options, names), pathsOf(watched), hand);
            // Then a look once a second, or at once on a notice; only what
            // changed is read, and a snapshot goes only when it changes
            // what is shown.
            for (;;) {
                {
                    std::unique_lock lock(job->mutex);
                    job->woken.wait_for(lock, std::chrono::milliseconds(followMs),
                                        [&job] { return job->poked || job->cancelled.load(); });
                    job->poked = false;
                }
                if (job->cancelled)
                    return;
                const bool changed = follower.update({}, cancelled);
                job->followed = follower.bytesRead();
                ++job->looks;
                if (job->cancelled)
                    return;
                std::vector<std::string> now = follower.watched();
                if (!changed && now == watched)
                    continue;
                QStringList paths = now == watched ? QStringList() : pathsOf(now);
                watched = std::move(now);
                FolderRead read;
                if (changed) {
                    read = snapshot(follower, folder, options, names);
                    read.update = true;
                }
                post(job, std::move(read), std::move(paths), hand);
            }
        } catch (const std::exception&) {
            // Out of memory, most likely: said as a journal that can't be read.
            FolderRead read;
            read.folder = folder;
            read.options = options;
            read.player.report.state = FolderState::Unreadable;
            post(job, std::move(read), {}, hand);
        }
    };
    readBegins();
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here once rather than not at all; the
        // folder is then not followed.
        FolderRead read;
        read.folder = folder;
        read.options = options;
        const ReadEnds counted;
        try {
            const std::string path = QFile::encodeName(folder).toStdString();
            if (!readAsSchool(read, path, as, options, {}, {})) {
                FullNames names;
                FolderFollower follower(path, followerAs(as), pageName(playerName(folder, name), folder), options);
                follower.update();
                read = snapshot(follower, folder, options, names);
            }
        } catch (const std::exception&) {
            read.player.report.state = FolderState::Unreadable;
        }
        QMetaObject::invokeMethod(
            this, [this, job, read] { deliver(job, read); }, Qt::QueuedConnection);
    }
}

void FolderReading::watch(const std::shared_ptr<Job>& job, const QStringList& paths)
{
    if (job != job_ || paths.isEmpty())
        return;
    const QStringList old = watched();
    if (!old.isEmpty())
        watcher_->removePaths(old);
    // A path that can't be watched (gone, or past the system's limit) is
    // still looked at once a second.
    watcher_->addPaths(paths);
}

void FolderReading::deliver(const std::shared_ptr<Job>& job, const FolderRead& read)
{
    if (job != job_)
        return;
    // Only the paths changed: nothing to show.
    if (delivered_ && !read.update)
        return;
    delivered_ = true;
    emit finished(read);
}

bool FolderReading::waitForAll(int ms)
{
    std::unique_lock lock(running().mutex);
    return running().ended.wait_for(lock, std::chrono::milliseconds(ms), [] { return running().count == 0; });
}

}  // namespace tivirim::progress::qt
