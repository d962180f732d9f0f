// Reading folders that are not what a player's folder should be: every
// case ends in time with what the folder holds told, nothing crashes,
// nothing hangs, and nothing in the folder changes, to the byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/journal.h"
#include "progress/reading.h"
#include "tests/progress/folders.h"

namespace tivirim::progress {
namespace {

using testing::TempFolder;
using testing::snapshot;
using testing::writeFile;
using Report = std::map<std::string, std::string>;

// Serves as both the user id and the group id the child changes to; 65534 is by Linux convention
// the user with no rights of its own.
const uid_t nobody = 65534;

// A wrong answer is given as a1, so a case that wants a mistake must ask for some other square.
// Callers that need an end line start from this entry and overwrite its event and squares.
journal::Entry answerAt(const std::string& id, const std::string& time, const char* target, bool right)
{
    journal::Entry e;
    e.gameId = id;
    e.time = time;
    e.target = target;
    e.answer = e.answerSquare = right ? target : "a1";
    e.right = right;
    e.ms = 1000;
    return e;
}

// The nth game's id, in the form of the game's own.
std::string idOf(int n)
{
    // Sixteen characters and the closing zero: eight fixed zeros, then the number as eight hex
    // digits, so idOf(7) is 0000000000000007 and each int has its own id.
    char id[17];
    std::snprintf(id, sizeof id, "00000000%08x", static_cast<unsigned>(n));
    return id;
}

// Only the id depends on i: different numbers make separate games of one right answer each, while
// the time and square stay the same.
std::string goodLine(int i = 0)
{
    return journal::formatLine(answerAt(idOf(i), "2026-12-24T10:00:00.000+03:00", "e4", true));
}

// The header counts as a line in the report, so each expected "lines" below is one more than the
// lines passed in here.
std::string journalOf(const std::string& lines)
{
    return journal::headerLine() + lines;
}

// What a case reads, run in a child process with a time limit; as the
// unprivileged user where asked.
Report readInChild(const std::string& path, bool asClass, bool asNobody, int limitSeconds)
{
    // The child writes its findings as key=value lines into this pipe and the parent turns them
    // into the Report. A separate process lets the parent kill a reading that hangs, see a crash
    // as an exit status, and keep its own rights when the child gives up root.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {{"error", "no pipe"}};
    // Empties the stdio buffers before the fork, so the child gets no copy of pending test output
    // that could be printed a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return {{"error", "no fork"}};
    if (pid == 0) {
        close(pipeEnds[0]);
        std::ostringstream out;
        bool ok = true;
        // Only root can change user; a run already started without root goes on as it is, since
        // file modes bind it anyway.
        if (asNobody && geteuid() == 0) {
            // The order matters: groups first, then the group id, the user id last, because once
            // the user id is given up the process no longer has the right to change its groups.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                out << "skip=root here can't become an unprivileged user: " << std::strerror(errno) << "\n";
                ok = false;
            } else if (setuid(0) == 0) {
                // Root passes over file modes, so if the child could get it back, the cases about
                // missing rights would prove nothing; this is told as an error and not as a skip.
                out << "error=the unprivileged user could become root again\n";
                ok = false;
            } else if (::access(path.c_str(), F_OK) != 0) {
                // The new user may be stopped by a folder above the one under test. Then every
                // case would look like a missing folder, so the case is skipped.
                out << "skip=the unprivileged user can't reach the test's temporary folder\n";
                ok = false;
            }
        }
        if (ok) {
            out << "kind=" << int(folderKind(path)) << "\n";
            ReadReport report;
            if (asClass) {
                const ClassResult r = readClass(path);
                report = r.report;
                out << "rows=" << r.rows.size() << "\n";
                // The key "row" is written once for each player; the parent joins repeated keys
                // with semicolons in the order they came, so the expected text also fixes the
                // order of the rows.
                for (const ClassRow& row : r.rows)
                    out << "row=" << row.name << "/" << row.games << "/" << int(row.report.state) << "\n";
            } else {
                const PlayerResult r = readPlayer(path, "Петя");
                report = r.report;
                out << "games=" << r.page.games << "\nanswers=" << r.page.answers
                    << "\nlast=" << r.page.lastPlayed << "\n";
            }
            out << "state=" << int(report.state) << "\nfailure=" << int(report.failure)
                << "\nlines=" << report.counts.lines << "\nentries=" << report.counts.entries
                << "\nskipped=" << report.counts.skipped << "\ntorn=" << report.counts.tornLastLine
                << "\nwritable=" << report.folderWritable << "\nbytes=" << report.bytes << "\n";
        }
        const std::string text = out.str();
        (void)!write(pipeEnds[1], text.data(), text.size());
        // Leaves at once, without exit handlers or static destructors: the child is a copy of the
        // test program and must neither return into the test body nor finish the parent's test
        // run.
        _exit(0);
    }
    // The parent must drop its own copy of the write end, or read would never report the end of
    // the data after the child is gone and each case would wait out its limit.
    close(pipeEnds[1]);
    std::string text;
    // A fixed moment on a clock that can't be set back. The time left is worked out anew on every
    // round, so a child that writes a little at a time gets no extension.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    bool timedOut = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // Nothing came in the time left; the next round finds no time remaining and sets timedOut
        // there, so the limit is judged in one place.
        if (ready == 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
        // Zero is the normal end: the child has exited and closed the last write end. An error
        // ends the loop too, and the exit status below still tells how the child fared.
        if (n <= 0)
            break;
        text.append(chunk, std::size_t(n));
    }
    close(pipeEnds[0]);
    // Without the kill, the waitpid below would wait for as long as the stuck reading does.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    // The child is always waited for, so none is left as a zombie; a signal that interrupts the
    // wait only repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Report r;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        const auto eq = l.find('=');
        // Splits at the first '=', so a value may hold more of them. In C++17 the right side of +=
        // is evaluated before the left, so count sees whether the key was there before r[...]
        // creates it: the first row gets no semicolon, the second does.
        if (eq != std::string::npos)
            r[l.substr(0, eq)] += (r.count(l.substr(0, eq)) ? ";" : "") + l.substr(eq + 1);
    }
    // The time limit is looked at first, because a killed child also has a bad status. Otherwise
    // the number shown is the raw wait status, which for a crash holds the signal and is not an
    // exit code.
    if (timedOut)
        r["error"] = "still reading after " + std::to_string(limitSeconds) + " s";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        r["error"] = "the reading ended with status " + std::to_string(status);
    return r;
}

// One folder to build and what reading it must tell. The table fills these by position, so a new
// field belongs at the end with a default, or every row must change.
struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only;
    // the test body also looks for HundredMegabyteJournal by this name.
    std::string name;
    // Makes the folder's content; returns the folder to read in it.
    std::function<std::string(const std::string& dir)> make;
    // Chooses readClass or readPlayer in the child, and with it the keys that exist: rows and row
    // for a class, games, answers and last for a player.
    bool asClass = false;
    bool asNobody = false;
    Report expected;  // the keys that matter
    int limitSeconds = 30;
    // A name in the folder read that must never be opened (a pipe).
    std::string neverOpened{};
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Returns the player's folder, not the journal. Cases that read a whole class ignore the result
// and return the folder above.
std::string playerWith(const std::string& dir, const std::string& journal)
{
    writeFile(dir + "/Петя/journal.csv", journal);
    return dir + "/Петя";
}

// The numbers as text, just as the child prints them, taken from the enumerators so that
// renumbering an enum doesn't break the table. States and kinds are separate enums with similar
// names: a state belongs under "state" or at the end of a row, a kind under "kind".
const std::string readState = std::to_string(int(FolderState::Read));
const std::string noJournal = std::to_string(int(FolderState::NoJournal));
const std::string unreadable = std::to_string(int(FolderState::Unreadable));
const std::string noPlayers = std::to_string(int(FolderState::NoPlayers));
const std::string missing = std::to_string(int(FolderState::Missing));
const std::string player = std::to_string(int(FolderKind::Player));
const std::string classKind = std::to_string(int(FolderKind::Class));
const std::string empty = std::to_string(int(FolderKind::Empty));
const std::string noFolder = std::to_string(int(FolderKind::Missing));
const std::string notAFolderKind = std::to_string(int(FolderKind::NotAFolder));
const std::string notAFolder = std::to_string(int(FolderState::NotAFolder));
std::string failure(ReadFailure f)
{
    return std::to_string(int(f));
}

// Games of 40 answers and an end, written by the journal's own writer, up to
// the bytes asked; returns the lines written.
std::int64_t writeLongJournal(const std::string& path, std::int64_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << journal::headerLine();
    // Bytes are counted here as they are handed to the stream, so the loop need not ask a buffered
    // file for its size.
    std::int64_t written = std::int64_t(journal::headerLine().size());
    std::int64_t lines = 1;
    std::string block;
    // The size is checked only between games, so the last game is always whole and the file ends
    // less than one game past the bytes asked.
    for (int game = 0; written < bytes; ++game) {
        block.clear();
        const std::string id = idOf(game);
        for (int a = 0; a < 40; ++a) {
            // The day stays within 1..28, so every month has it: game 30 falls on 3 July. Answers
            // come at 10:00 to 10:39, before the end line at 10:45; every third one is wrong, 14
            // of the 40.
            const auto e = answerAt(id, journal::formatTime(2026, 1 + game % 12, 1 + game % 28, 10, a, 0, 0, 180),
                                    "c5", a % 3 != 0);
            block += journal::formatLine(e);
        }
        journal::Entry end = answerAt(id, journal::formatTime(2026, 1 + game % 12, 1 + game % 28, 10, 45, 0, 0, 180), "c5", true);
        end.event = journal::Event::End;
        end.target = end.answer = end.answerSquare = "";
        end.score = game % 50;
        block += journal::formatLine(end);
        out << block;
        written += std::int64_t(block.size());
        // Forty answers and the end line; the test divides by the same 41 to get the number of
        // games, so the two must change together.
        lines += 41;
    }
    return lines;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"GarbageLines",
         [](const std::string& dir) {
             // The length is given because the text begins with a zero byte, at which a plain C
             // string would stop. The seven lines are the header, two good ones and four to skip;
             // the quote that is never closed must not swallow the lines after it.
             return playerWith(dir, journalOf(goodLine(1) + std::string("\x00\xff\xfe junk\r\n", 11) + ",,,,,,\r\n"
                                              + "\"never closed,1,2\r\n" + "\r\n" + goodLine(2)));
         },
         false, false,
         {{"kind", player}, {"state", readState}, {"lines", "7"}, {"entries", "2"}, {"skipped", "4"}, {"torn", "0"}, {"answers", "2"}}},
        {"WrongOrMissingColumns",
         [](const std::string& dir) {
             std::string line = goodLine();
             // Takes off the line end, so that a column can be added or cut at the end of an
             // otherwise good line.
             line.resize(line.size() - 2);
             // After the two lines with a wrong number of columns, each line has one thing amiss:
             // an unknown game, a 2 where the others have 0, an unknown event, an empty field in
             // place of 900, an answer with an end's fields filled, a date in another form. With
             // the header and the good line: 1 + 8 + 1 = 10 lines.
             const std::string lines = line + ",extra\r\n"                              // 17 columns
                 + line.substr(0, line.rfind(',')) + "\r\n"                               // 15
                 + "00000000000000a9,2026-12-24T10:00:00.000+03:00,chess,1,20,0,1,answer,e4,e4,e4,1,900,,,\r\n"
                 + "00000000000000a9,2026-12-24T10:00:00.000+03:00,click,1,20,2,1,answer,e4,e4,e4,1,900,,,\r\n"
                 + "00000000000000a9,2026-12-24T10:00:00.000+03:00,click,1,20,0,1,move,e4,e4,e4,1,900,,,\r\n"
                 + "00000000000000a9,2026-12-24T10:00:00.000+03:00,click,1,20,0,1,answer,e4,e4,e4,1,,,,\r\n"
                 + "00000000000000a9,2026-12-24T10:00:00.000+03:00,click,1,20,0,1,answer,e4,e4,e4,1,900,won,3,1\r\n"
                 + "00000000000000a9,24.12.2026 10:00,click,1,20,0,1,answer,e4,e4,e4,1,900,,,\r\n" + goodLine();
             return playerWith(dir, journalOf(lines));
         },
         false, false,
         {{"state", readState}, {"lines", "10"}, {"entries", "1"}, {"skipped", "8"}}},
        {"TornLastLine",
         [](const std::string& dir) {
             const std::string whole = goodLine(1);
             // The second line stops half way with no line end. It counts as a line, as skipped
             // and as torn, which gives 3 lines with only 1 entry.
             return playerWith(dir, journalOf(goodLine(0) + whole.substr(0, whole.size() / 2)));
         },
         false, false,
         {{"state", readState}, {"lines", "3"}, {"entries", "1"}, {"skipped", "1"}, {"torn", "1"}}},
        {"AnotherProgramsCsv",
         [](const std::string& dir) {
             // The file's name alone makes this a player's folder. The first line is not the
             // journal's header, so it is skipped like the other three.
             return playerWith(dir, "Фамилия;Имя;Класс\r\nИванов;Петя;3Б\r\nname,age\nPetya,9\n");
         },
         false, false,
         {{"kind", player}, {"state", readState}, {"lines", "4"}, {"entries", "0"}, {"skipped", "4"}, {"games", "0"}}},
        {"DatesInTheFutureAndGoingBack",
         [](const std::string& dir) {
             std::string lines;
             // All five lines share one id, so they make one game. The latest instant is neither
             // the first line nor the last, which shows that "last" is found by comparing times.
             for (const char* time : {"2026-12-24T10:00:00.000+03:00", "2099-12-31T23:59:59.999+14:00",
                                      "1971-01-01T00:00:00.000-12:00", "2026-02-29T10:00:00.000+03:00",
                                      "2026-12-23T10:00:00.000+03:00"})
                 lines += journal::formatLine(answerAt(idOf(7), time, "b3", true));
             return playerWith(dir, journalOf(lines));
         },
         false, false,
         // 29 February 2026 is no date: that line is skipped.
         {{"state", readState}, {"entries", "4"}, {"skipped", "1"}, {"games", "1"}, {"answers", "4"},
          {"last", "2099-12-31T23:59:59.999+14:00"}}},
        {"OneMegabyteLine",
         [](const std::string& dir) {
             std::string huge(1 << 20, 'x');
             // A comma at every seventh byte makes about 150 thousand fields, so the line is
             // extreme in columns as well as in length, and the good line after it must still be
             // read.
             for (std::size_t i = 0; i < huge.size(); i += 7)
                 huge[i] = ',';
             return playerWith(dir, journalOf(goodLine(1) + huge + "\r\n" + goodLine(2)));
         },
         false, false,
         {{"state", readState}, {"lines", "4"}, {"entries", "2"}, {"skipped", "1"}, {"torn", "0"}}},
        {"HundredMegabyteJournal",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/Петя");
             const std::int64_t lines = writeLongJournal(dir + "/Петя/journal.csv", 100ll << 20);
             // A case can hand back only a folder, so the line count goes into a file beside the
             // player's folder, where the reading doesn't look and the test picks it up.
             writeFile(dir + "/lines", std::to_string(lines));
             return dir + "/Петя";
         },
         false, false,
         // 1 header, then 41 lines a game: ~1.05 M lines.
         {{"state", readState}, {"skipped", "0"}, {"torn", "0"}},
         240},
        {"TenThousandFiles",
         [](const std::string& dir) {
             for (int i = 0; i < 10000; ++i) {
                 const std::string path = dir + "/класс/file" + std::to_string(i) + ".txt";
                 if (i == 0)
                     std::filesystem::create_directories(dir + "/класс");
                 const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                 ::close(fd);
             }
             playerWith(dir + "/класс", journalOf(goodLine()));
             return dir + "/класс";
         },
         true, false,
         {{"kind", classKind}, {"state", readState}, {"rows", "1"}, {"row", "Петя/1/" + readState}, {"entries", "1"}}},
        {"JournalIsALinkLoop",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/Петя");
             // The two links point at each other, so opening either fails with the system's "too
             // many links" error, which must come out as LinkLoop and not as a missing journal.
             std::filesystem::create_symlink("loop", dir + "/Петя/journal.csv");
             std::filesystem::create_symlink("journal.csv", dir + "/Петя/loop");
             return dir + "/Петя";
         },
         false, false,
         {{"kind", player}, {"state", unreadable}, {"failure", failure(ReadFailure::LinkLoop)}, {"lines", "0"}}},
        {"ClassWithLinksBackAndInALoop",
         [](const std::string& dir) {
             playerWith(dir + "/класс", journalOf(goodLine()));
             // The links lead to the class itself, to the folder above it and to themselves. None
             // may become a row, and following them down would never end.
             std::filesystem::create_directory_symlink(".", dir + "/класс/сюда");
             std::filesystem::create_directory_symlink("..", dir + "/класс/наверх");
             std::filesystem::create_symlink("круг", dir + "/класс/круг");
             return dir + "/класс";
         },
         true, false,
         {{"kind", classKind}, {"state", readState}, {"rows", "1"}, {"row", "Петя/1/" + readState}}},
        {"LinkToAJournalElsewhere",
         [](const std::string& dir) {
             writeFile(dir + "/share/journal.csv", journalOf(goodLine()));
             std::filesystem::create_directories(dir + "/Петя");
             // A relative link is resolved from the folder that holds it, hence the step up to
             // reach share.
             std::filesystem::create_symlink("../share/journal.csv", dir + "/Петя/journal.csv");
             return dir + "/Петя";
         },
         false, false,
         {{"state", readState}, {"entries", "1"}}},
        {"PipeNamedJournal",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/Петя");
             ::mkfifo((dir + "/Петя/journal.csv").c_str(), 0644);
             return dir + "/Петя";
         },
         false, false,
         {{"kind", player}, {"state", unreadable}, {"failure", failure(ReadFailure::NotAFile)}, {"bytes", "0"}},
         30, "journal.csv"},
        {"LinkToADevice",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/Петя");
             // This device gives zeros without end, so the type must be judged on what the link
             // leads to, before any byte is read.
             std::filesystem::create_symlink("/dev/zero", dir + "/Петя/journal.csv");
             return dir + "/Петя";
         },
         false, false,
         {{"state", unreadable}, {"failure", failure(ReadFailure::NotAFile)}, {"bytes", "0"}}},
        {"JournalIsAFolder",
         [](const std::string& dir) {
             // A folder bearing the journal's name still marks a player's folder; the good journal
             // inside it is not looked for, hence 0 lines.
             std::filesystem::create_directories(dir + "/Петя/journal.csv");
             writeFile(dir + "/Петя/journal.csv/inside", journalOf(goodLine()));
             return dir + "/Петя";
         },
         false, false,
         {{"kind", player}, {"state", unreadable}, {"failure", failure(ReadFailure::Folder)}, {"lines", "0"}}},
        {"JournalTheUserMayNotRead",
         [](const std::string& dir) {
             // The file must be written before its rights are taken away. The case runs
             // unprivileged because root reads a file whatever its mode.
             const std::string folder = playerWith(dir, journalOf(goodLine()));
             ::chmod((folder + "/journal.csv").c_str(), 0);
             return folder;
         },
         false, true,
         {{"kind", player}, {"state", unreadable}, {"failure", failure(ReadFailure::NoRight)}, {"bytes", "0"}}},
        {"FolderTheUserMayNotWrite",
         [](const std::string& dir) {
             const std::string folder = playerWith(dir, journalOf(goodLine()));
             ::chmod(folder.c_str(), 0555);
             return folder;
         },
         false, true,
         {{"state", readState}, {"entries", "1"}, {"writable", "0"}}},
        {"ClassFolderTheUserMayNotOpen",
         [](const std::string& dir) {
             playerWith(dir + "/класс", journalOf(goodLine()));
             ::chmod((dir + "/класс").c_str(), 0311);  // entered, not listed
             return dir + "/класс";
         },
         true, true,
         {{"kind", noFolder}, {"state", missing}, {"rows", "0"}}},
        {"ClassWhoseOnlyFolderHasNoJournal",
         [](const std::string& dir) {
             // A visible folder with no journal is still a row, with 0 games. The hidden folder
             // and the loose csv file at the top are not, so one row is left.
             std::filesystem::create_directories(dir + "/класс/Фото");
             std::filesystem::create_directories(dir + "/класс/.journal.csv");
             writeFile(dir + "/класс/Фото/journal.txt", "x");
             writeFile(dir + "/класс/список.csv", journalOf(goodLine()));
             return dir + "/класс";
         },
         true, false,
         {{"kind", classKind}, {"state", readState}, {"rows", "1"}, {"row", "Фото/0/" + noJournal}}},
        {"ClassWithNoVisibleFolder",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/класс/.journal.csv");
             std::filesystem::create_directories(dir + "/класс/.Петя");
             // Even a good journal in a hidden folder makes no player: the class counts as empty,
             // unlike the case above, which has one visible folder.
             writeFile(dir + "/класс/.Петя/journal.csv", journalOf(goodLine()));
             writeFile(dir + "/класс/список.csv", journalOf(goodLine()));
             return dir + "/класс";
         },
         true, false,
         {{"kind", empty}, {"state", noPlayers}, {"rows", "0"}}},
        {"PlayerFolderAsAClass",
         [](const std::string& dir) { return playerWith(dir, journalOf(goodLine())); },
         true, false,
         {{"kind", player}, {"state", noPlayers}, {"rows", "0"}}},
        {"RecordFileAtTheTopOfAClass",
         [](const std::string& dir) {
             // With player folders beneath, record files at the top don't turn the class into a
             // player; RecordFilesOnly below has the same file without folders and is one.
             writeFile(dir + "/класс/record.dat", "12\r\n");
             writeFile(dir + "/класс/name.dat", "Учитель\r\n");
             playerWith(dir + "/класс", journalOf(goodLine()));
             std::filesystem::create_directories(dir + "/класс/Аня");
             return dir + "/класс";
         },
         true, false,
         {{"kind", classKind}, {"state", readState}, {"rows", "2"},
          {"row", "Аня/0/" + noJournal + ";Петя/1/" + readState}}},
        {"JournalAtTheTopOfAFolderWithFolders",
         [](const std::string& dir) {
             const std::string folder = playerWith(dir, journalOf(goodLine()));
             // A journal at the top outweighs the subfolder: the folder stays a player and doesn't
             // become a class.
             std::filesystem::create_directories(folder + "/Фото");
             return folder;
         },
         false, false,
         {{"kind", player}, {"state", readState}, {"games", "1"}}},
        {"JournalAtTheTopInAnyForm",
         [](const std::string& dir) {
             std::filesystem::create_directories(dir + "/Петя/Фото");
             // The link leads nowhere. Its name is enough to make the folder a player's, but the
             // state is NoJournal and not Unreadable.
             std::filesystem::create_symlink("нет такого", dir + "/Петя/journal.csv");
             return dir + "/Петя";
         },
         false, false,
         {{"kind", player}, {"state", noJournal}}},
        {"ClassRowsThatCantBeRead",
         [](const std::string& dir) {
             playerWith(dir + "/класс", journalOf(goodLine()));
             // Two rows fail in different ways, one whose journal is a folder and one whose folder
             // can't be entered. Both stay in the table as unreadable, and the class as a whole
             // still counts as read.
             std::filesystem::create_directories(dir + "/класс/Вова/journal.csv");
             writeFile(dir + "/класс/Галя/journal.csv", journalOf(goodLine()));
             ::chmod((dir + "/класс/Галя").c_str(), 0);
             return dir + "/класс";
         },
         true, true,
         {{"kind", classKind}, {"state", readState}, {"rows", "3"},
          {"row", "Вова/0/" + unreadable + ";Галя/0/" + unreadable + ";Петя/1/" + readState}}},
        {"NoSuchFolder",
         [](const std::string& dir) { return dir + "/нет"; },
         false, false,
         {{"kind", noFolder}, {"state", missing}, {"games", "0"}}},
        {"FolderIsAFile",
         [](const std::string& dir) {
             writeFile(dir + "/файл", "x");
             return dir + "/файл";
         },
         true, false,
         {{"kind", notAFolderKind}, {"state", notAFolder}, {"rows", "0"}}},
        {"JournalGivenForAFolder",
         [](const std::string& dir) { return playerWith(dir, journalOf(goodLine())) + "/journal.csv"; },
         false, false,
         {{"kind", notAFolderKind}, {"state", notAFolder}, {"games", "0"}, {"bytes", "0"}}},
        {"RecordFilesOnly",
         [](const std::string& dir) {
             writeFile(dir + "/Петя/record.dat", "12\r\n");
             return dir + "/Петя";
         },
         false, false,
         {{"kind", player}, {"state", noJournal}, {"lines", "0"}}},
        {"EmptyJournal",
         [](const std::string& dir) { return playerWith(dir, ""); },
         false, false,
         {{"state", readState}, {"lines", "0"}, {"torn", "0"}, {"games", "0"}}},
    };
    return table;
}

class BadFolder : public ::testing::TestWithParam<Case> {};

// Each case: read in time, what it holds told, the folder unchanged.
TEST_P(BadFolder, ReadsInTimeAndChangesNothing)
{
    const Case& c = GetParam();
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string folder = c.make(dir.path());
    // Covers the whole temporary folder, not just the one being read, so a change made through a
    // link to somewhere beside it would show too.
    const auto before = snapshot(dir.path());
    int watch = -1;
    if (!c.neverOpened.empty()) {
        // Non-blocking, so that the check after the reading returns at once when no event has
        // come.
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The watch is set after the first snapshot and read before the second, so what it sees
        // comes from the child's reading and not from the test's own look at the folder.
        if (watch < 0 || inotify_add_watch(watch, (folder + "/" + c.neverOpened).c_str(), IN_OPEN) < 0) {
            // A build machine out of inotify watches: all else is checked.
            std::printf("note: no inotify here (%s); %s not watched\n", std::strerror(errno),
                        c.neverOpened.c_str());
            if (watch >= 0)
                close(watch);
            watch = -1;
        }
    }
    const Report got = readInChild(folder, c.asClass, c.asNobody, c.limitSeconds);
    if (watch >= 0) {
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch, events, sizeof events);
        // No event makes read return -1, which passes; a positive count means the pipe was opened.
        // Opening a pipe for reading blocks until someone writes, so the reader has to tell its
        // type without opening it.
        EXPECT_LE(n, 0) << c.neverOpened << " was opened";
        close(watch);
    }
    // The message is evaluated only when the check fails, so at never meets a missing key here.
    ASSERT_FALSE(got.count("error")) << got.at("error");
    // Must come before the comparison: a skipped child has written none of the expected keys.
    if (got.count("skip"))
        GTEST_SKIP() << got.at("skip");
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ(got.count(key) ? got.at(key) : "<none>", value) << key;
    if (c.name == "HundredMegabyteJournal") {
        std::ifstream in(dir.path() + "/lines");
        std::string lines;
        in >> lines;
        EXPECT_EQ(got.at("lines"), lines);
        // All lines but the header are entries, and 41 entries make a game: a journal of 42 lines
        // would hold 41 entries and 1 game.
        EXPECT_EQ(std::stoll(got.at("entries")), std::stoll(lines) - 1);
        EXPECT_EQ(std::stoll(got.at("bytes")), std::filesystem::file_size(folder + "/journal.csv"));
        EXPECT_EQ(std::stoll(got.at("games")), (std::stoll(lines) - 1) / 41);
    }
    EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Reading, BadFolder, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The fixtures are read and left as they were; reading reports how far it
// has come, and stops when asked.
TEST(Reading, ProgressAndCancel)
{
    const std::string classFolder = std::string(PROGRESS_FIXTURES) + "/class";
    const auto before = snapshot(PROGRESS_FIXTURES);
    std::vector<ReadProgress> told;
    // Readings are told through the callback on one growing count: it may never go back, and its
    // last value must equal both the total and the report's bytes.
    const ClassResult all = readClass(classFolder, {}, [&](const ReadProgress& p) { told.push_back(p); });
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().bytesRead, all.report.bytes);
    EXPECT_EQ(told.back().bytesTotal, all.report.bytes);
    for (std::size_t i = 1; i < told.size(); ++i)
        EXPECT_LE(told[i - 1].bytesRead, told[i].bytesRead);
    EXPECT_FALSE(all.report.cancelled);
    // The answer is yes from the very first time it is asked, so not even one player is read and
    // the table comes back empty.
    const ClassResult stopped = readClass(classFolder, {}, {}, [] { return true; });
    EXPECT_TRUE(stopped.report.cancelled);
    EXPECT_TRUE(stopped.rows.empty());
    EXPECT_EQ(snapshot(PROGRESS_FIXTURES), before);
}

// Asked to stop in the middle of a journal, reading stops after the chunk
// it is reading, and says so.
TEST(Reading, StopsInTheMiddleOfAJournal)
{
    TempFolder dir;
    std::string lines;
    // About a million bytes is some fifteen chunks of 64 KiB, so stopping after one is clearly in
    // the middle of the file.
    for (int i = 0; lines.size() < 1000000; ++i)
        lines += goodLine(i);
    const std::string folder = playerWith(dir.path(), journalOf(lines));
    std::int64_t told = 0;
    // The two callbacks work as a pair: the first chunk's report makes told positive, and the next
    // question whether to stop is then answered yes. So exactly one chunk, 65536 bytes, is read
    // and told.
    const PlayerResult r = readPlayer(
        folder, "Петя", {}, [&](const ReadProgress& p) { told = p.bytesRead; }, [&] { return told > 0; });
    EXPECT_TRUE(r.report.cancelled);
    EXPECT_EQ(r.report.bytes, 64 * 1024);
    EXPECT_EQ(told, 64 * 1024);
    EXPECT_NE(reportText(r.report), "");
}

}  // namespace
}  // namespace tivirim::progress
