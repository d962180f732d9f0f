// Two copies of the program playing in one folder, each a copy_child
// process driven line by line: the record files they share.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tivirim::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than any copy takes to answer: a copy that has not answered by
// then has hung.
constexpr std::chrono::seconds hang(20);

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::string shown(const QByteArray& bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

// The names of all that is in the folder, in order, with a blank between.
std::string entries(const QString& dir)
{
    return QDir(dir)
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
}

// copy_child running in a folder: its stdin written a command at a time,
// its stdout read line by line, its stderr kept in a file.
class CopyChild {
public:
    CopyChild(const QString& dir, const QString& errors) : errors_(errors)
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const QByteArray errorFile = errors.toLocal8Bit();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const QByteArray where = dir.toLocal8Bit();
        posix_spawn_file_actions_addchdir_np(&actions, where.constData());
        // The test ignores SIGPIPE; the child gets it back.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        char* argv[] = {const_cast<char*>(COPY_CHILD), nullptr};
        if (posix_spawn(&pid_, COPY_CHILD, &actions, &attributes, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~CopyChild()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitFor();
        }
        if (toChild_ >= 0)
            close(toChild_);
        if (fromChild_ >= 0)
            close(fromChild_);
    }
    CopyChild(const CopyChild&) = delete;
    CopyChild& operator=(const CopyChild&) = delete;

    bool running() const { return pid_ > 0 && fromChild_ >= 0; }

    void send(const std::string& line) { (void)!write(toChild_, (line + "\n").data(), line.size() + 1); }

    // The lines it writes up to the first that waits for the test: "ready",
    // "input", "played", "caption" or "error"; or up to the end of its
    // output. A copy that hangs ends them with "<hung>".
    std::vector<std::string> answer()
    {
        std::vector<std::string> lines;
        const auto until = Clock::now() + hang;
        while (const auto l = line(until)) {
            lines.push_back(*l);
            const std::string word = l->substr(0, l->find(' '));
            if (word == "ready" || word == "input" || word == "played" || word == "caption"
                || word == "error")
                return lines;
        }
        if (!ended_)
            lines.push_back("<hung>");
        return lines;
    }

    // Closes its stdin and waits for its end; its exit status, or -1 when it
    // had to be killed.
    int finish()
    {
        close(toChild_);
        toChild_ = -1;
        const auto until = Clock::now() + hang;
        while (line(until)) {
        }
        if (!ended_)
            kill(pid_, SIGKILL);
        const int status = waitFor();
        return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What it wrote on stderr.
    std::string errors() const { return bytesOf(errors_).toStdString(); }

private:
    // The next line of its output; nothing when the time is up or the
    // output has ended.
    std::optional<std::string> line(Clock::time_point until)
    {
        while (true) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string l = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return l;
            }
            if (ended_)
                return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left < 0)
                return std::nullopt;
            pollfd p{fromChild_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0)
                ended_ = true;
            else
                buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    int waitFor()
    {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    QString errors_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

using Lines = std::vector<std::string>;

const QByteArray defaultScore("0\r\n");
const QByteArray defaultName("\"\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9\"\r\n");  // "НЕИЗВЕСТНЫЙ"
const QByteArray anya("\"\xC0\xED\xFF\"\r\n");                                       // "Аня"

const std::string recordFiles = "name.dat record.dat";

const std::string ready = "ready Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков";
const std::string winMessage = "message Поздравляем! Вы победили!";
const std::string nameBox = "input Ура новому королю игры!!!";
const std::string notSaved =
    "message Рекорд не сохранён: пока вводилось имя, в этой папке записан рекорд выше.";

// One command to copy A (0) or B (1), and all it answers; no command
// starts the copy.
struct Step {
    int copy;
    const char* command;
    Lines answer;
};

// Each copy keeps the higher record in the folder's files: a record saved
// by another copy since this one started, or while this one's name box was
// open, is never replaced by a lower score but taken as this copy's record,
// and no lock file stays behind.
TEST(TwoCopiesInOneFolder, TheHigherRecordStays)
{
    std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        QByteArray score;
        QByteArray name;
    };
    const Case cases[] = {
        {"B started before A saved a higher record, then wins a lower score",
         {{1, nullptr, {ready}},
          {0, nullptr, {ready}},
          {0, "play 10 10", {winMessage, nameBox}},
          {0, "name Аня", {"played Тивирим. Король игры Аня- 90 очков"}},
          {0, "quit", {}},
          {1, "play 1 10", {winMessage, "played Тивирим. Король игры Аня-90 очков"}}},
         "90\r\n", anya},
        {"both name boxes open, the lower score's answered first",
         {{0, nullptr, {ready}},
          {1, nullptr, {ready}},
          {0, "play 6 11", {winMessage, nameBox}},
          {1, "play 2 11", {winMessage, nameBox}},
          {1, "name Боря", {"played Тивирим. Король игры Боря- 20 очков"}},
          {0, "name Аня", {"played Тивирим. Король игры Аня- 60 очков"}}},
         "60\r\n", anya},
        {"both name boxes open, the higher score's answered first",
         {{0, nullptr, {ready}},
          {1, nullptr, {ready}},
          {0, "play 6 11", {winMessage, nameBox}},
          {1, "play 2 11", {winMessage, nameBox}},
          {0, "name Аня", {"played Тивирим. Король игры Аня- 60 очков"}},
          {1, "name Боря", {notSaved, "played Тивирим. Король игры Аня-60 очков"}}},
         "60\r\n", anya},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QTemporaryDir errors;
        ASSERT_TRUE(dir.isValid() && errors.isValid());
        put(dir.filePath("record.dat"), defaultScore);
        put(dir.filePath("name.dat"), defaultName);

        std::unique_ptr<CopyChild> copies[2];
        for (const Step& step : c.steps) {
            const char* name = step.copy == 0 ? "A" : "B";
            SCOPED_TRACE(std::string(name) + ": " + (step.command ? step.command : "start"));
            std::unique_ptr<CopyChild>& copy = copies[step.copy];
            if (!step.command) {
                copy = std::make_unique<CopyChild>(dir.path(), errors.filePath(name));
                ASSERT_TRUE(copy->running());
            } else {
                copy->send(step.command);
            }
            EXPECT_EQ(copy->answer(), step.answer) << copy->errors();
            // Each copy now waits for the test, none is saving: only the
            // two record files are in the folder.
            EXPECT_EQ(entries(dir.path()), recordFiles);
        }
        for (auto& copy : copies)
            EXPECT_EQ(copy->finish(), 0) << copy->errors();

        EXPECT_EQ(shown(bytesOf(dir.filePath("record.dat"))), shown(c.score));
        EXPECT_EQ(shown(bytesOf(dir.filePath("name.dat"))), shown(c.name));
        EXPECT_EQ(entries(dir.path()), recordFiles);
    }
}

}  // namespace
}  // namespace tivirim::testing
