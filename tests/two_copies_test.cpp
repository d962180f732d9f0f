// Two copies of the program playing in one folder, each a copy_child
// process driven line by line: the record files they share.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "journal/journal_reader.h"
#include "tests/child_process.h"

namespace tivirim::testing {
namespace {

// Longer than any copy takes to answer: a copy that has not answered by
// then has hung.
constexpr std::chrono::seconds hang(20);

// The names of all that is in the folder but the journal, in order, with a
// blank between.
std::string entries(const QString& dir)
{
    QStringList names =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("journal.csv"));
    return names.join(' ').toStdString();
}

// The journal both copies wrote to: its header, then whole lines only, and
// one game won for each game played, each game with an id of its own.
void expectJournalOfGames(const QString& file, int games)
{
    const std::string bytes = bytesOf(file).toStdString();
    ASSERT_EQ(bytes.rfind(journal::headerLine(), 0), 0u) << bytes;
    std::set<std::string> ids;
    int won = 0;
    journal::JournalReader reader([&](const journal::Entry& e) {
        ids.insert(e.gameId);
        won += e.event == journal::Event::End && e.end == journal::End::Won;
    });
    reader.feed(bytes);
    reader.finish();
    EXPECT_EQ(reader.counts().skipped, 0) << bytes;
    EXPECT_EQ(won, games);
    EXPECT_EQ(static_cast<int>(ids.size()), games);
}

// copy_child running in a folder: its stdin written a command at a time,
// its stdout read line by line, its stderr kept in a file.
class CopyChild : public ChildProcess {
public:
    CopyChild(const QString& dir, const QString& errors) : ChildProcess({COPY_CHILD}, dir, errors) {}

    void send(const std::string& line) { sendLine(line); }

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
        if (!ended())
            lines.push_back("<hung>");
        return lines;
    }

    // Closes its stdin and waits for its end; its exit status, or -1 when it
    // had to be killed.
    int finish()
    {
        closeInput();
        const auto until = Clock::now() + hang;
        while (line(until)) {
        }
        const int status = ended() ? wait() : killAndWait();
        return ended() && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

using Lines = std::vector<std::string>;

const QByteArray defaultScore("0\r\n");
const QByteArray defaultName("\"\xCD\xC5\xC8\xC7\xC2\xC5\xD1\xD2\xCD\xDB\xC9\"\r\n");  // "НЕИЗВЕСТНЫЙ"
const QByteArray anya("\"\xC0\xED\xFF\"\r\n");                                       // "Аня"

const std::string recordFiles = "name.dat record.dat record.dat.lock";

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
        int games = 0;
        for (const Step& step : c.steps)
            games += step.command && std::string(step.command).rfind("play ", 0) == 0;
        expectJournalOfGames(dir.filePath("journal.csv"), games);
    }
}

}  // namespace
}  // namespace tivirim::testing
