#include "progress/reading.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "journal/journal_reader.h"
#include "progress/page_builder.h"
#include "roster/class_list.h"

namespace tivirim::progress {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;
constexpr const char* recordFiles[] = {"record.dat", "name.dat"};
constexpr const char* wholeClassName = "Весь класс";
// The journal the children shared at the top of the game's folder before
// it held a class list: a row of its own, so that that play stays shown.
constexpr const char* sharedJournalName = "Общий журнал";

// Whether the name is there in any form: a file, a folder, a link.
bool present(const std::string& path)
{
    // lstat looks at the link itself, so a link that leads nowhere counts as present, where stat
    // would call it absent.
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

bool holdsRecordFiles(const std::string& folder)
{
    for (const char* name : recordFiles)
        if (present(inFolder(folder, name)))
            return true;
    return false;
}

// What stands where a folder is asked for.
FolderState folderState(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return FolderState::Missing;
    return S_ISDIR(st.st_mode) ? FolderState::Read : FolderState::NotAFolder;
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

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st)
{
    return FileId{st.st_dev, st.st_ino};
}

// The visible sub-folders of a folder, one level down: a link to a folder
// is a folder, one that leads back to the folder itself or above it is
// none (it would be the class again). Nothing when the folder can't be
// listed; stops early when asked, or at the first when only one is wanted.
std::optional<std::vector<SubFolder>> subFolders(const std::string& folder, const CancelFn& cancel,
                                                 bool& cancelled, bool firstOnly = false)
{
    if (!isOpenFolder(folder))
        return std::nullopt;
    std::vector<FileId> above;
    std::string up = folder;
    for (int level = 0; level < 256; ++level) {
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0)
            break;
        if (std::find(above.begin(), above.end(), idOf(st)) != above.end())
            break;  // the root is its own parent
        above.push_back(idOf(st));
        up = inFolder(up, "..");
    }
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return std::nullopt;
    std::vector<SubFolder> found;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (cancel && cancel()) {
            cancelled = true;
            return found;
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = it->path().string();
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (std::find(above.begin(), above.end(), idOf(st)) != above.end())
            continue;
        found.push_back({name, path});
        if (firstOnly)
            break;
    }
    if (error)
        return std::nullopt;
    return found;
}

std::string lastName(const std::string& folder)
{
    // A trailing slash makes filename() empty, and parent_path() then takes it off: /srv/class5/
    // gives class5. The root is its own parent, and the test for it ends the loop.
    fs::path path(folder);
    while (!path.empty() && path.filename().empty() && path != path.root_path())
        path = path.parent_path();
    return path.filename().string();
}

// One journal followed: its page so far, and the reader that has its bytes
// up to the offset, a line begun and not yet ended among them. What its
// builder counts goes to the class's page too, where there is one.
struct Journal {
    std::string name;
    std::string folder;
    std::unique_ptr<PageBuilder> builder;
    std::unique_ptr<journal::JournalReader> reader;
    bool identified = false;  // the file read is known by its id
    FileId id;
    std::int64_t offset = 0;  // bytes read of that file
    // What was found: state, failure, whether the game can write there.
    FolderState state = FolderState::Read;
    ReadFailure failure = ReadFailure::None;
    bool folderWritable = true;
    bool reached = false;  // read to its end once: a row to show
    bool listed = false;   // a name on the class list: no folder yet is no play yet
    bool stopped = false;  // the last read was asked to stop in it
    // Of a class read once: the row, finished as soon as the journal was
    // read, its builder let go.
    std::optional<ClassRow> row;

    void renew(const ReadOptions& options, PageBuilder* wholeBuilder)
    {
        // A class's row shows no map, so it keeps no square's times; its
        // page is read on its own when it is opened.
        builder = std::make_unique<PageBuilder>(
            name, options, wholeBuilder ? PageBuilder::Detail::Row : PageBuilder::Detail::Page);
        builder->tellClass(wholeBuilder);
        reader = std::make_unique<journal::JournalReader>(
            journal::JournalReader::ViewSink([this](const journal::LineView& line) { builder->add(line); }));
        identified = false;
        id = {};
        offset = 0;
        stopped = false;
        row.reset();
    }
    bool holdsBytes() const { return offset > 0 || reader->pending(); }
    std::string path() const { return inFolder(folder, journal::fileName); }
};

// What the folder of a journal holds now, by its names alone.
struct Probe {
    FolderState state = FolderState::Read;
    ReadFailure failure = ReadFailure::None;
    bool folderWritable = true;
    FileId id;
    std::int64_t size = 0;
};

// Only a regular file is read, through a link or not: a pipe or a device
// is never opened.
Probe probe(const Journal& j, bool fileIsNotAFolder)
{
    Probe p;
    p.state = folderState(j.folder);
    if (p.state == FolderState::NotAFolder && !fileIsNotAFolder)
        p.state = FolderState::Missing;
    if (p.state == FolderState::Missing && j.listed)
        p.state = FolderState::NoJournal;
    if (p.state != FolderState::Read)
        return p;
    p.folderWritable = ::access(j.folder.c_str(), W_OK) == 0;
    const std::string path = j.path();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            p.state = FolderState::NoJournal;
        } else {
            p.state = FolderState::Unreadable;
            p.failure = failureOf(error);
        }
        return p;
    }
    if (!S_ISREG(st.st_mode)) {
        p.state = FolderState::Unreadable;
        p.failure = failureOfMode(st.st_mode);
        return p;
    }
    if (::access(path.c_str(), R_OK) != 0 && errno != ENOENT) {
        p.state = FolderState::Unreadable;
        p.failure = failureOf(errno);
        return p;
    }
    p.id = idOf(st);
    p.size = std::int64_t(st.st_size);
    return p;
}

// Whether what the journal holds must go before it is read again: it is
// gone, can't be read, shrank or is another file.
bool mustRenew(const Journal& j, const Probe& p)
{
    if (!j.holdsBytes())
        return false;
    if (p.state != FolderState::Read)
        return true;
    return (j.identified && p.id != j.id) || p.size < j.offset;
}

// How far an update has come, told as it goes; of a reading on several
// threads, told by one thread at a time, and always growing.
struct Progress {
    const ProgressFn& report;
    const CancelFn& cancel;
    std::int64_t total = 0;
    std::int64_t done = 0;                      // bytes read in this update
    std::atomic<std::int64_t>* shared = nullptr;  // the threads' bytes, when shared
    std::mutex* telling = nullptr;
    bool cancelled() const { return cancel && cancel(); }
    void add(std::int64_t bytes)
    {
        if (!shared) {
            done += bytes;
            if (report)
                report(ReadProgress{done, std::max(total, done)});
            return;
        }
        shared->fetch_add(bytes);
        if (report) {
            const std::lock_guard<std::mutex> lock(*telling);
            const std::int64_t now = shared->load();
            report(ReadProgress{now, std::max(total, now)});
        }
    }
};

enum class Read { Done, Stopped, Renew };

// Reads the journal's bytes past its offset, to the end there is now.
// Renew: the file opened is not the one read so far.
Read readOn(Journal& j, Progress& progress, std::int64_t& bytesRead, std::vector<char>& chunk)
{
    const std::string path = j.path();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            j.state = FolderState::NoJournal;  // gone since
        } else {
            j.state = FolderState::Unreadable;
            j.failure = failureOf(error);
        }
        return j.holdsBytes() ? Read::Renew : Read::Done;
    }
    // What was opened, not what the name showed a moment before.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        j.state = FolderState::Unreadable;
        j.failure = S_ISREG(st.st_mode) ? ReadFailure::ReadError : failureOfMode(st.st_mode);
        ::close(fd);
        return j.holdsBytes() ? Read::Renew : Read::Done;
    }
    if (j.holdsBytes() && ((j.identified && idOf(st) != j.id) || std::int64_t(st.st_size) < j.offset)) {
        ::close(fd);
        return Read::Renew;
    }
    j.identified = true;
    j.id = idOf(st);
    if (j.offset == 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (j.offset > 0 && ::lseek(fd, off_t(j.offset), SEEK_SET) != off_t(j.offset)) {
        j.state = FolderState::Unreadable;
        j.failure = failureOf(errno);
        ::close(fd);
        return Read::Done;
    }
    chunk.resize(chunkBytes);
    progress.add(0);
    Read result = Read::Done;
    while (true) {
        if (progress.cancelled()) {
            result = Read::Stopped;
            break;
        }
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            j.state = FolderState::Unreadable;
            j.failure = failureOf(errno);
            break;
        }
        if (n == 0)
            break;
        j.reader->feed(std::string_view(chunk.data(), std::size_t(n)));
        j.offset += n;
        bytesRead += n;
        progress.add(n);
    }
    ::close(fd);
    return result;
}

// A journal's report: what was found, and the lines read so far; a line
// begun and not ended is torn unless the reading was stopped in it.
ReadReport reportOf(const Journal& j, const PlayerPage& page)
{
    ReadReport r;
    r.state = j.state;
    r.failure = j.failure;
    r.folderWritable = j.folderWritable;
    r.counts = j.reader->counts();
    if (!j.stopped && j.reader->pending()) {
        ++r.counts.lines;
        ++r.counts.skipped;
        r.counts.tornLastLine = true;
    }
    r.bytes = j.offset;
    r.cancelled = j.stopped;
    r.repeatedLines = page.repeatedLines;
    r.futureLines = page.futureLines;
    return r;
}

// The page of a builder's copy, its open games ended there and told to
// the class page given, if any.
PlayerPage finished(const PageBuilder& builder, PageBuilder* classPage = nullptr)
{
    PageBuilder copy(builder);
    copy.tellClass(classPage);
    return copy.finish();
}

// A row of a class read once, its journal read to its end: finished now,
// its open games told to the class page given, and its builder let go.
void finishRow(Journal& j, PageBuilder* classPage)
{
    j.builder->tellClass(classPage);
    const PlayerPage page = j.builder->finish();
    j.row = classRow(page, reportOf(j, page), j.folder);
    j.builder.reset();
}

// The class list at the top of a folder, as the game reads it: its names,
// or none when there is no list or one the game can't use.
std::vector<std::string> listedNames(const std::string& folder)
{
    roster::ClassList list = roster::readClassList(folder);
    return list.state == roster::ListState::Read ? std::move(list.names) : std::vector<std::string>{};
}

// The class list's file as it stands, by its name alone: it is read again
// only when this changes.
struct ListStamp {
    bool present = false;
    FileId id;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    bool operator==(const ListStamp&) const = default;
};

// Where a class's row is: a sub-folder, or a listed name whose folder is
// not made yet (no folder there is then no play yet).
struct RowPlace {
    std::string name;
    std::string path;
    bool listed = false;
};

ListStamp listStamp(const std::string& folder)
{
    ListStamp stamp;
    struct stat st {};
    if (::lstat(inFolder(folder, roster::listFileName).c_str(), &st) != 0)
        return stamp;
    stamp.present = true;
    stamp.id = idOf(st);
    stamp.size = std::int64_t(st.st_size);
    stamp.mtimeSec = std::int64_t(st.st_mtim.tv_sec);
    stamp.mtimeNsec = std::int64_t(st.st_mtim.tv_nsec);
    return stamp;
}

}  // namespace

std::string inFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

std::vector<SubFolder> subFoldersByName(const std::string& folder)
{
    bool cancelled = false;
    std::vector<SubFolder> found = subFolders(folder, {}, cancelled).value_or(std::vector<SubFolder>{});
    std::sort(found.begin(), found.end(),
              [](const SubFolder& a, const SubFolder& b) { return nameBefore(a.name, b.name); });
    return found;
}

FolderKind folderKind(const std::string& folder)
{
    switch (folderState(folder)) {
    case FolderState::Missing:
        return FolderKind::Missing;
    case FolderState::NotAFolder:
        return FolderKind::NotAFolder;
    default:
        break;
    }
    // The game's folder of children who share one login: their folders,
    // and the journal they shared before the list, are the class's.
    if (!listedNames(folder).empty())
        return FolderKind::Class;
    if (present(inFolder(folder, journal::fileName)))
        return FolderKind::Player;
    bool cancelled = false;
    const auto sub = subFolders(folder, {}, cancelled, true);
    if (sub && !sub->empty())
        return FolderKind::Class;
    if (holdsRecordFiles(folder))
        return FolderKind::Player;
    return sub ? FolderKind::Empty : FolderKind::Missing;
}

struct FolderFollower::State {
    std::string folder;
    As as;
    std::string name;
    ReadOptions options;
    bool started = false;
    bool isClass = false;
    // A player: the one journal. A class: a journal per row, by name.
    std::vector<std::unique_ptr<Journal>> journals;
    std::unique_ptr<PageBuilder> whole;
    FolderState classState = FolderState::Read;
    bool stopped = false;  // the last update was asked to stop
    std::int64_t bytesRead = 0;
    int threads = 0;  // 0: as many as there are cores, where the bytes are worth it
    bool once = false;  // read once, never updated: rows finished as they are read
    // A class's list of names, as last read, and its file as it stood then.
    std::optional<ListStamp> listSeen;
    std::vector<std::string> listed;

    std::unique_ptr<Journal> makeJournal(std::string journalName, std::string journalFolder)
    {
        auto j = std::make_unique<Journal>();
        j->name = std::move(journalName);
        j->folder = std::move(journalFolder);
        j->renew(options, whole.get());
        return j;
    }
    // Every journal read anew from its start, the class's builder with them.
    void renewAll()
    {
        if (isClass)
            whole = std::make_unique<PageBuilder>(wholeClassName, options);
        for (auto& j : journals)
            j->renew(options, whole.get());
    }
    bool listRows(const CancelFn& cancel, bool& changed);
    void readListWhenChanged();
    void addListedRows(std::vector<RowPlace>& places) const;
    bool addSharedLogins(std::vector<RowPlace>& places, const CancelFn& cancel) const;
    bool readJournals(const ProgressFn& progress, const CancelFn& cancel, bool& changed);
    int threadsFor(const std::vector<std::size_t>& toRead, std::int64_t bytes) const;
    enum class Parallel { Done, Stopped, Again };
    Parallel readInParallel(const std::vector<std::size_t>& toRead, const std::vector<Probe>& probes,
                            int threadCount, Progress& told, bool lastAttempt, bool& changed);
};

// The threads a class's journals are read on: as asked, or as many as the
// machine has cores; never more than the journals to read, and one where
// the bytes are too few to be worth starting threads for.
int FolderFollower::State::threadsFor(const std::vector<std::size_t>& toRead, std::int64_t bytes) const
{
    constexpr std::int64_t worthThreads = 1 << 20;
    int count = threads;
    if (count <= 0) {
        if (bytes < worthThreads)
            return 1;
        count = int(std::max(1u, std::thread::hardware_concurrency()));
    }
    return std::max(1, std::min(count, int(toRead.size())));
}

// The journals to read, in row order, cut into as many runs of rows as
// there are threads, of about as many bytes each. Each thread reads its
// rows into their own builders, each row telling a class page of the
// thread's own, which is taken into the class's once the row is read: a
// class page is the same whatever order its rows come in, and holds one
// row's days and times at a time.
FolderFollower::State::Parallel FolderFollower::State::readInParallel(
    const std::vector<std::size_t>& toRead, const std::vector<Probe>& probes, int threadCount, Progress& told,
    bool lastAttempt, bool& changed)
{
    std::int64_t bytes = 0;
    for (const std::size_t i : toRead)
        bytes += std::max<std::int64_t>(1, probes[i].size - journals[i]->offset);
    std::vector<std::size_t> runStarts{0};
    std::int64_t taken = 0;
    for (std::size_t k = 0; k < toRead.size(); ++k) {
        const std::size_t i = toRead[k];
        taken += std::max<std::int64_t>(1, probes[i].size - journals[i]->offset);
        const std::size_t runs = runStarts.size();
        if (k + 1 < toRead.size() && int(runs) < threadCount
            && taken * threadCount >= bytes * std::int64_t(runs))
            runStarts.push_back(k + 1);
    }
    runStarts.push_back(toRead.size());
    const std::size_t runCount = runStarts.size() - 1;

    struct Run {
        std::unique_ptr<PageBuilder> page;
        std::int64_t bytesRead = 0;
        bool changed = false;
        bool stopped = false;
        std::vector<std::size_t> renewed;
    };
    std::vector<Run> runs(runCount);
    std::atomic<std::int64_t> shared{0};
    std::mutex telling;
    std::atomic<bool> stop{false};
    std::mutex merging;
    auto readRun = [&](std::size_t r) {
        Run& run = runs[r];
        Progress progress{told.report, told.cancel};
        progress.total = told.total;
        progress.shared = &shared;
        progress.telling = &telling;
        std::vector<char> chunk;
        for (std::size_t k = runStarts[r]; k < runStarts[r + 1]; ++k) {
            Journal& j = *journals[toRead[k]];
            if (stop.load()) {
                run.stopped = true;
                return;
            }
            j.builder->tellClass(run.page.get());
            const std::int64_t before = run.bytesRead;
            const Read result = readOn(j, progress, run.bytesRead, chunk);
            if (run.bytesRead != before)
                run.changed = true;
            if (result == Read::Renew) {
                // Nothing of it was read: it starts anew, or the class does.
                run.changed = true;
                run.renewed.push_back(toRead[k]);
                continue;
            }
            if (result == Read::Done && once)
                finishRow(j, run.page.get());
            else
                j.builder->compact();
            {
                const std::lock_guard<std::mutex> lock(merging);
                whole->merge(*run.page);
            }
            run.page = std::make_unique<PageBuilder>(wholeClassName, options);
            if (result == Read::Stopped) {
                j.stopped = true;
                run.stopped = true;
                stop = true;
                return;
            }
            if (!j.reached)
                run.changed = true;
            j.reached = true;
        }
    };
    for (Run& run : runs)
        run.page = std::make_unique<PageBuilder>(wholeClassName, options);
    {
        std::vector<std::jthread> workers;
        for (std::size_t r = 1; r < runCount; ++r)
            workers.emplace_back(readRun, r);
        readRun(0);
    }
    bool stoppedAny = false;
    bool renewedAny = false;
    for (Run& run : runs) {
        bytesRead += run.bytesRead;
        changed = changed || run.changed;
        stoppedAny = stoppedAny || run.stopped;
        renewedAny = renewedAny || !run.renewed.empty();
    }
    if (renewedAny && !lastAttempt) {
        renewAll();
        return Parallel::Again;
    }
    for (const std::size_t i : toRead)
        if (journals[i]->builder)
            journals[i]->builder->tellClass(whole.get());
    for (Run& run : runs)
        for (const std::size_t i : run.renewed)
            journals[i]->renew(options, whole.get());  // replaced twice in a moment: next time
    if (stoppedAny || told.cancelled())
        return Parallel::Stopped;
    return Parallel::Done;
}

// The class list read again when its file changed since the last look; a
// list the game can't use names no one.
void FolderFollower::State::readListWhenChanged()
{
    const ListStamp now = listStamp(folder);
    if (listSeen && *listSeen == now)
        return;
    listSeen = now;
    listed = now.present ? listedNames(folder) : std::vector<std::string>{};
}

// The rows a class list adds to the sub-folders: each listed name with no
// folder yet, at the folder it will have, and the journal shared at the
// top of the folder, when there is one. A sub-folder of a listed name is
// marked listed too.
void FolderFollower::State::addListedRows(std::vector<RowPlace>& places) const
{
    for (const std::string& name : listed) {
        const auto there =
            std::find_if(places.begin(), places.end(), [&name](const RowPlace& p) { return p.name == name; });
        if (there != places.end())
            there->listed = true;
        else
            places.push_back({name, inFolder(folder, name), true});
    }
    if (!listed.empty() && present(inFolder(folder, journal::fileName)))
        places.push_back({sharedJournalName, folder});
}

// A row's folder that is the game's folder of children who share one
// login (it holds a class list, as a login's folder on a school's share
// may) stands for those children: each of its rows (a child's folder, a
// listed name, the journal they shared) is a row here in its place, named
// with the folder's name, «Аня (4б)». False when asked to stop.
bool FolderFollower::State::addSharedLogins(std::vector<RowPlace>& places, const CancelFn& cancel) const
{
    std::vector<RowPlace> rows;
    for (RowPlace& place : places) {
        const std::vector<std::string> names =
            place.path == folder ? std::vector<std::string>{} : listedNames(place.path);
        if (names.empty()) {
            rows.push_back(std::move(place));
            continue;
        }
        bool cancelled = false;
        auto children = subFolders(place.path, cancel, cancelled);
        if (cancelled)
            return false;
        const auto named = [&place](const std::string& child) { return child + " (" + place.name + ")"; };
        const std::size_t first = rows.size();
        for (SubFolder& child : children.value_or(std::vector<SubFolder>{}))
            rows.push_back({named(child.name), std::move(child.path)});
        for (const std::string& name : names) {
            const std::string path = inFolder(place.path, name);
            if (std::none_of(rows.begin() + std::ptrdiff_t(first), rows.end(),
                             [&path](const RowPlace& r) { return r.path == path; }))
                rows.push_back({named(name), path, true});
        }
        if (present(inFolder(place.path, journal::fileName)))
            rows.push_back({named(sharedJournalName), place.path});
    }
    places = std::move(rows);
    return true;
}

// The class folder listed again: new sub-folders become rows, vanished
// ones go (and what they held leaves the class's page); with a class list,
// every listed name is a row. False when asked to stop.
bool FolderFollower::State::listRows(const CancelFn& cancel, bool& changed)
{
    bool cancelled = false;
    FolderState now = folderState(folder);
    std::optional<std::vector<SubFolder>> found;
    if (now == FolderState::Read) {
        found = subFolders(folder, cancel, cancelled);
        if (cancelled)
            return false;
        readListWhenChanged();
        if (!found)
            now = FolderState::Missing;
        else if (found->empty() && listed.empty())
            now = FolderState::NoPlayers;
    }
    if (now != classState)
        changed = true;
    classState = now;
    std::vector<RowPlace> places;
    if (found) {
        for (SubFolder& sub : *found)
            places.push_back({std::move(sub.name), std::move(sub.path)});
        addListedRows(places);
    }
    if (!addSharedLogins(places, cancel))
        return false;
    std::stable_sort(places.begin(), places.end(),
                     [](const RowPlace& a, const RowPlace& b) { return nameBefore(a.name, b.name); });
    std::vector<std::unique_ptr<Journal>> rows;
    bool renew = false;
    for (const RowPlace& s : places) {
        const auto known = std::find_if(journals.begin(), journals.end(), [&](const std::unique_ptr<Journal>& j) {
            return j && j->name == s.name && j->folder == s.path;
        });
        if (known != journals.end()) {
            rows.push_back(std::move(*known));
        } else {
            rows.push_back(makeJournal(s.name, s.path));
            changed = true;
        }
        if (rows.back()->listed != s.listed) {
            rows.back()->listed = s.listed;
            changed = true;
        }
    }
    for (const auto& gone : journals) {
        if (gone) {
            changed = true;
            renew = renew || gone->holdsBytes();
        }
    }
    journals = std::move(rows);
    if (renew)
        renewAll();
    return true;
}

// Each journal looked at, and the bytes appended read; one that shrank,
// was replaced, went or can't be read any more is read anew (in a class,
// with every other: the class's page is reckoned again). False when asked
// to stop.
bool FolderFollower::State::readJournals(const ProgressFn& progressFn, const CancelFn& cancel, bool& changed)
{
    // Tries: a file replaced between its look and its opening starts the
    // class over, a few times at most; past that it waits for the next update.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<Probe> probes;
        bool renew = false;
        for (auto& j : journals) {
            probes.push_back(probe(*j, !isClass));
            const Probe& p = probes.back();
            if (p.state != j->state || p.failure != j->failure || p.folderWritable != j->folderWritable)
                changed = true;
            if (mustRenew(*j, p)) {
                changed = true;
                if (isClass)
                    renew = true;
                else
                    j->renew(options, nullptr);
            }
        }
        if (renew)
            renewAll();
        Progress told{progressFn, cancel};
        for (std::size_t i = 0; i < journals.size(); ++i)
            if (probes[i].state == FolderState::Read)
                told.total += std::max<std::int64_t>(0, probes[i].size - journals[i]->offset);
        if (isClass) {
            std::vector<std::size_t> toRead;
            std::int64_t bytes = 0;
            for (std::size_t i = 0; i < journals.size(); ++i) {
                if (probes[i].state == FolderState::Read && (probes[i].size > journals[i]->offset || !journals[i]->identified)) {
                    toRead.push_back(i);
                    bytes += std::max<std::int64_t>(0, probes[i].size - journals[i]->offset);
                }
            }
            const int threadCount = threadsFor(toRead, bytes);
            if (threadCount > 1) {
                if (told.cancelled())
                    return false;
                for (std::size_t i = 0; i < journals.size(); ++i) {
                    Journal& j = *journals[i];
                    j.state = probes[i].state;
                    j.failure = probes[i].failure;
                    j.folderWritable = probes[i].folderWritable;
                    j.stopped = false;
                    if (std::find(toRead.begin(), toRead.end(), i) == toRead.end()) {
                        if (!j.reached)
                            changed = true;
                        j.reached = true;
                    }
                }
                const Parallel result = readInParallel(toRead, probes, threadCount, told, attempt == 2, changed);
                if (result == Parallel::Again)
                    continue;
                return result == Parallel::Done;
            }
        }
        std::vector<char> chunk;
        bool again = false;
        for (std::size_t i = 0; i < journals.size(); ++i) {
            Journal& j = *journals[i];
            const Probe& p = probes[i];
            if (told.cancelled())
                return false;
            j.state = p.state;
            j.failure = p.failure;
            j.folderWritable = p.folderWritable;
            j.stopped = false;
            if (p.state == FolderState::Read && (p.size > j.offset || !j.identified)) {
                const std::int64_t before = bytesRead;
                Read r = readOn(j, told, bytesRead, chunk);
                if (r == Read::Renew && !isClass) {
                    changed = true;
                    j.renew(options, nullptr);
                    j.state = p.state;
                    r = readOn(j, told, bytesRead, chunk);
                }
                if (bytesRead != before) {
                    changed = true;
                    j.builder->compact();
                }
                if (r == Read::Renew) {
                    changed = true;
                    if (!isClass) {
                        j.renew(options, nullptr);  // replaced twice in a moment: next time
                    } else if (attempt < 2) {
                        again = true;
                        renewAll();
                        break;
                    } else {
                        j.renew(options, whole.get());
                    }
                }
                if (r == Read::Stopped) {
                    j.stopped = true;
                    return false;
                }
                if (r == Read::Done && once && isClass)
                    finishRow(j, whole.get());
            }
            if (!j.reached)
                changed = true;
            j.reached = true;
        }
        if (!again)
            return true;
    }
    return true;
}

FolderFollower::FolderFollower(std::string folder, As as, std::string name, ReadOptions options)
    : state_(std::make_unique<State>())
{
    state_->folder = std::move(folder);
    state_->as = as;
    state_->name = std::move(name);
    state_->options = std::move(options);
}

FolderFollower::~FolderFollower() = default;

bool FolderFollower::update(const ProgressFn& progress, const CancelFn& cancel)
{
    State& s = *state_;
    bool changed = !s.started;
    if (!s.started) {
        s.started = true;
        s.isClass = s.as == As::Class || (s.as == As::Found && folderKind(s.folder) == FolderKind::Class);
        if (s.isClass) {
            s.whole = std::make_unique<PageBuilder>(wholeClassName, s.options);
        } else {
            s.journals.push_back(s.makeJournal(s.name.empty() ? lastName(s.folder) : s.name, s.folder));
        }
    }
    const bool wasStopped = s.stopped;
    s.stopped = false;
    if (s.isClass && !s.listRows(cancel, changed))
        s.stopped = true;
    else if (!s.readJournals(progress, cancel, changed))
        s.stopped = true;
    return changed || s.stopped != wasStopped;
}

void FolderFollower::readOnce()
{
    state_->once = true;
}

void FolderFollower::setThreads(int threads)
{
    state_->threads = threads;
}

bool FolderFollower::isClass() const
{
    return state_->isClass;
}

PlayerResult FolderFollower::player() const
{
    const State& s = *state_;
    if (s.isClass) {
        ClassResult k = klass();
        return PlayerResult{std::move(k.whole), std::move(k.report)};
    }
    if (s.journals.empty())
        return {};
    const Journal& j = *s.journals.front();
    PlayerResult result{finished(*j.builder), {}};
    result.report = reportOf(j, result.page);
    result.report.cancelled = s.stopped;
    return result;
}

ClassResult FolderFollower::klass() const
{
    const State& s = *state_;
    ClassResult result;
    if (!s.isClass) {
        result.report = player().report;
        return result;
    }
    ReadReport& all = result.report;
    all.state = s.classState;
    all.cancelled = s.stopped;
    // The class page: what the rows told it, and then their games still
    // open, ended row by row.
    PageBuilder whole = s.whole ? *s.whole : PageBuilder(wholeClassName, s.options);
    for (const auto& j : s.journals) {
        std::optional<ClassRow> made;
        if (!j->row) {
            const PlayerPage page = finished(*j->builder, &whole);
            made = classRow(page, reportOf(*j, page), j->folder);
        }
        const ClassRow& row = j->row ? *j->row : *made;
        const ReadReport& report = row.report;
        all.bytes += report.bytes;
        all.counts += report.counts;
        all.repeatedLines += report.repeatedLines;
        all.futureLines += report.futureLines;
        if (!j->reached)
            continue;
        if (!report.folderWritable)
            ++all.unwritableFolders;
        if (report.state == FolderState::Unreadable) {
            ++all.unreadableJournals;
            all.unreadable.push_back(j->name);
        }
        if (report.state == FolderState::NoJournal)
            all.notPlayed.push_back(j->name);
        if (made)
            result.rows.push_back(std::move(*made));
        else
            result.rows.push_back(row);
    }
    result.whole = whole.finish();
    result.whole.name = wholeClassName;
    return result;
}

std::vector<std::string> FolderFollower::watched() const
{
    const State& s = *state_;
    std::vector<std::string> paths{s.folder};
    // The class list, so that a list edited in place is looked at.
    const std::string list = inFolder(s.folder, roster::listFileName);
    struct stat listStat {};
    if (s.isClass && ::lstat(list.c_str(), &listStat) == 0 && S_ISREG(listStat.st_mode))
        paths.push_back(list);
    for (const auto& j : s.journals) {
        // A listed child's folder not made yet, and the class's own folder
        // for its shared journal, are no folder of a row to watch.
        if (s.isClass && j->folder != s.folder && present(j->folder))
            paths.push_back(j->folder);
        const std::string path = j->path();
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            paths.push_back(path);
    }
    return paths;
}

std::int64_t FolderFollower::bytesRead() const
{
    return state_->bytesRead;
}

PlayerResult readPlayer(const std::string& folder, const std::string& name, const ReadOptions& options,
                        const ProgressFn& progress, const CancelFn& cancel)
{
    FolderFollower follower(folder, FolderFollower::As::Player, name, options);
    follower.update(progress, cancel);
    return follower.player();
}

ClassResult readClass(const std::string& folder, const ReadOptions& options, const ProgressFn& progress,
                      const CancelFn& cancel, int threads)
{
    FolderFollower follower(folder, FolderFollower::As::Class, {}, options);
    follower.setThreads(threads);
    follower.readOnce();
    follower.update(progress, cancel);
    return follower.klass();
}

// Gives the first comma-separated field of the user's gecos entry, trimmed of spaces, or the login
// name when that is empty. A failed lookup gives an empty string.
std::string ownFullName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    while (true) {
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small: it doubles, say from 16384 to 32768, until it has
        // reached 1 MiB, after which the error counts as a failure.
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
