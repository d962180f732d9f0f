// The play journal on the real disk, as copies of the game write it: what is
// planted at its name, copies making it and appending to it at once, and a
// line of this copy's that the disk took only in part. Each case runs in
// child processes, which are killed at a time limit, so nothing hangs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "shell/qt/journal_file.h"
#include "tests/child_report.h"
#include "tests/folder_names.h"
#include "tests/working_folder.h"

namespace tivirim::qt {
namespace {

using Clock = std::chrono::steady_clock;
using testing::at;
using testing::Report;
using testing::shown;

const std::string header = journal::headerLine();

// A line of the game's, of the given copy's game.
std::string lineOf(int copy, int answer = 0)
{
    journal::Entry e;
    char id[17];
    std::snprintf(id, sizeof id, "5eed%04x%08x", static_cast<unsigned>(copy), static_cast<unsigned>(answer));
    e.gameId = id;
    e.time = journal::formatTime(2026, 12, 24, 10, answer / 60 % 60, answer % 60, copy % 1000, 180);
    e.target = e.answer = e.answerSquare = "e4";
    e.right = true;
    e.ms = 900 + answer;
    return journal::formatLine(e);
}

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// A child process doing some work; what it reports comes back through a
// pipe when it ends.
struct Child {
    pid_t pid = -1;
    int report = -1;
};

Child start(const std::function<void(Report&)>& work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return {};
    }
    if (pid == 0) {
        close(ends[0]);
        Report r;
        work(r);
        std::string text;
        for (const auto& [key, value] : r)
            text += key + "=" + toHex(value) + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(ends[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(ends[1]);
    return {pid, ends[0]};
}

// What the child reported, "status" its exit status; a child still running
// at the limit is killed, and reported "hung".
Report finish(const Child& child, Clock::time_point until)
{
    if (child.pid < 0)
        return {{"error", "no child process"}};
    std::string text;
    bool hung = false;
    while (true) {
        // Past the limit, what a child that has ended wrote is still read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{child.report, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            hung = ready == 0;
            break;
        }
        char chunk[4096];
        const ssize_t n = read(child.report, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(child.report);
    if (hung)
        kill(child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    Report r;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            r[line.substr(0, eq)] = fromHex(line.substr(eq + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    if (hung)
        r["hung"] = "yes";
    r["status"] = std::to_string(status);
    return r;
}

Report runInChild(const std::function<void(Report&)>& work, std::chrono::seconds limit = std::chrono::seconds(10))
{
    return finish(start(work), Clock::now() + limit);
}

// The bytes of a regular file, opened so that nothing else is ever opened.
std::string bytesOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    std::string bytes;
    char chunk[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// The names in a folder, in order, a blank between.
std::string names(const std::string& dir)
{
    return testing::joinedNamesIn(dir);
}

// What a folder holds: each name, its kind, a regular file's link count
// and bytes, a link's target. Pipes, sockets and folders are never opened.
std::string listing(const std::string& dir)
{
    std::string out;
    for (const std::string& name : testing::namesIn(dir)) {
        const std::string path = dir + "/" + name;
        struct stat st {};
        out += name + ": ";
        if (lstat(path.c_str(), &st) != 0) {
            out += "gone\n";
        } else if (S_ISREG(st.st_mode)) {
            out += "file, " + std::to_string(st.st_nlink) + " links: \"" + bytesOf(path) + "\"\n";
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
            out += "link to " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + "\n";
        } else {
            out += S_ISDIR(st.st_mode) ? "folder\n" : S_ISFIFO(st.st_mode) ? "pipe\n" : S_ISSOCK(st.st_mode) ? "socket\n" : "other\n";
        }
    }
    return out;
}

// Lines cut at CR LF; false when the bytes end inside a line.
bool splitLines(const std::string& bytes, std::vector<std::string>& lines)
{
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos)
            return false;
        lines.push_back(bytes.substr(from, end + 2 - from));
        from = end + 2;
    }
    return true;
}

// A line that the game appends: a second of the journal's own open file
// to write it with, as the game does.
void appendWith(JournalMaking making, const std::string& line, Report& r)
{
    bool headerDue = false;
    const int fd = openJournalFile(AT_FDCWD, "journal.csv", making, headerDue);
    if (fd < 0) {
        r["error"] = std::string("no journal: ") + std::strerror(errno);
        return;
    }
    const std::string text = (headerDue ? header : "") + line;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        r["error"] = "the line went in only in part";
    ::close(fd);
}

// What a copy finds at the journal's name, planted in the folder; the
// folder outside stands for any file elsewhere.
struct Planted {
    const char* what;
    std::function<void(const std::string& outside, Report&)> plant;
};

// Nothing but a regular file with that one name is written, neither a link
// of either kind (to a file elsewhere, to another player's journal, to
// nothing), nor a folder, a pipe or a socket; nor does any of them hold up
// the game, whether it is there when the game starts or takes the name
// while the game runs. Nothing anywhere changes, and no file is left.
TEST(JournalFileOnDisk, NothingButItsOwnRegularFileIsWritten)
{
    const Planted planted[] = {
        {"a symbolic link to a file elsewhere",
         [](const std::string& outside, Report&) {
             (void)!::close(::open((outside + "/other.txt").c_str(), O_WRONLY | O_CREAT, 0644));
             (void)!::symlink((outside + "/other.txt").c_str(), "journal.csv");
         }},
        {"a symbolic link to nothing",
         [](const std::string& outside, Report&) { (void)!::symlink((outside + "/none.csv").c_str(), "journal.csv"); }},
        {"a hard link to a file elsewhere",
         [](const std::string& outside, Report& r) {
             const int fd = ::open((outside + "/other.txt").c_str(), O_WRONLY | O_CREAT, 0644);
             (void)!::write(fd, "kept\n", 5);
             ::close(fd);
             if (::link((outside + "/other.txt").c_str(), "journal.csv") != 0)
                 r["error"] = std::string("no hard link: ") + std::strerror(errno);
         }},
        {"a hard link to another player's journal",
         [](const std::string& outside, Report& r) {
             const std::string theirs = header + lineOf(99);
             const int fd = ::open((outside + "/journal.csv").c_str(), O_WRONLY | O_CREAT, 0644);
             (void)!::write(fd, theirs.data(), theirs.size());
             ::close(fd);
             if (::link((outside + "/journal.csv").c_str(), "journal.csv") != 0)
                 r["error"] = std::string("no hard link: ") + std::strerror(errno);
         }},
        {"a folder", [](const std::string&, Report&) { (void)!::mkdir("journal.csv", 0755); }},
        {"a pipe with no reader", [](const std::string&, Report&) { (void)!::mkfifo("journal.csv", 0644); }},
        {"a pipe with a reader waiting",
         [](const std::string&, Report& r) {
             (void)!::mkfifo("journal.csv", 0644);
             // Held open for the rest of the child's life.
             const int reader = ::open("journal.csv", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             if (reader < 0)
                 r["error"] = std::string("no reader: ") + std::strerror(errno);
             r["reader"] = std::to_string(reader);
         }},
        {"a socket another program listens on",
         [](const std::string&, Report& r) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un name{};
             name.sun_family = AF_UNIX;
             std::strcpy(name.sun_path, "journal.csv");
             if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 || ::listen(s, 1) != 0)
                 r["error"] = std::string("no socket: ") + std::strerror(errno);
         }},
    };
    struct Run {
        std::string what;
        QTemporaryDir dir;
        QTemporaryDir outside;
        Child child;
    };
    std::vector<std::unique_ptr<Run>> runs;
    // The copies whose journal is taken away and the name planted while
    // they run each wait a second to look at the name again: all at once.
    for (const bool whileRunning : {false, true}) {
        for (const Planted& p : planted) {
            auto run = std::make_unique<Run>();
            run->what = std::string(p.what) + (whileRunning ? ", while the game runs" : ", when the game starts");
            if (!run->dir.isValid() || !run->outside.isValid())
                FAIL() << "no temporary folders";
            const std::string dir = run->dir.path().toStdString();
            const std::string outside = run->outside.path().toStdString();
            run->child = start([&p, whileRunning, dir, outside](Report& r) {
                if (chdir(dir.c_str()) != 0) {
                    r["error"] = "no folder";
                    return;
                }
                QtJournal journal;
                if (whileRunning) {
                    journal.append(lineOf(1, 1));
                    if (std::rename("journal.csv", "collected.csv") != 0)
                        r["error"] = "the journal was not made";
                }
                p.plant(outside, r);
                const std::string before = listing(dir) + "outside:\n" + listing(outside);
                if (whileRunning)
                    usleep(1100 * 1000);  // the name is looked at again
                journal.append(lineOf(1, 2));
                journal.append(lineOf(1, 3));
                r["appended"] = "yes";
                r["changed"] = before == listing(dir) + "outside:\n" + listing(outside) ? "" : before;
                r["after"] = listing(dir) + "outside:\n" + listing(outside);
                if (r.count("reader")) {
                    char bytes[4096];
                    const ssize_t n = ::read(std::stoi(r["reader"]), bytes, sizeof bytes);
                    r["read"] = std::to_string(n > 0 ? n : 0);
                }
            });
            runs.push_back(std::move(run));
        }
    }
    const auto until = Clock::now() + std::chrono::seconds(8);
    for (const auto& run : runs) {
        SCOPED_TRACE(run->what);
        const Report r = finish(run->child, until);
        SCOPED_TRACE("the child saw:" + shown(r));
        EXPECT_EQ(at(r, "hung"), "<none>") << "the game was held up";
        EXPECT_EQ(at(r, "error"), "<none>");
        EXPECT_EQ(at(r, "status"), "0");
        EXPECT_EQ(at(r, "appended"), "yes");
        EXPECT_EQ(at(r, "changed"), "") << "written: before\n" << at(r, "changed") << "after\n" << at(r, "after");
        if (r.count("reader")) {
            EXPECT_EQ(at(r, "read"), "0") << "the pipe was written";
        }
        if (run->what.find("while") != std::string::npos) {
            EXPECT_EQ(bytesOf(run->dir.filePath("collected.csv").toStdString()), header + lineOf(1, 1));
        }
    }
}

// The name is looked at again at most once a second, so that an answer
// costs one write: until then the lines go on into the file open, even
// when it has been moved away, and a name where no journal could be had is
// not tried again. At the next look a journal moved away is made anew, and
// one that has been given a second name meanwhile is written no more, as
// if it had been a hard link from the start; once it has one name again,
// it is written again.
TEST(JournalFileOnDisk, NameLookedAtOnceASecond)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const std::string path = dir.path().toStdString();
    const std::string secondName = outside.path().toStdString() + "/second.csv";
    const Report r = runInChild([&](Report& out) {
        if (chdir(path.c_str()) != 0) {
            out["error"] = "no folder";
            return;
        }
        // The checks within a second hold only where the steps took less.
        bool slow = false;
        auto since = Clock::now();
        const auto quick = [&] { slow = slow || Clock::now() - since > std::chrono::milliseconds(900); };
        const auto aSecond = [&] {
            usleep(1100 * 1000);
            since = Clock::now();
        };
        QtJournal journal;
        journal.append(lineOf(1, 1));
        std::rename("journal.csv", "moved.csv");
        journal.append(lineOf(1, 2));  // into the file moved away
        quick();
        out["after a move"] = names(".");
        aSecond();
        journal.append(lineOf(1, 3));  // into the journal made anew
        out["a second after"] = names(".");
        if (::link("journal.csv", secondName.c_str()) != 0)
            out["error"] = "no second name";
        aSecond();
        journal.append(lineOf(1, 4));  // a second name: no line
        (void)!::unlink(secondName.c_str());
        journal.append(lineOf(1, 5));  // not looked at again yet: no line
        quick();
        aSecond();
        journal.append(lineOf(1, 6));
        out["slow"] = slow ? "yes" : "no";
        out["moved"] = bytesOf("moved.csv");
        out["journal"] = bytesOf("journal.csv");
    });
    ASSERT_EQ(at(r, "status"), "0") << shown(r);
    ASSERT_EQ(at(r, "error"), "<none>");
    if (at(r, "slow") == "yes")
        GTEST_SKIP() << "steps of the game took more than a second here";
    EXPECT_EQ(at(r, "after a move"), "moved.csv");
    EXPECT_EQ(at(r, "a second after"), "journal.csv moved.csv");
    EXPECT_EQ(at(r, "moved"), header + lineOf(1, 1) + lineOf(1, 2));
    EXPECT_EQ(at(r, "journal"), header + lineOf(1, 3) + lineOf(1, 6));
}

// Eight copies that start together in a fresh folder make the journal at
// once: whichever makes it, its header is its first line and there only,
// every copy's line is in it whole, there is no blank line, and no other
// file is left in the folder. The game's way, and each way the file system
// may leave it: linked where it renames no such way, made in place where
// it links no files (there a copy that stalls between making the journal
// and its first line may see another copy's header come first and then
// write its own: a second header, which a reader skips).
TEST(JournalFileOnDisk, CopiesMakingTheJournalAtOnce)
{
    constexpr int copies = 8;
    const struct {
        const char* what;
        std::function<void(int copy, Report&)> append;
        bool headerOnce;
        int trials;  // linked: the moment of two names is brief, and met only now and then
    } ways[] = {
        {"the game's journal",
         [](int copy, Report&) {
             QtJournal journal;
             journal.append(lineOf(copy));
         },
         true, 50},
        {"linked", [](int copy, Report& r) { appendWith(JournalMaking::Link, lineOf(copy), r); }, true, 200},
        {"made in place", [](int copy, Report& r) { appendWith(JournalMaking::InPlace, lineOf(copy), r); }, false,
         50},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        int headerNotFirst = 0;
        int headerTwice = 0;
        for (int trial = 0; trial < way.trials; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const std::string path = dir.path().toStdString();
            int gun[2];
            ASSERT_EQ(pipe(gun), 0);
            std::vector<Child> children;
            for (int copy = 0; copy < copies; ++copy) {
                children.push_back(start([&, copy](Report& r) {
                    close(gun[1]);
                    char shot = 0;
                    if (chdir(path.c_str()) != 0 || read(gun[0], &shot, 1) != 0) {
                        r["error"] = "no start";
                        return;
                    }
                    way.append(copy, r);
                }));
            }
            close(gun[0]);
            close(gun[1]);  // all start
            const auto until = Clock::now() + std::chrono::seconds(10);
            for (const Child& child : children) {
                const Report r = finish(child, until);
                ASSERT_EQ(at(r, "status"), "0") << shown(r);
                ASSERT_EQ(at(r, "error"), "<none>");
            }
            EXPECT_EQ(names(path), "journal.csv") << "files left";
            const std::string bytes = bytesOf(path + "/journal.csv");
            std::vector<std::string> lines;
            EXPECT_TRUE(splitLines(bytes, lines)) << bytes;
            ASSERT_FALSE(lines.empty());
            headerNotFirst += lines.front() != header;
            const auto headers = std::count(lines.begin(), lines.end(), header);
            headerTwice += headers > 1;
            lines.erase(std::remove(lines.begin(), lines.end(), header), lines.end());
            std::sort(lines.begin(), lines.end());
            std::vector<std::string> expected;
            for (int copy = 0; copy < copies; ++copy)
                expected.push_back(lineOf(copy));
            EXPECT_EQ(lines, expected) << bytes;
        }
        EXPECT_EQ(headerNotFirst, 0) << "trials whose journal does not begin with its header";
        if (way.headerOnce) {
            EXPECT_EQ(headerTwice, 0) << "trials whose journal has its header twice";
        }
    }
}

// Copies appending at once, each line in one write, leave whole lines and
// no blank line: a copy never takes another's line in the making for a
// torn one. Each line is the first of a copy just started, which is when
// the journal is opened, and some lines are long enough to span pages.
TEST(JournalFileOnDisk, CopiesAppendingAtOnceLeaveNoBlankLine)
{
    constexpr int copies = 8;
    constexpr int linesEach = 60;
    const std::size_t lengths[] = {90, 700, 3000, 5000, 9000};
    const auto lineOfLength = [&](int copy, int k) {
        std::string line = "copy " + std::to_string(copy) + " line " + std::to_string(k) + " ";
        line.resize(lengths[static_cast<std::size_t>(copy + k) % std::size(lengths)], 'x');
        return line + "\r\n";
    };
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.path().toStdString();
        int gun[2];
        ASSERT_EQ(pipe(gun), 0);
        std::vector<Child> children;
        for (int copy = 0; copy < copies; ++copy) {
            children.push_back(start([&, copy](Report& r) {
                close(gun[1]);
                char shot = 0;
                if (chdir(path.c_str()) != 0 || read(gun[0], &shot, 1) != 0) {
                    r["error"] = "no start";
                    return;
                }
                for (int k = 0; k < linesEach; ++k) {
                    QtJournal journal;
                    journal.append(lineOfLength(copy, k));
                }
            }));
        }
        close(gun[0]);
        close(gun[1]);
        const auto until = Clock::now() + std::chrono::seconds(20);
        for (const Child& child : children) {
            const Report r = finish(child, until);
            ASSERT_EQ(at(r, "status"), "0") << shown(r);
            ASSERT_EQ(at(r, "error"), "<none>");
        }
        const std::string bytes = bytesOf(path + "/journal.csv");
        std::vector<std::string> lines;
        EXPECT_TRUE(splitLines(bytes, lines));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), header);
        lines.erase(lines.begin());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "\r\n"), 0) << "blank lines";
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> expected;
        for (int copy = 0; copy < copies; ++copy)
            for (int k = 0; k < linesEach; ++k)
                expected.push_back(lineOfLength(copy, k));
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(lines == expected) << "lines lost, torn or added";
    }
}

// A line of this copy's that the disk takes only in part (here the file
// size limit, which cuts a write short as a full disk does, then refuses
// the next one) is ended before this copy's next line; if the game ends
// first, or the journal is taken away, as the file is closed: the torn
// line costs itself only, and a journal made anew begins with its header.
// A whole line is never followed by a break of its own.
TEST(JournalFileOnDisk, OwnLineTakenInPartIsEndedBeforeTheNext)
{
    const std::string first = lineOf(1, 1);
    const std::string cut = lineOf(1, 2);
    const std::string next = lineOf(1, 3);
    enum class Then { GameGoesOn, GameEnds, TakenAway };
    const struct {
        const char* what;
        Then then;
        std::string journal;  // the file written to first
        std::string anew;     // the journal made after it was taken away
        std::int64_t entries;
    } cases[] = {
        {"the game goes on", Then::GameGoesOn, header + first + cut.substr(0, 30) + "\r\n" + next + next, "", 3},
        {"the game ends", Then::GameEnds, header + first + cut.substr(0, 30) + "\r\n", "", 1},
        {"the journal is taken away", Then::TakenAway, header + first + cut.substr(0, 30) + "\r\n",
         header + next, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.path().toStdString();
        const Report r = runInChild([&](Report& out) {
            if (chdir(path.c_str()) != 0) {
                out["error"] = "no folder";
                return;
            }
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit before {};
            getrlimit(RLIMIT_FSIZE, &before);
            {
                QtJournal journal;
                journal.append(first);
                struct stat st {};
                stat("journal.csv", &st);
                rlimit small = before;
                small.rlim_cur = static_cast<rlim_t>(st.st_size) + 30;
                if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
                    out["error"] = "no file size limit";
                    return;
                }
                journal.append(cut);  // 30 bytes go in
                journal.append(cut);  // none
                setrlimit(RLIMIT_FSIZE, &before);
                if (c.then == Then::GameGoesOn) {
                    journal.append(next);
                    journal.append(next);
                } else if (c.then == Then::TakenAway) {
                    std::rename("journal.csv", "taken.csv");
                    usleep(1100 * 1000);  // the name is looked at again
                    journal.append(next);
                }
            }
            out["journal"] = bytesOf(c.then == Then::TakenAway ? "taken.csv" : "journal.csv");
            out["anew"] = c.then == Then::TakenAway ? bytesOf("journal.csv") : "";
            out["files"] = names(".");
        });
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        ASSERT_EQ(at(r, "error"), "<none>");
        EXPECT_EQ(at(r, "journal"), c.journal);
        EXPECT_EQ(at(r, "anew"), c.anew);
        EXPECT_EQ(at(r, "files"), c.then == Then::TakenAway ? "journal.csv taken.csv" : "journal.csv");
        journal::JournalReader reader([](const journal::Entry&) {});
        reader.feed(at(r, "journal"));
        reader.finish();
        EXPECT_EQ(reader.counts().entries, c.entries);
        EXPECT_EQ(reader.counts().skipped, 1);
    }
}

// A journal whose header finds no room is not made, and leaves no file of
// any name behind; with room again it is made, with its header. Each way
// that writes the header before the journal takes its name.
TEST(JournalFileOnDisk, HeaderThatFindsNoRoomLeavesNoFile)
{
    for (const JournalMaking making : {JournalMaking::Rename, JournalMaking::Link}) {
        SCOPED_TRACE(making == JournalMaking::Rename ? "renamed" : "linked");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.path().toStdString();
        const Report r = runInChild([&](Report& out) {
            if (chdir(path.c_str()) != 0) {
                out["error"] = "no folder";
                return;
            }
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit before {};
            getrlimit(RLIMIT_FSIZE, &before);
            rlimit small = before;
            small.rlim_cur = 20;
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
                out["error"] = "no file size limit";
                return;
            }
            bool headerDue = false;
            const int refused = openJournalFile(AT_FDCWD, "journal.csv", making, headerDue);
            out["refused"] = refused < 0 ? "yes" : "no";
            out["files with no room"] = listing(".");
            setrlimit(RLIMIT_FSIZE, &before);
            const int made = openJournalFile(AT_FDCWD, "journal.csv", making, headerDue);
            out["made"] = made >= 0 && !headerDue ? "yes" : "no";
            out["files"] = listing(".");
        });
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        ASSERT_EQ(at(r, "error"), "<none>");
        EXPECT_EQ(at(r, "refused"), "yes");
        EXPECT_EQ(at(r, "files with no room"), "");
        EXPECT_EQ(at(r, "made"), "yes");
        EXPECT_EQ(at(r, "files"), "journal.csv: file, 1 links: \"" + header + "\"\n");
    }
}

// A file of its own that a copy killed while it made the journal left
// beside it is removed by the next making once it is a minute old; a
// newer one, which a copy may be making the journal with, and files of
// other names stay.
TEST(JournalFileOnDisk, LeftByAKilledMaking)
{
    testing::WorkingFolder folder;
    const auto plant = [](const char* name, int ageSeconds) {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
        ::close(fd);
        struct timeval times[2] {};
        ::gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= ageSeconds;
        times[1] = times[0];
        ASSERT_EQ(::utimes(name, times), 0);
    };
    plant("journal.csv.0123456789ab", 120);
    plant("journal.csv.ba9876543210", 0);
    plant("journal.csv.backup", 120);
    plant("journal.csv.0123456789AB", 120);
    bool headerDue = true;
    const int fd = openJournalFile(AT_FDCWD, "journal.csv", JournalMaking::Rename, headerDue);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(headerDue);
    EXPECT_EQ(names("."), "journal.csv journal.csv.0123456789AB journal.csv.ba9876543210 journal.csv.backup");
}

// A journal in a folder open as a descriptor (a child's own folder) is made,
// written and looked at again in that folder alone, whatever the working
// directory and the journal there: appended to when it is there already,
// never through a link
// or into a folder or a pipe planted at its name there, made anew there once
// removed. The folder is the one opened: moved away and replaced by a link
// under its name, its journal goes on in it and nothing goes through the link.
TEST(JournalFileOnDisk, InAFolderOpenAsADescriptor)
{
    enum class Then { Nothing, Planted, Removed, FolderMoved };
    const struct {
        const char* what;
        Then then;
        std::function<void(const std::string& outside)> plant;  // in the child's folder
        std::string journal;  // the child's journal afterwards
    } cases[] = {
        {"a fresh folder", Then::Nothing, nullptr, header + lineOf(1, 1) + lineOf(1, 2)},
        {"a journal there already", Then::Nothing,
         [](const std::string&) {
             const std::string theirs = header + lineOf(9);
             const int fd = ::open("journal.csv", O_WRONLY | O_CREAT, 0644);
             (void)!::write(fd, theirs.data(), theirs.size());
             ::close(fd);
         },
         header + lineOf(9) + lineOf(1, 1) + lineOf(1, 2)},
        {"a symbolic link at its name", Then::Planted,
         [](const std::string& outside) {
             (void)!::close(::open((outside + "/other.txt").c_str(), O_WRONLY | O_CREAT, 0644));
             (void)!::symlink((outside + "/other.txt").c_str(), "journal.csv");
         },
         "(none)"},
        {"a hard link at its name", Then::Planted,
         [](const std::string& outside) {
             (void)!::close(::open((outside + "/other.txt").c_str(), O_WRONLY | O_CREAT, 0644));
             (void)!::link((outside + "/other.txt").c_str(), "journal.csv");
         },
         "(none)"},
        {"a folder at its name", Then::Planted, [](const std::string&) { (void)!::mkdir("journal.csv", 0755); },
         "(none)"},
        {"a pipe at its name", Then::Planted, [](const std::string&) { (void)!::mkfifo("journal.csv", 0644); },
         "(none)"},
        {"removed while the game runs", Then::Removed, nullptr, header + lineOf(1, 2)},
        {"the folder moved and a link in its place", Then::FolderMoved, nullptr,
         header + lineOf(1, 1) + lineOf(1, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const std::string top = root.path().toStdString();
        ASSERT_EQ(::mkdir((top + "/game").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/game/Аня").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/outside").c_str(), 0755), 0);
        const Report r = runInChild([&](Report& out) {
            const std::string child = top + "/game/Аня";
            if (chdir(child.c_str()) != 0) {
                out["error"] = "no folder";
                return;
            }
            if (c.plant)
                c.plant(top + "/outside");
            const std::string before = listing(".") + "outside:\n" + listing(top + "/outside");
            if (chdir((top + "/game").c_str()) != 0) {
                out["error"] = "no folder";
                return;
            }
            // The shared journal of the game's folder, from play before a class list.
            const std::string shared = header + lineOf(7);
            const int sharedFd = ::open("journal.csv", O_WRONLY | O_CREAT, 0644);
            (void)!::write(sharedFd, shared.data(), shared.size());
            ::close(sharedFd);
            QtJournal journal(::open("Аня", O_RDONLY | O_DIRECTORY | O_CLOEXEC), "journal.csv");
            journal.append(lineOf(1, 1));
            if (c.then == Then::Removed)
                (void)::unlink("Аня/journal.csv");
            if (c.then == Then::FolderMoved) {
                (void)::rename("Аня", "moved");
                (void)::symlink((top + "/outside").c_str(), "Аня");
            }
            if (c.then == Then::Removed || c.then == Then::FolderMoved)
                usleep(1100 * 1000);  // the name is looked at again
            journal.append(lineOf(1, 2));
            const std::string folder = c.then == Then::FolderMoved ? "moved" : "Аня";
            out["journal"] = c.then == Then::Planted ? "(none)" : bytesOf(folder + "/journal.csv");
            out["child's folder"] = c.then == Then::Planted ? "" : listing(folder);
            out["changed"] = c.then != Then::Planted || before == listing("Аня") + "outside:\n" + listing(top + "/outside")
                ? "" : before + "after:\n" + listing("Аня") + "outside:\n" + listing(top + "/outside");
            out["game's folder"] = names(".");
            out["shared"] = bytesOf("journal.csv") == shared ? "kept" : bytesOf("journal.csv");
            out["outside"] = listing(top + "/outside");
        });
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        ASSERT_EQ(at(r, "error"), "<none>");
        EXPECT_EQ(at(r, "journal"), c.journal);
        if (c.then != Then::Planted) {
            EXPECT_EQ(at(r, "child's folder"), "journal.csv: file, 1 links: \"" + c.journal + "\"\n");
        }
        EXPECT_EQ(at(r, "changed"), "");
        EXPECT_EQ(at(r, "game's folder"), c.then == Then::FolderMoved ? "journal.csv moved Аня" : "journal.csv Аня");
        EXPECT_EQ(at(r, "shared"), "kept");
        if (c.then != Then::Planted) {
            EXPECT_EQ(at(r, "outside"), "");
        }
    }
}

// Each way of making a journal makes it in the folder open as a
// descriptor, with its header, and leaves nothing there or in the working
// directory but the journal.
TEST(JournalFileOnDisk, EachMakingInAFolderOpenAsADescriptor)
{
    for (const JournalMaking making : {JournalMaking::Rename, JournalMaking::Link, JournalMaking::InPlace}) {
        SCOPED_TRACE(static_cast<int>(making));
        testing::WorkingFolder working;
        QTemporaryDir child;
        ASSERT_TRUE(child.isValid());
        const int folder = ::open(child.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        bool headerDue = false;
        const int fd = openJournalFile(folder, "journal.csv", making, headerDue);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(headerDue, making == JournalMaking::InPlace);
        ::close(fd);
        ::close(folder);
        EXPECT_EQ(listing(child.path().toStdString()), "journal.csv: file, 1 links: \""
                  + (making == JournalMaking::InPlace ? std::string() : header) + "\"\n");
        EXPECT_EQ(names("."), "");
    }
}

}  // namespace
}  // namespace tivirim::qt
