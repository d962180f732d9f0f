// The record files when the program is killed at any moment, and when the
// player may not read or write them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/journal_reader.h"
#include "shell/form1.h"
#include "shell/numbers.h"
#include "shell/qt/journal_file.h"
#include "record/record_files.h"
#include "tests/child_process.h"
#include "tests/child_report.h"
#include "tests/fake_toolkit.h"

namespace tivirim::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const QByteArray defaultScore("0\r\n");
const QByteArray defaultName("\"\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9\"\r\n");  // "НЕИЗВЕСТНЫЙ"

// A name as the player types it, as name.dat holds it, and as a start reads
// it back.
struct Name {
    std::string typed;
    QByteArray stored;
    std::string readBack;
};
const Name names[] = {
    {"Петя, Вася", "\"\xCF\xE5\xF2\xFF, \xC2\xE0\xF1\xFF\"\r\n", "Петя, Вася"},
    {"Саша \"Конь\"", "\"\xD1\xE0\xF8\xE0 \x94\xCA\xEE\xED\xFC\x94\"\r\n", "Саша ”Конь”"},
    {"Ёжик, «Ё»", "\"\xA8\xE6\xE8\xEA, \xAB\xA8\xBB\"\r\n", "Ёжик, «Ё»"},
    {"", "\"\"\r\n", ""},  // the box cancelled
    {"Гена, \"Чебурашка\"",
     "\"\xC3\xE5\xED\xE0, \x94\xD7\xE5\xE1\xF3\xF0\xE0\xF8\xEA\xE0\x94\"\r\n",
     "Гена, ”Чебурашка”"},
};

// Digits, then CR LF.
bool isScoreLine(const QByteArray& b)
{
    if (b.size() < 3 || !b.endsWith("\r\n"))
        return false;
    return std::all_of(b.begin(), b.end() - 2, [](char c) { return c >= '0' && c <= '9'; });
}

// A double quote, a text with no quote or line end, a double quote, CR LF.
bool isNameLine(const QByteArray& b)
{
    if (b.size() < 4 || b.front() != '"' || !b.endsWith("\"\r\n"))
        return false;
    return std::none_of(b.begin() + 1, b.end() - 3,
                        [](char c) { return c == '"' || c == '\r' || c == '\n'; });
}

// The working directory of the test, for as long as it is held.
class InDirectory {
public:
    explicit InDirectory(const QString& dir)
    {
        char* cwd = getcwd(nullptr, 0);
        previous_ = cwd;
        free(cwd);
        entered_ = chdir(dir.toLocal8Bit().constData()) == 0;
    }
    ~InDirectory() { (void)!chdir(previous_.c_str()); }
    bool entered() const { return entered_; }

private:
    std::string previous_;
    bool entered_ = false;
};

// A start of the program over the record files of the working directory,
// on the in-memory toolkit and the real text files.
struct Start {
    FakeToolkit tk;
    RecordFiles files;
    Form1 form{tk, tk.services(files)};
    Start() { tk.load(); }
};

// ---------------------------------------------------------------------------
// The program killed at any moment

// The record files as they stand on disk.
struct OnDisk {
    QByteArray score;
    QByteArray name;
    bool operator==(const OnDisk&) const = default;
};

// shown() of bytes, beside the ones below.
using tivirim::testing::shown;

std::string shown(const OnDisk& d)
{
    return "record.dat \"" + shown(d.score) + "\", name.dat \"" + shown(d.name) + "\"";
}

void PrintTo(const OnDisk& d, std::ostream* out)
{
    *out << shown(d);
}

double msSince(Clock::time_point then)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - then).count();
}

// record_child running in a folder: its stdout read line by line, its
// stdin written to let it go on, its stderr kept in a file.
class RecordChild : public ChildProcess {
public:
    RecordChild(const QString& dir, std::size_t firstName, const QString& errors)
        : ChildProcess(arguments(firstName), dir, errors)
    {
    }

    // Lets it go on past "input-open" or "won".
    void go() { sendLine(""); }

    // What it wrote before it died.
    std::vector<std::string> rest()
    {
        std::vector<std::string> lines;
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (auto l = line(until))
            lines.push_back(*l);
        return lines;
    }

private:
    static std::vector<std::string> arguments(std::size_t firstName)
    {
        std::vector<std::string> args{RECORD_CHILD, std::to_string(firstName)};
        for (const Name& n : names)
            args.push_back(n.typed);
        return args;
    }
};

// The record files must each stay whole through a kill at any moment: the
// old content or the new one as a game wrote it, never empty, cut or mixed,
// and a new start reads a record no lower than the one before.
TEST(KilledAtAnyMoment, RecordFilesStayWhole)
{
    std::signal(SIGPIPE, SIG_IGN);
    const char* seedText = std::getenv("TIVIRIM_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TIVIRIM_KILL_SEED=" + std::to_string(seed)
                 + " plays it again)");
    std::mt19937 random(seed);

    QTemporaryDir dir;
    QTemporaryDir errors;
    ASSERT_TRUE(dir.isValid() && errors.isValid());
    put(dir.filePath("record.dat"), defaultScore);
    put(dir.filePath("name.dat"), defaultName);
    std::map<QByteArray, std::string> readBack{{defaultName, "НЕИЗВЕСТНЫЙ"}};
    for (const Name& n : names)
        readBack[n.stored] = n.readBack;

    // Where each run is killed: right after the n-th line of a kind the
    // child announces (it waits after "input-open" and "won", so those
    // find the files exactly as announced), or at a random delay after its
    // start ("") or after its window is loaded ("ready").
    struct Moment {
        const char* word;
        bool random;
    };
    const Moment cycle[] = {{"input-open", false}, {"ready", true}, {"won", false},
                            {"win", false},        {"", true},      {"name", false}};
    const int runs = 36;

    OnDisk disk{defaultScore, defaultName};
    double highest = 0;
    // Running means of the start-up and of one game, for the random delays.
    double startUpMs = 150;
    double gameMs = 20;
    std::map<std::string, int> killedAfter;  // the last line read before each kill
    int strayRuns = 0;
    QStringList strays;
    int betweenTheWrites = 0;  // kills that found a new score beside the name before it
    QByteArray journalBefore;  // the journal after the run before
    std::int64_t journalEntries = 0;

    for (int run = 0; run < runs; ++run) {
        const Moment& moment = cycle[run % std::size(cycle)];
        const std::string killWord = moment.word;
        const int nth = 1 + static_cast<int>(random() % 3);
        const double delayMs = std::uniform_real_distribution<double>(
            0, (killWord.empty() ? startUpMs : 0) + 3 * gameMs)(random);
        SCOPED_TRACE("run " + std::to_string(run) + ": "
                     + (moment.random ? std::to_string(delayMs) + " ms after \"" + killWord + "\""
                                      : "right after \"" + killWord + "\" number " + std::to_string(nth)));

        // The states the files may pass through in this run, in order:
        // once its name is typed, each game writes its score, then its name.
        std::vector<OnDisk> states{disk};
        QByteArray wonScore;  // the game being played, from "win" on
        std::size_t atLeast = 0;             // reached for sure
        std::optional<std::size_t> exactly;  // where the child stood waiting
        std::map<std::string, int> seen;
        std::string lastLine = "(nothing)";

        const auto started = Clock::now();
        const auto hang = started + std::chrono::seconds(10);
        auto killAt = killWord.empty() ? started + milliseconds(static_cast<long>(delayMs)) : hang;
        auto lastMark = started;

        RecordChild child(dir.path(), static_cast<std::size_t>(run), errors.filePath("stderr.txt"));
        ASSERT_TRUE(child.running());

        // One announced line; the answer tells whether to kill now.
        auto take = [&](const std::string& l, bool alive) -> bool {
            const std::string word = l.substr(0, l.find(' '));
            const std::string value = l.size() > word.size() ? l.substr(word.size() + 1) : "";
            const QByteArray line = QByteArray::fromStdString(value + "\r\n");
            lastLine = word;
            ++seen[word];
            if (word == "ready") {
                EXPECT_EQ(line, disk.score) << "the record read";
                startUpMs = (startUpMs + msSince(started)) / 2;
                lastMark = Clock::now();
            } else if (word == "win") {
                EXPECT_GT(textToNumber(value), textToNumber(states.back().score.toStdString()))
                    << "each game scores more than the record";
                wonScore = line;
            } else if (word == "input-open") {
                // Nothing of this game is on disk while its name is asked.
                EXPECT_EQ(line, wonScore);
                atLeast = states.size() - 1;
            } else if (word == "name") {
                const std::size_t i = std::stoul(value);
                EXPECT_LT(i, std::size(names));
                states.push_back({wonScore, states.back().name});
                if (i < std::size(names))
                    states.push_back({wonScore, names[i].stored});
            } else if (word == "won") {
                EXPECT_EQ(line, states.back().score);
                atLeast = states.size() - 1;
                gameMs = (gameMs + msSince(lastMark)) / 2;
                lastMark = Clock::now();
            } else {
                ADD_FAILURE() << "record_child said: " << l;
                return true;
            }
            if (!alive)
                return false;
            const bool waits = word == "input-open" || word == "won";
            if (word == killWord && !moment.random && seen[word] == nth) {
                if (waits)
                    exactly = atLeast;
                return true;
            }
            if (word == killWord && moment.random)
                killAt = Clock::now() + milliseconds(static_cast<long>(delayMs));
            if (waits)
                child.go();
            return false;
        };

        while (true) {
            const auto l = child.line(std::min(killAt, hang));
            if (!l) {
                ASSERT_FALSE(child.ended())
                    << "record_child ended by itself after " << lastLine << ":\n" << child.errors();
                ASSERT_LT(Clock::now(), hang) << "record_child hung after " << lastLine;
                break;  // the random moment has come
            }
            if (take(*l, true))
                break;
        }
        const std::string killedAt = (exactly ? "waiting at " : "") + lastLine;
        const int status = child.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "record_child ended by itself, status " << status << ", after " << lastLine << ":\n"
            << child.errors();
        std::string toldLate;  // what it wrote after the last line read
        for (const std::string& l : child.rest()) {
            take(l, false);
            toldLate += " " + l.substr(0, l.find(' '));
        }
        ++killedAfter[killedAt + (toldLate.empty() ? "" : " (then" + toldLate + ")")];

        // Both files whole, and one of the states of this run.
        const OnDisk now{bytesOf(dir.filePath("record.dat")), bytesOf(dir.filePath("name.dat"))};
        ASSERT_TRUE(isScoreLine(now.score)) << shown(now);
        ASSERT_TRUE(isNameLine(now.name)) << shown(now);
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i] == now)
                found = i;
        std::string passed;
        for (const OnDisk& s : states)
            passed += "\n  " + shown(s);
        ASSERT_TRUE(found.has_value()) << shown(now) << " is none of the states of the run:" << passed;
        betweenTheWrites += *found % 2;  // states[2k - 1]: the k-th score written, its name not yet
        EXPECT_GE(*found, atLeast) << shown(now) << " is older than the child announced:" << passed;
        if (exactly) {
            EXPECT_EQ(now, states[*exactly]) << "while the child waited:" << passed;
        }

        // The journal keeps every line it had and gains whole lines: a kill
        // loses at most the line being written, never an earlier one.
        const QByteArray journalNow = bytesOf(dir.filePath("journal.csv"));
        EXPECT_TRUE(journalNow.startsWith(journalBefore)) << "the journal lost lines";
        if (!journalNow.isEmpty()) {
            EXPECT_TRUE(journalNow.startsWith(QByteArray::fromStdString(journal::headerLine())));
            journal::JournalReader reader([](const journal::Entry&) {});
            reader.feed(std::string_view(journalNow.constData(), static_cast<std::size_t>(journalNow.size())));
            reader.finish();
            EXPECT_EQ(reader.counts().skipped, reader.counts().tornLastLine ? 1 : 0)
                << "a line in the journal is not whole";
            EXPECT_GE(reader.counts().entries, journalEntries);
            journalEntries = reader.counts().entries;
        }
        journalBefore = journalNow;

        // A new start finishes a save the kill cut between its two renames
        // (the new score beside the name before it) and reads the pair a
        // game wrote whole, no lower than the last one; it leaves nothing
        // in the folder but the pair, its lock and the journal.
        const std::size_t whole = *found + *found % 2;
        ASSERT_LT(whole, states.size()) << "a new score with no name of its own:" << passed;
        const OnDisk expected = states[whole];
        {
            InDirectory in(dir.path());
            ASSERT_TRUE(in.entered());
            Start start;
            const std::string score = expected.score.left(expected.score.size() - 2).toStdString();
            EXPECT_EQ(start.form.state().recordScore, score);
            EXPECT_GE(textToNumber(start.form.state().recordScore), highest);
            ASSERT_TRUE(readBack.count(expected.name));
            EXPECT_EQ(start.form.state().recordName, readBack[expected.name]);
            EXPECT_EQ(start.tk.form().caption(),
                      "Тивирим. Король игры " + readBack[expected.name] + "-" + score + " очков");
            highest = textToNumber(start.form.state().recordScore);
        }
        EXPECT_EQ((OnDisk{bytesOf(dir.filePath("record.dat")), bytesOf(dir.filePath("name.dat"))}), expected);
        QStringList others = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System
                                                        | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const char* kept : {"record.dat", "name.dat", "record.dat.lock", "journal.csv"})
            others.removeAll(kept);
        EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
        if (!others.isEmpty()) {
            ++strayRuns;
            strays += others;
        }
        disk = expected;
    }

    std::string summary = "killed after:";
    for (const auto& [what, count] : killedAfter)
        summary += " " + what + " " + std::to_string(count) + ";";
    std::printf("%d kills, %d between the two renames of a game, the record rose to %s; %s; runs "
                "that left files behind: %d %s\n",
                runs, betweenTheWrites, disk.score.trimmed().constData(), summary.c_str(), strayRuns,
                strays.join(' ').toStdString().c_str());
    EXPECT_GT(highest, 0) << "no game reached the disk";
    EXPECT_GT(journalEntries, 0) << "no line reached the journal";
}

// ---------------------------------------------------------------------------
// Files the player may not read or write

const uid_t nobody = 65534;


// Runs play in a forked child process; what it saw comes back through a
// pipe, with "status" its exit status. A child that reports "error" fails.
Report runInChild(const std::function<void(Report&)>& play)
{
    int report[2];
    if (pipe(report) != 0)
        return {{"error", "no pipe"}};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return {{"error", "no fork"}};
    if (pid == 0) {
        close(report[0]);
        Report r;
        try {
            play(r);
        } catch (const std::exception& e) {
            r["error"] = e.what();
        }
        std::string text;
        for (const auto& [key, value] : r)
            text += key + "=" + value + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(report[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        _exit(r.count("error") ? 1 : 0);
    }
    close(report[1]);
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = read(report[0], chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Report r;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        const auto eq = l.find('=');
        if (eq != std::string::npos)
            r[l.substr(0, eq)] = l.substr(eq + 1);
    }
    r["status"] = std::to_string(status);
    return r;
}

// Runs play in a child process as the unprivileged player (when the test
// runs as root) with dir as its working directory.
Report runAsPlayer(const QString& dir, const std::function<void(Report&)>& play)
{
    return runInChild([&](Report& r) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                r["error"] = std::string("could not become nobody: ") + std::strerror(errno);
            else if (setuid(0) == 0)
                r["error"] = "could become root again";
        }
        r["euid"] = std::to_string(geteuid());
        if (geteuid() == 0)
            r["error"] = "still root";
        else if (chdir(dir.toLocal8Bit().constData()) != 0)
            r["error"] = std::string("cannot enter the folder: ") + std::strerror(errno);
        if (!r.count("error"))
            play(r);
    });
}

// Which file a path names, and its content's last change: the same after
// a step when the step has not replaced or changed the file.
std::string identity(const char* path)
{
    struct stat st {};
    if (lstat(path, &st) != 0)
        return "gone";
    return std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/"
        + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// A start, a won game with the given score text and the name "Маша", and
// one more game of ten answers played to its end.
void startWinAndPlayOn(Report& r, bool removeAfterStart, const std::string& won)
{
    const std::string scoreBefore = identity("record.dat");
    const std::string nameBefore = identity("name.dat");
    Start start;
    FakeToolkit& tk = start.tk;
    Form1& form = start.form;
    r["start.caption"] = tk.form().caption();
    r["start.score"] = form.state().recordScore;
    r["start.name"] = form.state().recordName;
    r["start.messages"] = std::to_string(tk.messages.size());
    r["start.replaced"] = std::string(identity("record.dat") != scoreBefore ? " record.dat" : "")
        + (identity("name.dat") != nameBefore ? " name.dat" : "");
    if (removeAfterStart)
        r["removed"] = std::remove("record.dat") == 0 && std::remove("name.dat") == 0 ? "yes" : "no";

    tk.answers.push_back("Маша");
    tk.text("txtResult").text_ = won;
    form.NewRecord();
    r["win.questions"] = std::to_string(tk.questions.size());
    r["win.caption"] = tk.form().caption();
    r["win.messages"] = std::to_string(tk.messages.size());
    if (!tk.messages.empty()) {
        r["win.message"] = tk.messages.back().text;
        r["win.style"] = std::to_string(tk.messages.back().style);
        r["win.title"] = tk.messages.back().title;
    }

    const std::size_t before = tk.messages.size();
    tk.scrollTo("hsbDist", 10);
    tk.setClock(0, 0);
    tk.click("cmdStart");
    for (int k = 0; k < 10; ++k)
        tk.clickSquare("h8");
    r["next.result"] = tk.text("txtResult").text();
    r["next.messages"] = std::to_string(tk.messages.size() - before);
    r["next.message"] = tk.messages.size() > before ? tk.messages.back().text : "";
    r["next.questions"] = std::to_string(tk.questions.size());
}

// A record file the player may not read or write is never lost or cut:
// the start replaces no file it could not read, the game goes on, a record
// that cannot be saved is told in a message and leaves the file as it was,
// and files gone since the start are made afresh.
TEST(RecordFileRights, UnreadableUnwritableAndVanishedFiles)
{
    const bool root = geteuid() == 0;
    const QByteArray goodScore("1190\r\n");
    const QByteArray goodName("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const QByteArray newName("\"\xCC\xE0\xF8\xE0\"\r\n");       // "Маша"

    // What the start shows: the record on disk, the score alone (the name
    // could not be read), or the default of a start with no record.
    enum class Shown { Record, ScoreOnly, Default };
    struct Case {
        const char* what;
        bool folderWritable;  // may the player make and rename files in the folder
        mode_t scoreMode;     // record.dat and name.dat, owned by root
        mode_t nameMode;
        bool removeAfterStart;
        Shown start;
        const char* won;  // the score of the won game, above the record the start read
        bool scoreSaved;  // the won game's score and name reach the disk
        bool nameSaved;
    };
    const Case cases[] = {
        {"record.dat unreadable, folder writable", true, 0000, 0644, false, Shown::Default, " 500", false, false},
        {"record.dat unreadable, folder read-only", false, 0000, 0644, false, Shown::Default, " 500", false, false},
        {"record.dat write-only, folder writable", true, 0222, 0644, false, Shown::Default, " 500", false, false},
        {"name.dat write-only, folder writable", true, 0666, 0222, false, Shown::ScoreOnly, " 1500", true, true},
        {"folder read-only, files read-only", false, 0644, 0644, false, Shown::Record, " 1500", false, false},
        {"folder read-only, files writable", false, 0666, 0666, false, Shown::Record, " 1500", true, true},
        {"record.dat read-only, folder writable", true, 0444, 0666, false, Shown::Record, " 1500", false, false},
        {"name.dat read-only, folder writable", true, 0666, 0444, false, Shown::Record, " 1500", false, false},
        {"both files gone after the start", true, 0644, 0644, true, Shown::Record, " 1500", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString score = dir.filePath("record.dat");
        const QString name = dir.filePath("name.dat");
        put(score, goodScore);
        put(name, goodName);
        const QByteArray folder = dir.path().toLocal8Bit();
        // Run as the player, the test owns the files: the rights of others
        // become the owner's too.
        const auto rights = [root](mode_t m) { return root ? m : (m & 07) * 0111; };
        ASSERT_EQ(chmod(score.toLocal8Bit().constData(), rights(c.scoreMode)), 0);
        ASSERT_EQ(chmod(name.toLocal8Bit().constData(), rights(c.nameMode)), 0);
        // The player may enter the folder; as root, the folder is the
        // player's own when the player may write in it.
        if (root) {
            ASSERT_EQ(chmod(folder.constData(), 0755), 0);
            if (c.folderWritable) {
                ASSERT_EQ(chown(folder.constData(), nobody, nobody), 0);
            }
        } else {
            ASSERT_EQ(chmod(folder.constData(), c.folderWritable ? 0755 : 0555), 0);
        }

        const Report r = runAsPlayer(dir.path(), [&](Report& out) {
            startWinAndPlayOn(out, c.removeAfterStart, c.won);
        });
        SCOPED_TRACE("the player saw:" + shown(r));

        // Give the test back its rights over the fixture.
        chmod(folder.constData(), 0755);
        chmod(score.toLocal8Bit().constData(), 0644);
        chmod(name.toLocal8Bit().constData(), 0644);

        ASSERT_EQ(r.count("error"), 0u) << at(r, "error");
        ASSERT_EQ(at(r, "status"), "0");
        if (root) {
            EXPECT_NE(at(r, "euid"), "0");
        }

        EXPECT_EQ(at(r, "start.messages"), "0");
        EXPECT_EQ(at(r, "start.replaced"), "") << "a start replaced a record file it found";
        EXPECT_EQ(at(r, "start.score"), c.start == Shown::Default ? "0" : "1190");
        EXPECT_EQ(at(r, "start.name"), c.start == Shown::Record ? "Игрок" : "");
        EXPECT_EQ(at(r, "start.caption"),
                  c.start == Shown::Record ? "Тивирим. Король игры Игрок-1190 очков" : "Тивирим");
        if (c.removeAfterStart) {
            EXPECT_EQ(at(r, "removed"), "yes");
        }

        EXPECT_EQ(at(r, "win.questions"), "1");
        // A record not saved is no record: the caption stays the start's.
        const bool saved = c.scoreSaved && c.nameSaved;
        EXPECT_EQ(at(r, "win.caption"),
                  saved ? std::string("Тивирим. Король игры Маша-") + c.won + " очков" : at(r, "start.caption"));
        if (saved) {
            EXPECT_EQ(at(r, "win.messages"), "0");
        } else {
            EXPECT_EQ(at(r, "win.messages"), "1");
            EXPECT_EQ(at(r, "win.style"), "48");
            EXPECT_EQ(at(r, "win.title"), "Сообщение");
            EXPECT_NE(at(r, "win.message").find("не удалось сохранить"), std::string::npos);
        }
        const QByteArray newScore = QByteArray(c.won).trimmed() + "\r\n";
        EXPECT_EQ(shown(bytesOf(score)), shown(c.scoreSaved ? newScore : goodScore));
        EXPECT_EQ(shown(bytesOf(name)), shown(c.nameSaved ? newName : goodName));

        // The game goes on: the next game is played to its win. Its score
        // is below the record saved or read, and asks for no name; above a
        // record of 0 that could not be saved, it is a record again, and is
        // told as not saved again.
        EXPECT_EQ(at(r, "next.result"), " 90");
        const bool againARecord = !saved && c.start == Shown::Default;
        EXPECT_EQ(at(r, "next.messages"), againARecord ? "2" : "1");
        EXPECT_EQ(at(r, "next.message"), againARecord ? at(r, "win.message") : "Поздравляем! Вы победили!");
        EXPECT_EQ(at(r, "next.questions"), againARecord ? "2" : "1");

        // No temporary file is left beside the record files and their lock.
        QStringList others = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System
                                                        | QDir::Dirs | QDir::NoDotAndDotDot);
        others.removeAll("record.dat");
        others.removeAll("name.dat");
        others.removeAll("record.dat.lock");
        EXPECT_TRUE(others.isEmpty()) << others.join(' ').toStdString();
    }
}

// The entries of the working folder but the record files and the given
// others, one name after another.
std::string strayFiles(std::initializer_list<const char*> others = {})
{
    QStringList left = QDir(".").entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs
                                           | QDir::NoDotAndDotDot);
    for (const char* name : {"record.dat", "name.dat"})
        left.removeAll(name);
    for (const char* name : others)
        left.removeAll(name);
    return left.join(' ').toStdString();
}

// A folder that takes no new files, with record files the player may
// write: each file is rewritten in place, from its start and then cut to
// its new length, the default files of a start too; a file with a second
// name is never rewritten so.
TEST(RecordFileRights, FolderThatTakesNoNewFiles)
{
    const bool root = geteuid() == 0;
    const QByteArray goodName("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const QByteArray newName("\"\xCC\xE0\xF8\xE0\"\r\n");       // "Маша"
    const struct {
        const char* what;
        QByteArray score, name;
        bool secondName;  // record.dat has a second hard link in the folder
        bool lockedElsewhere;  // another copy holds the lock of record.dat
        const char* startCaption;
        QByteArray scoreAfter, nameAfter;
        const char* message;  // "" for none
    } cases[] = {
        {"a record longer than the new one", "1190\r\n" + QByteArray(40, 'x') + "\r\n", goodName, false, false,
         "Тивирим. Король игры Игрок-1190 очков", "1500\r\n", newName, ""},
        {"an empty record file", "", goodName, false, false, "Тивирим", "1500\r\n", newName, ""},
        {"a record file with a second name", "1190\r\n", goodName, true, false,
         "Тивирим. Король игры Игрок-1190 очков", "1190\r\n", goodName,
         "Рекорд не удалось сохранить: файл рекорда недоступен для записи."},
        // Here the lock is record.dat's own: copies are kept apart all the same.
        {"another copy saving", "1190\r\n", goodName, false, true, "Тивирим. Король игры Игрок-1190 очков",
         "1190\r\n", goodName,
         "Рекорд не удалось сохранить: в этой папке сейчас сохраняет рекорд другая копия игры."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString score = dir.filePath("record.dat");
        const QString name = dir.filePath("name.dat");
        put(score, c.score);
        put(name, c.name);
        if (c.secondName) {
            ASSERT_EQ(::link(score.toLocal8Bit().constData(), dir.filePath("other.dat").toLocal8Bit().constData()), 0);
        }
        ASSERT_EQ(chmod(score.toLocal8Bit().constData(), 0666), 0);
        ASSERT_EQ(chmod(name.toLocal8Bit().constData(), 0666), 0);
        const QByteArray folder = dir.path().toLocal8Bit();
        ASSERT_EQ(chmod(folder.constData(), root ? 0755 : 0555), 0);
        const int other = c.lockedElsewhere ? ::open(score.toLocal8Bit().constData(), O_RDWR) : -1;
        if (c.lockedElsewhere) {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &whole), 0);
        }

        QByteArray scoreAfterStart;
        const Report r = runAsPlayer(dir.path(), [&](Report& out) {
            Start start;
            out["start.caption"] = start.tk.form().caption();
            out["start.score"] = bytesOf("record.dat").toHex().toStdString();
            start.tk.answers.push_back("Маша");
            start.tk.text("txtResult").text_ = " 1500";
            start.form.NewRecord();
            out["win.messages"] = std::to_string(start.tk.messages.size());
            out["win.message"] = start.tk.messages.empty() ? "" : start.tk.messages.back().text;
            out["stray"] = strayFiles({"other.dat"});
        });
        SCOPED_TRACE("the player saw:" + shown(r));
        chmod(folder.constData(), 0755);
        if (other >= 0)
            ::close(other);
        ASSERT_EQ(r.count("error"), 0u) << at(r, "error");
        ASSERT_EQ(at(r, "status"), "0");

        EXPECT_EQ(at(r, "start.caption"), c.startCaption);
        // A start that found no record wrote the default score in place.
        if (c.score.isEmpty()) {
            EXPECT_EQ(at(r, "start.score"), QByteArray("0\r\n").toHex().toStdString());
        }
        EXPECT_EQ(at(r, "win.messages"), *c.message ? "1" : "0");
        EXPECT_EQ(at(r, "win.message"), c.message);
        EXPECT_EQ(shown(bytesOf(score)), shown(c.scoreAfter));
        EXPECT_EQ(shown(bytesOf(name)), shown(c.nameAfter));
        EXPECT_EQ(at(r, "stray"), "");
    }
}

// The working folder of the child: a file system of its own, a few pages
// large, mounted in a mount namespace of the child's own (a user namespace
// too when the test is not run as root). Where it can't be made, "error"
// says why, and where that is only because this user may make no user
// namespace here (only root could then mount one), "skip" says so too.
void enterSmallDisk(Report& r)
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        r["error"] = std::string("no mount namespace: ") + std::strerror(errno);
        if (uid != 0 && (errno == EPERM || errno == EACCES || errno == ENOSPC || errno == EUSERS || errno == EINVAL))
            r["skip"] = "needs root: this user may make no user namespace here (" + r["error"]
                + "), and only root could mount a small disk without one";
        return;
    }
    if (uid != 0) {
        const auto write = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            r["error"] = "no user namespace";
            r["skip"] = "needs root: this user's own id can't be mapped in a user namespace here";
            return;
        }
    }
    char folder[] = "/tmp/tivirim-small-disk-XXXXXX";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || mkdtemp(folder) == nullptr
        || mount("tivirim", folder, "tmpfs", 0, "size=256k,mode=0755") != 0 || chdir(folder) != 0) {
        r["error"] = std::string("no small file system: ") + std::strerror(errno);
        return;
    }
    // The folder itself goes when the child's namespace does; its name on
    // the real disk is removed at once.
    (void)umount2(folder, MNT_DETACH);
    (void)rmdir(folder);
}

// A lock file that this login may not write, left by a copy of the earlier
// version of the game (which made it with its own login's rights, not
// every login's), is made anew when no copy holds it and it is more than
// 5 s old, as that version itself would; a newer one may be in use, and the
// record is told as not saved. The lock made anew is one every login may
// write.
TEST(RecordFileRights, LockFileOfAnotherLogin)
{
    const bool root = geteuid() == 0;
    for (const int ageSeconds : {10, 0}) {
        SCOPED_TRACE(std::to_string(ageSeconds) + " s old");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray folder = dir.path().toLocal8Bit();
        const QString lock = dir.filePath("record.dat.lock");
        put(dir.filePath("record.dat"), "1190\r\n");
        put(dir.filePath("name.dat"), "\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
        put(lock, "4242\ntivirim\nanother-pc\n");
        for (const char* f : {"record.dat", "name.dat"})
            ASSERT_EQ(chmod(dir.filePath(f).toLocal8Bit().constData(), 0666), 0);
        // As root the lock is root's, which the player may not write; as a
        // user, the player's own, which they may not write either.
        ASSERT_EQ(chmod(lock.toLocal8Bit().constData(), root ? 0644 : 0444), 0);
        struct timeval times[2] {};
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= ageSeconds;
        times[1] = times[0];
        ASSERT_EQ(utimes(lock.toLocal8Bit().constData(), times), 0);
        if (root) {
            ASSERT_EQ(chown(folder.constData(), nobody, nobody), 0);
        }
        const Report r = runAsPlayer(dir.path(), [](Report& out) {
            Start start;
            start.tk.answers.push_back("Маша");
            start.tk.text("txtResult").text_ = " 1500";
            start.form.NewRecord();
            out["message"] = start.tk.messages.empty() ? "" : start.tk.messages.back().text;
            struct stat st {};
            out["lock.mode"] = lstat("record.dat.lock", &st) == 0 ? std::to_string(st.st_mode & 0777) : "gone";
        });
        SCOPED_TRACE("the player saw:" + shown(r));
        ASSERT_EQ(r.count("error"), 0u) << at(r, "error");
        ASSERT_EQ(at(r, "status"), "0");
        const bool taken = ageSeconds > 5;
        EXPECT_EQ(at(r, "message"), taken ? "" : "Рекорд не удалось сохранить: файл рекорда недоступен для записи.");
        EXPECT_EQ(at(r, "lock.mode"), std::to_string(taken ? 0666 : root ? 0644 : 0444));
        EXPECT_EQ(bytesOf(dir.filePath("record.dat")), taken ? QByteArray("1500\r\n") : QByteArray("1190\r\n"));
    }
}

// Fills the working folder's disk, then frees the given number of pages.
bool fillDiskBut(int pagesFree)
{
    const long page = sysconf(_SC_PAGESIZE);
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::string chunk(static_cast<std::size_t>(page), 'f');
    off_t size = 0;
    while (::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size()))
        size += page;
    const bool full = errno == ENOSPC;
    const bool freed = ::ftruncate(fd, size - pagesFree * page) == 0;
    ::close(fd);
    return full && freed && size >= pagesFree * page;
}

// A disk that fills while a record is saved replaces neither file, tells
// the player, and leaves no file behind: whichever write meets the full
// disk, that of the new score or of either page of a long name (the lock
// writes nothing). With room for all of them the record is saved. A user
// who may make no user namespace here skips it: it needs root then.
TEST(RecordFileRights, DiskFullAtEachWriteOfASave)
{
    const QByteArray goodScore("1190\r\n");
    const QByteArray goodName("\"\xC8\xE3\xF0\xEE\xEA\"\r\n");  // "Игрок"
    const std::string longName(5000, 'x');                      // two pages on disk
    const struct {
        int pagesFree;
        bool longName;
        bool saved;
    } cases[] = {
        {0, false, false}, {1, false, false}, {2, false, true}, {2, true, false}, {3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pagesFree) + " pages free" + (c.longName ? ", a long name" : ""));
        const Report r = runInChild([&](Report& out) {
            enterSmallDisk(out);
            if (out.count("error"))
                return;
            put("record.dat", goodScore);
            put("name.dat", goodName);
            if (!fillDiskBut(c.pagesFree)) {
                out["error"] = "the disk could not be filled";
                return;
            }
            Start start;
            start.tk.answers.push_back(c.longName ? longName : "Маша");
            start.tk.text("txtResult").text_ = " 1500";
            start.form.NewRecord();
            out["caption"] = start.tk.form().caption();
            out["messages"] = std::to_string(start.tk.messages.size());
            out["message"] = start.tk.messages.empty() ? "" : start.tk.messages.back().text;
            out["score"] = bytesOf("record.dat").toHex().toStdString();
            out["name"] = bytesOf("name.dat").toHex().toStdString();
            out["stray"] = strayFiles({"filler", "record.dat.lock"});
        });
        SCOPED_TRACE("the child saw:" + shown(r));
        if (r.count("skip"))
            GTEST_SKIP() << at(r, "skip");
        ASSERT_EQ(r.count("error"), 0u) << at(r, "error");
        ASSERT_EQ(at(r, "status"), "0");
        const std::string name = c.longName ? longName : "Маша";
        EXPECT_EQ(at(r, "caption"),
                  c.saved ? "Тивирим. Король игры " + name + "- 1500 очков" : "Тивирим. Король игры Игрок-1190 очков");
        EXPECT_EQ(at(r, "messages"), c.saved ? "0" : "1");
        EXPECT_EQ(at(r, "message"), c.saved ? "" : "Рекорд не удалось сохранить: на диске нет места.");
        const QByteArray nameLine = c.longName ? "\"" + QByteArray::fromStdString(longName) + "\"\r\n"
                                               : QByteArray("\"\xCC\xE0\xF8\xE0\"\r\n");
        EXPECT_EQ(at(r, "score"), (c.saved ? QByteArray("1500\r\n") : goodScore).toHex().toStdString());
        EXPECT_EQ(at(r, "name"), (c.saved ? nameLine : goodName).toHex().toStdString());
        EXPECT_EQ(at(r, "stray"), "");
    }
}

// ---------------------------------------------------------------------------
// The journal on disk

namespace journal_file {

const std::string header = journal::headerLine();
const std::string line1 = "a1b2c3d4e5f60718,2026-12-24T10:00:00.000+03:00,click,1,10,0,1,answer,e4,e4,e4,1,900,,,\r\n";
const std::string line2 = "a1b2c3d4e5f60718,2026-12-24T10:00:01.000+03:00,click,1,10,0,1,end,,,,,,exit,0,1\r\n";

// Two lines appended by the game's journal in the working folder, in a
// child that may not take more than five seconds.
void appendTwo(Report& r)
{
    alarm(5);
    qt::QtJournal journal;
    journal.append(line1);
    journal.append(line2);
    r["appended"] = "yes";
}

std::string kindOf(const char* path)
{
    struct stat st {};
    if (lstat(path, &st) != 0)
        return "none";
    return S_ISLNK(st.st_mode) ? "link" : S_ISDIR(st.st_mode) ? "folder" : S_ISFIFO(st.st_mode) ? "pipe" : "file";
}

}  // namespace journal_file

// The journal is made with its header and then only appended to, a line at
// a time; it is never read, so a line that another copy left torn is not
// this copy's to end (its own are, see journal_file_test). A link in its
// place is never followed, a folder or a pipe there is never written, and
// none of them holds up the game.
TEST(JournalFile, AppendedOnlyToARegularFile)
{
    using namespace journal_file;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath("other.txt");
    struct Case {
        const char* what;
        std::function<void()> before;
        std::string after;  // journal.csv's bytes, or its kind
    };
    const Case cases[] = {
        {"no journal yet", [] {}, header + line1 + line2},
        {"a journal with lines", [] { put("journal.csv", QByteArray::fromStdString(header + line2)); },
         header + line2 + line1 + line2},
        {"an emptied journal", [] { put("journal.csv", ""); }, header + line1 + line2},
        {"a torn last line", [] { put("journal.csv", QByteArray::fromStdString(header + "a1,2026-12")); },
         header + "a1,2026-12" + line1 + line2},
        {"a link to a file elsewhere",
         [&] {
             put(target, "kept\n");
             (void)!symlink(target.toLocal8Bit().constData(), "journal.csv");
         },
         "link"},
        {"a dangling link", [&] { (void)!symlink(target.toLocal8Bit().constData(), "journal.csv"); }, "link"},
        {"a folder", [] { (void)!mkdir("journal.csv", 0755); }, "folder"},
        {"a pipe", [] { (void)!mkfifo("journal.csv", 0644); }, "pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile::remove(target);
        const Report r = runInChild([&](Report& out) {
            if (chdir(dir.path().toLocal8Bit().constData()) != 0) {
                out["error"] = "no folder";
                return;
            }
            c.before();
            appendTwo(out);
            out["kind"] = kindOf("journal.csv");
        });
        SCOPED_TRACE("the child saw:" + shown(r));
        ASSERT_EQ(at(r, "status"), "0");
        EXPECT_EQ(at(r, "appended"), "yes");
        if (at(r, "kind") == "file")
            EXPECT_EQ(bytesOf(dir.filePath("journal.csv")).toStdString(), c.after);
        else
            EXPECT_EQ(at(r, "kind"), c.after);
        if (std::string(c.what).find("elsewhere") != std::string::npos)
            EXPECT_EQ(bytesOf(target), QByteArray("kept\n"));
        else
            EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// A journal taken away while the game runs (a teacher collects the
// folder) is made anew, with its header, for the lines after it, within a
// second; the lines already written stay in the one taken.
TEST(JournalFile, TakenAwayWhileTheGameRuns)
{
    using namespace journal_file;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Report r = runInChild([&](Report& out) {
        alarm(5);
        if (chdir(dir.path().toLocal8Bit().constData()) != 0) {
            out["error"] = "no folder";
            return;
        }
        qt::QtJournal journal;
        journal.append(line1);
        out["moved"] = std::rename("journal.csv", "collected.csv") == 0 ? "yes" : "no";
        usleep(1100 * 1000);
        journal.append(line2);
    });
    ASSERT_EQ(at(r, "status"), "0") << shown(r);
    EXPECT_EQ(at(r, "moved"), "yes");
    EXPECT_EQ(bytesOf(dir.filePath("collected.csv")).toStdString(), header + line1);
    EXPECT_EQ(bytesOf(dir.filePath("journal.csv")).toStdString(), header + line2);
}

// A folder the player may not write, or a journal they may not write, takes
// no line and stops nothing. Run as root, the player is the unprivileged
// user; run as a user, the player is that user, the folder's owner, whom
// the modes deny as well.
TEST(JournalFile, Unwritable)
{
    using namespace journal_file;
    {
        SCOPED_TRACE("a folder the player may not write");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
        const Report r = runAsPlayer(dir.path(), appendTwo);
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        EXPECT_EQ(at(r, "appended"), "yes");
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("journal.csv")));
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    }
    {
        SCOPED_TRACE("a journal the player may not write");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
        put(dir.filePath("journal.csv"), QByteArray::fromStdString(header));
        ASSERT_EQ(chmod(dir.filePath("journal.csv").toLocal8Bit().constData(), 0444), 0);
        const Report r = runAsPlayer(dir.path(), appendTwo);
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        EXPECT_EQ(bytesOf(dir.filePath("journal.csv")).toStdString(), header);
    }
    {
        SCOPED_TRACE("a journal the player may write but not read");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
        put(dir.filePath("journal.csv"), QByteArray::fromStdString(header));
        ASSERT_EQ(chmod(dir.filePath("journal.csv").toLocal8Bit().constData(), 0222), 0);
        const Report r = runAsPlayer(dir.path(), appendTwo);
        ASSERT_EQ(at(r, "status"), "0") << shown(r);
        // Readable again, for a test run as that user to look.
        ASSERT_EQ(chmod(dir.filePath("journal.csv").toLocal8Bit().constData(), 0644), 0);
        EXPECT_EQ(bytesOf(dir.filePath("journal.csv")).toStdString(), header + line1 + line2);
    }
}

// A full disk loses the lines that find no room, and once there is room
// again the next line is whole. The small disk is a file system mounted in
// a namespace of the test's own: that needs root, or a user namespace where
// the system lets users have one; elsewhere the test says so and is
// skipped.
TEST(JournalFile, FullDisk)
{
    using namespace journal_file;
    if (geteuid() != 0) {
        const Report tried = runInChild(enterSmallDisk);
        if (tried.count("error"))
            GTEST_SKIP() << "needs root, or a user namespace, to mount a small disk: " << at(tried, "error");
    }
    {
        SCOPED_TRACE("a full disk");
        const Report r = runInChild([&](Report& out) {
            enterSmallDisk(out);
            if (out.count("error"))
                return;
            alarm(5);
            qt::QtJournal journal;
            journal.append(line1);
            // Fill the disk to the last byte: the journal's own last page too.
            if (!fillDiskBut(0)) {
                out["error"] = "the disk could not be filled";
                return;
            }
            const std::string tail = bytesOf("journal.csv").toStdString();
            const int fd = ::open("journal.csv", O_WRONLY | O_APPEND);
            const std::string fill(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) - tail.size() - 10, 'x');
            const bool filled = fd >= 0 && ::write(fd, ("z" + fill).data(), fill.size() + 1) > 0;
            ::close(fd);
            out["filled"] = filled ? "yes" : "no";
            const qsizetype filledSize = bytesOf("journal.csv").size();
            for (int k = 0; k < 3; ++k)
                journal.append(line2);  // 10 bytes of room: the first is cut short
            out["grew"] = std::to_string(bytesOf("journal.csv").size() - filledSize);
            std::remove("filler");
            journal.append(line1);
            out["after"] = bytesOf("journal.csv").mid(static_cast<qsizetype>(tail.size())).toHex().toStdString();
            out["tail"] = QByteArray::fromStdString(tail).toHex().toStdString();
        });
        ASSERT_EQ(r.count("error"), 0u) << at(r, "error");
        ASSERT_EQ(at(r, "status"), "0");
        ASSERT_EQ(at(r, "filled"), "yes");
        const auto unhex = [&](const char* key) { return QByteArray::fromHex(QByteArray::fromStdString(at(r, key))).toStdString(); };
        EXPECT_EQ(unhex("tail"), header + line1);
        const std::string after = unhex("after");
        EXPECT_LE(std::stoi(at(r, "grew")), 10) << "more was written to the full disk than it had room for";
        ASSERT_GE(after.size(), line1.size());
        EXPECT_EQ(after.substr(after.size() - line1.size()), line1);
        // Read back: every line before the torn one, and the one after it, whole.
        std::vector<std::string> read;
        journal::JournalReader reader([&](const journal::Entry& e) { read.push_back(e.time); });
        const std::string all = unhex("tail") + unhex("after");
        reader.feed(all);
        reader.finish();
        EXPECT_EQ(read.size(), 2u) << "a line before the full disk, and the one after it";
        EXPECT_GE(reader.counts().skipped, 1);
        EXPECT_FALSE(reader.counts().tornLastLine);
    }
}

}  // namespace
}  // namespace tivirim::testing
