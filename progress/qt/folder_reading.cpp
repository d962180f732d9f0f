#include "progress/qt/folder_reading.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include "progress/qt/own_folder.h"

namespace tivirim::progress::qt {

struct FolderReading::Job {
    std::atomic<bool> cancelled{false};
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<std::int64_t> bytesTotal{0};
    std::mutex mutex;                  // guards owner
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

bool holdsFolders(const QString& folder)
{
    return !QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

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

FolderRead readNow(const QString& folder, FolderReading::As as, const QString& name, const ProgressFn& progress,
                   const CancelFn& cancel)
{
    FolderRead read;
    read.folder = folder;
    const std::string path = QFile::encodeName(folder).toStdString();
    if (as == FolderReading::As::Found) {
        const FolderKind kind = folderKind(path);
        // A folder that holds folders but no player's is a class with no
        // players yet, not a player with no journal.
        read.isClass = kind == FolderKind::Class || (kind == FolderKind::Empty && holdsFolders(folder));
    }
    if (read.isClass)
        read.klass = readClass(path, {}, progress, cancel);
    else
        read.player = readPlayer(path, playerName(folder, name).toStdString(), {}, progress, cancel);
    return read;
}

}  // namespace

FolderReading::FolderReading(QObject* parent) : QObject(parent) {}

FolderReading::~FolderReading()
{
    cancel();
}

void FolderReading::cancel()
{
    if (!job_)
        return;
    job_->cancelled = true;
    {
        std::lock_guard lock(job_->mutex);
        job_->owner = nullptr;
    }
    job_.reset();
}

bool FolderReading::busy() const
{
    return job_ != nullptr;
}

ReadProgress FolderReading::progress() const
{
    if (!job_)
        return {};
    return {job_->bytesRead.load(), job_->bytesTotal.load()};
}

void FolderReading::read(const QString& folder, As as, const QString& name)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->owner = this;
    job_ = job;
    const auto work = [job, folder, as, name] {
        const ReadEnds counted;
        const ProgressFn progress = [&job](const ReadProgress& p) {
            job->bytesRead = p.bytesRead;
            job->bytesTotal = p.bytesTotal;
        };
        const CancelFn cancelled = [&job] { return job->cancelled.load(); };
        FolderRead read;
        try {
            read = readNow(folder, as, name, progress, cancelled);
        } catch (const std::exception&) {
            // Out of memory, most likely: said as a journal that can't be read.
            read = FolderRead{};
            read.folder = folder;
            read.player.report.state = FolderState::Unreadable;
        }
        // Posted while the owner is held: it cannot go in between, and a
        // posted call dies with its receiver.
        std::lock_guard lock(job->mutex);
        if (job->owner) {
            FolderReading* owner = job->owner;
            QMetaObject::invokeMethod(
                owner, [owner, job, read = std::move(read)] { owner->deliver(job, read); }, Qt::QueuedConnection);
        }
    };
    readBegins();
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here rather than not at all.
        work();
    }
}

void FolderReading::deliver(const std::shared_ptr<Job>& job, const FolderRead& read)
{
    if (job != job_)
        return;
    job_.reset();
    emit finished(read);
}

bool FolderReading::waitForAll(int ms)
{
    std::unique_lock lock(running().mutex);
    return running().ended.wait_for(lock, std::chrono::milliseconds(ms), [] { return running().count == 0; });
}

}  // namespace tivirim::progress::qt
