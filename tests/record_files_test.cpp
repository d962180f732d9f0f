// The record files on disk, as copies sharing one folder meet them: the lock
// the kernel keeps, the save and what the next copy makes of a save that a
// kill or a failing disk cut short, and whatever is planted in the folder.
//
// This test is linked with rename() and fsync() wrapped (see __wrap_rename
// below), so that a save can be killed, or made to fail, at each of its
// steps for certain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QLockFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "record/record_files.h"
#include "shell/form1.h"
#include "tests/fake_toolkit.h"
#include "tests/folder_names.h"
#include "tests/record_copy.h"
#include "tests/working_folder.h"

// ---------------------------------------------------------------------------
// The steps of a save, wrapped: the n-th call of rename() or fsync() after
// the count is armed kills the process before or after it, or fails.

namespace steps {
enum class Do { Nothing, KillBefore, KillAfter, Fail };
int calls = 0;
std::set<int> at;  // the calls, counted from 1, that meet `what`
Do what = Do::Nothing;
std::vector<std::string> seen;  // "rename record.dat.new", "fsync", ...

void arm(Do d, std::set<int> calls_)
{
    calls = 0;
    at = std::move(calls_);
    what = d;
    seen.clear();
}

// 0 to go on, or -1 when the call is to fail.
int before(const std::string& call)
{
    ++calls;
    seen.push_back(call);
    if (what == Do::Nothing || !at.count(calls))
        return 0;
    if (what == Do::KillBefore)
        ::kill(::getpid(), SIGKILL);
    if (what == Do::Fail) {
        errno = EIO;
        return -1;
    }
    return 0;
}

void after()
{
    if (what == Do::KillAfter && at.count(calls))
        ::kill(::getpid(), SIGKILL);
}
}  // namespace steps

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __real_fsync(int fd);

extern "C" int __wrap_rename(const char* from, const char* to)
{
    if (steps::before(std::string("rename ") + from) != 0)
        return -1;
    const int result = __real_rename(from, to);
    steps::after();
    return result;
}

extern "C" int __wrap_fsync(int fd)
{
    if (steps::before("fsync") != 0)
        return -1;
    const int result = __real_fsync(fd);
    steps::after();
    return result;
}

namespace tivirim::testing {
namespace {

const std::string lockName = "record.dat.lock";
const std::string oldScore = "10\r\n";
const std::string oldName = "\"\xC0\xED\xFF\"\r\n";   // "Аня"
const std::string newScore = "900\r\n";
const std::string newName = "\"\xC2\xE8\xEA\xE0\"\r\n";  // "Вика"
const std::string refused = "Рекорд не удалось сохранить: файл рекорда недоступен для записи.";
const std::string busy = "Рекорд не удалось сохранить: в этой папке сейчас сохраняет рекорд другая копия игры.";

void put(const std::string& name, const std::string& bytes)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string bytes(const std::string& name)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
        return "<missing>";
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The names in the working folder, sorted, one blank between them.
std::string entries()
{
    return joinedNamesIn(".");
}

ino_t inodeOf(const std::string& name)
{
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool age(const std::string& name, int seconds)
{
    struct timeval times[2] {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::lutimes(name.c_str(), times) == 0;
}


// Runs the body in a child process that is killed if it takes longer than
// the limit: its status as waitpid gives it.
int inChild(const std::function<void()>& body, unsigned limitSeconds = 20)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(limitSeconds);
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Another copy of the program, in a process of its own, holding the lock
// until it is let go or killed.
class HoldingCopy {
public:
    HoldingCopy()
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::alarm(30);
            ::close(ready[0]);
            ::close(go[1]);
            RecordFiles files;
            const LockResult lock = files.lock(lockName, "record.dat", LockWait::Moment);
            const char held = lock.held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            char c;
            (void)!::read(go[0], &c, 1);
            std::_Exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~HoldingCopy()
    {
        if (pid_ > 0) {
            killed();
        }
    }
    bool held() const { return held_; }
    // Killed, as by a crash or the power button of a session.
    void killed()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(go_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

// Copies keep each other off through the kernel's lock: while one holds it,
// another is told so and writes nothing; the moment the holder is killed the
// lock is free, with no wait for it to grow stale. The lock file is never
// removed.
TEST(RecordLock, HeldByTheKernelUntilTheHolderEnds)
{
    WorkingFolder folder;
    put("record.dat", oldScore);
    put("name.dat", oldName);
    HoldingCopy holder;
    ASSERT_TRUE(holder.held());
    const ino_t lockFile = inodeOf(lockName);
    {
        Copy copy;  // reads without the lock
        EXPECT_EQ(copy.tk.form().caption(), "Тивирим. Король игры Аня-10 очков");
        copy.win(" 900", "Вика");
        EXPECT_EQ(copy.message(), busy);
        EXPECT_EQ(bytes("record.dat"), oldScore);
        EXPECT_EQ(bytes("name.dat"), oldName);
    }
    holder.killed();
    RecordFiles files;
    EXPECT_TRUE(files.lock(lockName, "record.dat", LockWait::Moment).held);
    Copy copy;
    copy.win(" 900", "Вика");
    EXPECT_TRUE(copy.tk.messages.empty());
    EXPECT_EQ(bytes("record.dat"), newScore);
    EXPECT_EQ(inodeOf(lockName), lockFile);
    // Any login that may write the folder may take the lock.
    struct stat status {};
    ASSERT_EQ(::stat(lockName.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0666, 0666u);
    EXPECT_EQ(status.st_size, 0);
}

// A copy of the earlier version of the game, which took a lock file that is
// empty and older than 5 s for one left by a killed copy, can't remove the
// lock while a copy holds it; nor can any copy remove it from under a copy
// that has opened it and not yet locked it, however long that takes.
TEST(RecordLock, NeverRemovedFromUnderACopy)
{
    WorkingFolder folder;
    put("record.dat", oldScore);
    put("name.dat", oldName);
    {
        RecordFiles files;
        const LockResult held = files.lock(lockName, "record.dat", LockWait::Moment);
        ASSERT_TRUE(held.held);
        ASSERT_TRUE(age(lockName, 10));
        const ino_t before = inodeOf(lockName);
        const int status = inChild([] {
            QLockFile earlier(QString::fromStdString(lockName));
            earlier.setStaleLockTime(5000);
            std::_Exit(earlier.tryLock(0) ? 2 : 0);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the earlier version took the lock over";
        EXPECT_EQ(inodeOf(lockName), before);
    }

    // A copy held between opening the lock file and locking it: the others
    // save meanwhile, and its lock is then on the lock file of them all.
    ASSERT_TRUE(age(lockName, 10));
    const int slow = ::open(lockName.c_str(), O_RDWR);
    ASSERT_GE(slow, 0);
    {
        Copy copy;
        copy.win(" 900", "Вика");
        EXPECT_TRUE(copy.tk.messages.empty());
    }
    struct stat open {};
    ASSERT_EQ(::fstat(slow, &open), 0);
    EXPECT_EQ(open.st_ino, inodeOf(lockName));
    ::close(slow);
}

// Whatever is planted in the folder under the names the game uses, nothing
// hangs and nothing outside the folder is written or changed. In place of
// the lock (a folder, a pipe, a link of either kind) the lock cannot be
// had: a new record is told as not saved and nothing is written. Under the
// names of a save's new files or of an earlier version's side file, the
// planted thing is cleared away and the record saved; a folder there, which
// the game never removes, keeps the record from being saved.
TEST(RecordLock, ThingsPlantedInTheFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const std::string photo = outside.filePath("photo.jpg").toStdString();
    const std::string photoBytes = "\xFF\xD8\xFF\xE0 a photo";
    const auto pipe = [](const std::string& name) { return ::mkfifo(name.c_str(), 0666) == 0; };
    const auto folderAt = [](const std::string& name) { return ::mkdir(name.c_str(), 0755) == 0; };
    const auto symlinkTo = [&](const std::string& name) { return ::symlink(photo.c_str(), name.c_str()) == 0; };
    const auto hardLink = [&](const std::string& name) { return ::link(photo.c_str(), name.c_str()) == 0; };
    const struct {
        std::string name;
        const char* what;
        std::function<bool(const std::string&)> plant;
        bool saved;
    } cases[] = {
        {lockName, "a folder", folderAt, false},
        {lockName, "a pipe", pipe, false},
        {lockName, "a symbolic link", symlinkTo, false},
        {lockName, "a hard link", hardLink, false},
        {"record.dat.new", "a pipe", pipe, true},
        {"record.dat.new", "a symbolic link", symlinkTo, true},
        {"name.dat.new", "a hard link", hardLink, true},
        {"name.dat.new", "a folder", folderAt, false},
        {lockName + ".rmlock", "a pipe", pipe, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " is " + c.what);
        put(photo, photoBytes);
        ASSERT_EQ(::chmod(photo.c_str(), 0640), 0);
        const int status = inChild([&] {
            WorkingFolder folder;
            put("record.dat", oldScore);
            put("name.dat", oldName);
            ASSERT_TRUE(c.plant(c.name));
            if (c.name.ends_with(".rmlock")) {
                ASSERT_TRUE(age(c.name, 120));
            }
            Copy copy;
            EXPECT_EQ(copy.tk.form().caption(), "Тивирим. Король игры Аня-10 очков");
            copy.win(" 900", "Вика");
            EXPECT_EQ(copy.message(), c.saved ? "" : refused);
            EXPECT_EQ(bytes("record.dat"), c.saved ? newScore : oldScore);
            EXPECT_EQ(bytes("name.dat"), c.saved ? newName : oldName);
            // What stays in place of the lock, or a folder, which is never
            // removed; anything else planted is gone.
            const bool stays = c.name == lockName || !c.saved;
            std::set<std::string> names{"name.dat", "record.dat", lockName};
            if (stays)
                names.insert(c.name);
            std::string left;
            for (const std::string& n : names)
                left += (left.empty() ? "" : " ") + n;
            EXPECT_EQ(entries(), left);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(bytes(photo), photoBytes);
        struct stat status_ {};
        ASSERT_EQ(::stat(photo.c_str(), &status_), 0);
        EXPECT_EQ(status_.st_mode & 07777, 0640u);
    }
}

// The record files as they stand.
std::pair<std::string, std::string> pair()
{
    return {bytes("record.dat"), bytes("name.dat")};
}

// A save killed at each of its steps, before it and after it: after the
// next start the pair on disk is the old one or the new one, whole, as one
// copy wrote it, and nothing is left beside it. A kill once the first file
// is replaced leaves the new score beside the old name, which the next
// start completes.
TEST(RecordSave, KilledAtEachStep)
{
    WorkingFolder folder;
    int between = 0;
    for (const steps::Do kill : {steps::Do::KillBefore, steps::Do::KillAfter}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(kill == steps::Do::KillBefore ? "killed before" : "killed after")
                         + " step " + std::to_string(step));
            put("record.dat", oldScore);
            put("name.dat", oldName);
            const int status = inChild([&] {
                Copy copy;
                steps::arm(kill, {step});
                copy.win(" 900", "Вика");
                std::_Exit(copy.tk.messages.empty() ? 0 : 1);
            });
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(pair(), std::make_pair(newScore, newName));
                EXPECT_GE(step, 5) << "a save takes two syncs of its files, two renames and a sync of the folder";
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            const auto killed = pair();
            between += killed == std::make_pair(newScore, oldName);
            EXPECT_TRUE(killed == std::make_pair(oldScore, oldName) || killed == std::make_pair(newScore, oldName)
                        || killed == std::make_pair(newScore, newName));
            {
                Copy next;
                const std::string caption = next.tk.form().caption();
                const bool stood = killed.first == newScore;
                EXPECT_EQ(caption, stood ? "Тивирим. Король игры Вика-900 очков" : "Тивирим. Король игры Аня-10 очков");
                EXPECT_EQ(pair(), stood ? std::make_pair(newScore, newName) : std::make_pair(oldScore, oldName));
            }
            EXPECT_EQ(entries(), "name.dat record.dat record.dat.lock");
            ASSERT_LT(step, 20) << "the save never ended";
        }
    }
    EXPECT_GE(between, 2) << "no kill fell between the two renames";
}

// A save that fails at a step: before the first file is replaced nothing is
// and the player is told why; once it is, the save stands and is told as
// saved, and the second file is renamed then, or by the next start when
// that fails too. Nothing is left beside the pair.
TEST(RecordSave, FailsAtEachStep)
{
    WorkingFolder folder;
    const struct {
        const char* what;
        std::set<int> failing;  // of: 1 sync of record.dat.new, 2 of name.dat.new, 3 rename of record.dat,
                                // 4 rename of name.dat (5 its second try), then the folder's sync
        bool saved;
        std::string nameAfter;  // name.dat once this copy is done
    } cases[] = {
        {"the new score's sync", {1}, false, oldName},
        {"the new name's sync", {2}, false, oldName},
        {"the first rename", {3}, false, oldName},
        {"the second rename, once", {4}, true, newName},
        {"the second rename, twice", {4, 5}, true, oldName},
        {"the folder's sync", {5}, true, newName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("record.dat", oldScore);
        put("name.dat", oldName);
        {
            Copy copy;
            steps::arm(steps::Do::Fail, c.failing);
            copy.win(" 900", "Вика");
            steps::arm(steps::Do::Nothing, {});
            EXPECT_EQ(copy.message(), c.saved ? "" : refused);
            EXPECT_EQ(copy.form.state().recordScore, c.saved ? " 900" : "10");
            EXPECT_EQ(pair(), std::make_pair(c.saved ? newScore : oldScore, c.nameAfter));
        }
        Copy next;
        EXPECT_EQ(pair(), c.saved ? std::make_pair(newScore, newName) : std::make_pair(oldScore, oldName));
        EXPECT_EQ(entries(), "name.dat record.dat record.dat.lock");
    }
}

// What a killed save left, as the next copy to take the lock finds it: both
// new files, or the first alone, mean no file was replaced, and they go; the
// second alone means the first was replaced, and it is renamed now, unless
// it is cut short or no regular file of its own.
TEST(RecordSave, FinishedOrUndoneByTheNext)
{
    WorkingFolder folder;
    const auto plainNew = [] { put("name.dat.new", newName); };
    const struct {
        const char* what;
        std::function<void()> left;
        std::string name;  // name.dat afterwards
    } cases[] = {
        {"both new files", [&] { put("record.dat.new", newScore); plainNew(); }, oldName},
        {"the first alone", [] { put("record.dat.new", newScore); }, oldName},
        {"the second alone", plainNew, newName},
        {"the second alone, cut short", [] { put("name.dat.new", "\"\xC2\xE8"); }, oldName},
        {"the second alone, empty", [] { put("name.dat.new", ""); }, oldName},
        {"the second alone, a link", [] { ASSERT_EQ(::symlink("name.dat", "name.dat.new"), 0); }, oldName},
        {"the second alone, with a second name",
         [] { put("elsewhere", newName); ASSERT_EQ(::link("elsewhere", "name.dat.new"), 0); }, oldName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("record.dat", oldScore);
        put("name.dat", oldName);
        c.left();
        RecordFiles files;
        const LockResult lock = files.lock(lockName, "record.dat", LockWait::Moment);
        ASSERT_TRUE(lock.held);
        files.finishReplacing({"record.dat", "name.dat"});
        EXPECT_EQ(bytes("record.dat"), oldScore);
        EXPECT_EQ(bytes("name.dat"), c.name);
        std::remove("elsewhere");
        EXPECT_EQ(entries(), "name.dat record.dat record.dat.lock");
    }
}

// The new files of an earlier version's saves ("record.dat.XXXXXX", six
// random letters and digits) and its lock's side file are removed by the
// next start once they are a minute old; newer ones, which a copy of that
// version may still be using, files of other names, and names a person
// gives ("record.dat.backup") stay.
TEST(RecordSave, LeftoversOfAnEarlierVersion)
{
    WorkingFolder folder;
    put("record.dat", oldScore);
    put("name.dat", oldName);
    for (const char* old : {"record.dat.Ab3dE9", "name.dat.x7YzQ2", "record.dat.lock.rmlock"}) {
        put(old, "x");
        ASSERT_TRUE(age(old, 120));
    }
    for (const char* kept : {"name.dat.Qw12Er", "record.dat.backup", "name.dat.BACKUP",
                             "name.dat.1", "notes.txt"}) {
        put(kept, "x");
        ASSERT_TRUE(std::string(kept) == "name.dat.Qw12Er" || age(kept, 120));
    }
    Copy copy;
    EXPECT_EQ(entries(), "name.dat name.dat.1 name.dat.BACKUP name.dat.Qw12Er notes.txt record.dat "
                         "record.dat.backup record.dat.lock");
}

// A record file saved from an editor, with a byte-order mark, tabs or empty
// lines before its item, reads as its record and is kept as it is.
TEST(RecordRead, WhatAnEditorPutsBeforeTheItem)
{
    WorkingFolder folder;
    for (const std::string before : {"\xEF\xBB\xBF", "\t", "\r\n\r\n", "\xEF\xBB\xBF \t\r\n"}) {
        SCOPED_TRACE("before the item: " + ::testing::PrintToString(before));
        put("record.dat", before + "1190\r\n");
        put("name.dat", before + "\"\xC0\xED\xFF\"\r\n");
        Copy copy;
        EXPECT_EQ(copy.tk.form().caption(), "Тивирим. Король игры Аня-1190 очков");
        EXPECT_EQ(bytes("record.dat"), before + "1190\r\n");
    }
}

// Texts are written in Windows-1251, one "?" for each character outside
// the code page, and read back the same.
TEST(RecordFileText, Windows1251)
{
    WorkingFolder folder;
    const struct {
        const char* what;
        std::string text, bytes, readBack;
    } cases[] = {
        {"quoted name line", "\"НЕИЗВЕСТНЫЙ\"\r\n", "\"\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9\"\r\n",
         "\"НЕИЗВЕСТНЫЙ\"\r\n"},
        {"name", "Игрок", "\xC8\xE3\xF0\xEE\xEA", "Игрок"},
        {"score line", " 120\r\n", " 120\r\n", " 120\r\n"},
        {"Yo and number sign", "Ёё№", "\xA8\xB8\xB9", "Ёё№"},
        {"emoji is one character", "a\U0001F600b", "a?b", "a?b"},
        {"letters after an emoji", "\U0001F600 \u0401\u0436", "? \xA8\xE6", "? Ёж"},
        {"Chinese letter", "中", "?", "?"},
        {"several outside", "Я中\U0001F34Cz", "\xDF??z", "Я??z"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFiles files;
        EXPECT_EQ(files.replaceTexts({{"name.dat", c.text}}), SaveResult::Saved);
        EXPECT_EQ(bytes("name.dat"), c.bytes);
        EXPECT_EQ(files.readText("name.dat"), std::optional<std::string>(c.readBack));
        EXPECT_EQ(entries(), "name.dat");
    }
}

// Replacing a file leaves the new text only, nothing of a longer old one;
// where the file cannot be written, replacing fails, what was there stays
// as it was, and nothing is left beside it.
TEST(RecordFileText, ReplacedWholeOrNotAtAll)
{
    WorkingFolder folder;
    put("record.dat", " 1234567890\r\n");
    RecordFiles files;
    EXPECT_EQ(files.replaceTexts({{"record.dat", " 5\r\n"}}), SaveResult::Saved);
    EXPECT_EQ(bytes("record.dat"), " 5\r\n");
    EXPECT_EQ(entries(), "record.dat");

    put("plain.txt", "old\r\n");
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    put("folder/inside.dat", "kept\r\n");
    ASSERT_EQ(::symlink("/dev/null", "device.dat"), 0);
    for (const char* name : {"plain.txt/record.dat", "missing/record.dat", "folder", "device.dat", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.replaceTexts({{name, "\"Игрок\"\r\n"}}), SaveResult::Refused);
        EXPECT_EQ(bytes("plain.txt"), "old\r\n");
        EXPECT_EQ(bytes("folder/inside.dat"), "kept\r\n");
        EXPECT_EQ(entries(), "device.dat folder plain.txt record.dat");
    }
}

// Anything but a readable regular file gives nothing, at once: a pipe or a
// device is not waited on. Only the first megabyte of a file is read,
// however long the file is, so a good first item is never lost to what
// follows it.
TEST(RecordFileText, ReadOnlyFromARegularFileAndBounded)
{
    WorkingFolder folder;
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    ASSERT_EQ(::mkfifo("pipe.dat", 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", "zero.dat"), 0);
    const int status = inChild([] {
        RecordFiles files;
        for (const char* name : {"record.dat", "folder", "", "pipe.dat", "/dev/zero", "zero.dat"})
            EXPECT_FALSE(files.readText(name).has_value()) << name;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    constexpr std::size_t limit = RecordFiles::maxBytes;
    static_assert(limit == 1024 * 1024);
    put("full.dat", std::string(limit, 'A'));
    put("long.dat", std::string(limit + 1, 'A'));
    RecordFiles files;
    for (const char* name : {"full.dat", "long.dat"}) {
        const auto text = files.readText(name);
        ASSERT_TRUE(text.has_value()) << name;
        EXPECT_EQ(text->size(), limit) << name;
    }
}

}  // namespace
}  // namespace tivirim::testing
