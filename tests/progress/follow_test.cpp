// A folder followed while it is shown: each update reads only the bytes
// appended since the last, and what it shows is what a fresh reading of
// the folder as it stands would show; and what the banner and a row's note
// say of a folder read.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "journal/journal.h"
#include "progress/page_builder.h"
#include "progress/reading.h"
#include "tests/progress/folders.h"

namespace tivirim::progress {
namespace {

using testing::TempFolder;
using testing::writeFile;

// Lines of games numbered from..to-1, each a few answers and an end, in the
// three games and on several days, written by the journal's own writer.
std::string gameLines(int from, int to)
{
    std::string text;
    for (int g = from; g < to; ++g) {
        char id[17];
        std::snprintf(id, sizeof id, "%016x", 0xa000 + g);
        journal::Entry e;
        e.gameId = id;
        e.game = g % 3 == 0 ? journal::Game::Click : g % 3 == 1 ? journal::Game::Colour : journal::Game::Tour;
        e.level = 1 + g % 4;
        e.distance = 20;
        e.turned = g % 5 == 0;
        static const char* const squares[] = {"e4", "d5", "a1", "h8", "c3", "f6", "b7"};
        const int day = 1 + g % 9;
        for (int a = 0; a < 5; ++a) {
            e.time = journal::formatTime(2026, 11, day, 15, g % 60, a * 7, 100 * a, 180);
            e.target = squares[(g + a) % 7];
            e.right = (g + a) % 4 != 0;
            if (e.game == journal::Game::Colour) {
                e.answer = (g + a) % 2 ? journal::lightAnswer : journal::darkAnswer;
                e.answerSquare.clear();
            } else {
                e.answer = e.answerSquare = e.right ? e.target : "a1";
            }
            e.ms = 700 + 131 * ((g * 5 + a) % 23);
            text += journal::formatLine(e);
        }
        journal::Entry end = e;
        end.event = journal::Event::End;
        end.time = journal::formatTime(2026, 11, day, 15, g % 60, 50, 0, 180);
        end.target = end.answer = end.answerSquare = "";
        end.end = journal::End::Wrong;
        end.score = 3 * g % 17;
        end.path = g % 5;
        text += journal::formatLine(end);
    }
    return text;
}

std::string journalOf(const std::string& lines)
{
    return journal::headerLine() + lines;
}

void append(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A new file put in the journal's place, as a copy would (a new inode).
void replace(const std::string& path, const std::string& bytes)
{
    writeFile(path + ".new", bytes);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

// Everything a page shows, as text: two pages are the same when their
// texts are.
std::string describe(const PlayerPage& p)
{
    std::ostringstream o;
    auto map = [&o](const char* what, const HeatMap& m) {
        o << what << ":";
        for (const SquareAnswers& s : m)
            o << " " << s.answers << "/" << s.wrong << "/" << (s.medianMs ? *s.medianMs : -1);
        o << "\n";
    };
    o << "name " << p.name << "\n";
    map("click", p.clickAsItStands);
    map("turned", p.clickTurned);
    map("colour", p.colour);
    o << "tour";
    for (const std::string& s : p.bestTour)
        o << " " << s;
    o << "\nscores";
    for (const auto& [game, levels] : p.scores)
        for (const auto& [level, s] : levels)
            o << " " << int(game) << ":" << level << "=" << s.games << "," << s.best << "," << s.average;
    o << "\ndays";
    for (const auto& [date, d] : p.days) {
        o << " " << date << "=" << d.games << "," << d.playedMs;
        for (const auto& [game, best] : d.bestScore)
            o << "," << int(game) << ":" << best;
    }
    o << "\ngames " << p.games << " right " << p.rightAnswers << " answers " << p.answers << " find "
      << (p.medianFindMs ? *p.medianFindMs : -1) << " last " << p.lastPlayed << " unplaced " << p.unplaced
      << "\nkinds";
    for (const auto& [game, k] : p.kinds)
        o << " " << int(game) << "=" << k.answers << "," << k.right << "," << (k.medianMs ? *k.medianMs : -1);
    o << "\ntrend " << int(p.trend.word) << " " << p.trend.recentAnswers << "/" << p.trend.recentRight << " "
      << p.trend.earlierAnswers << "/" << p.trend.earlierRight << "\npassed over " << p.repeatedLines << " "
      << p.futureLines << "\n";
    return o.str();
}

std::string describe(const ReadReport& r)
{
    std::ostringstream o;
    o << "state " << int(r.state) << " failure " << int(r.failure) << " lines " << r.counts.lines << " entries "
      << r.counts.entries << " skipped " << r.counts.skipped << " torn " << r.counts.tornLastLine << " writable "
      << r.folderWritable << " bytes " << r.bytes << " cancelled " << r.cancelled << " unwritable "
      << r.unwritableFolders << " unreadable " << r.unreadableJournals << " passed over " << r.repeatedLines
      << " " << r.futureLines << " not played";
    for (const std::string& n : r.notPlayed)
        o << " " << n;
    o << " unreadable";
    for (const std::string& n : r.unreadable)
        o << " " << n;
    return o.str() + "\n";
}

std::string describe(const PlayerResult& r)
{
    return describe(r.page) + describe(r.report);
}

std::string describe(const ClassResult& r)
{
    std::ostringstream o;
    for (const ClassRow& row : r.rows) {
        o << "row " << row.name << " " << row.folder << " " << row.games << " " << row.answers << " "
          << row.rightAnswers << " " << (row.medianFindMs ? *row.medianFindMs : -1) << " " << row.lastPlayed
          << " weak";
        for (const std::string& s : row.weakestSquares)
            o << " " << s;
        o << " " << describe(row.report);
    }
    return o.str() + describe(r.report) + "whole " + describe(r.whole);
}

// A player's journal followed through appends, a torn line finished, a
// shrink, a replacement and its going: after each update the page and the
// report are those of a fresh reading of the file as it stands, and an
// append costs its own bytes alone.
TEST(FolderFollower, PlayerPageEqualsAFreshReadingAfterEachChange)
{
    TempFolder dir;
    const std::string folder = dir.path() + "/Петя";
    const std::string path = folder + "/journal.csv";
    const std::string some = gameLines(0, 6);
    const std::string more = gameLines(6, 14);
    const std::string line = gameLines(14, 15);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::int64_t readBytes;  // what the update may read; -1: the whole file
    };
    const std::vector<Step> steps{
        {"no journal yet", [] {}, 0},
        {"the journal made", [&] { writeFile(path, journalOf(some)); }, -1},
        {"whole lines appended", [&] { append(path, more); }, std::int64_t(more.size())},
        {"half a line", [&] { append(path, line.substr(0, 40)); }, 40},
        {"the line's rest but its line break",
         [&] { append(path, line.substr(40, line.size() - 41)); }, std::int64_t(line.size() - 41)},
        {"the line break", [&] { append(path, "\n"); }, 1},
        {"a game begun, its end not yet", [&] { append(path, gameLines(20, 21).substr(0, 300)); }, 300},
        {"the game's end",
         [&] { append(path, gameLines(20, 21).substr(300)); }, std::int64_t(gameLines(20, 21).size() - 300)},
        {"shrunk in place to fewer games",
         [&] { ASSERT_EQ(::truncate(path.c_str(), 0), 0);
               append(path, journalOf(gameLines(0, 2))); }, -1},
        {"replaced by a longer one", [&] { replace(path, journalOf(gameLines(30, 50))); }, -1},
        {"a line of another program appended", [&] { append(path, "name,age\r\n"); }, 10},
        {"the journal gone", [&] { std::filesystem::remove(path); }, 0},
        {"a new one", [&] { writeFile(path, journalOf(gameLines(3, 4))); }, -1},
    };
    std::filesystem::create_directories(folder);
    FolderFollower follower(folder, FolderFollower::As::Found, "Петя", {});
    for (const Step& step : steps) {
        step.change();
        const std::int64_t before = follower.bytesRead();
        EXPECT_TRUE(follower.update()) << step.what;
        const std::int64_t size = std::filesystem::exists(path) ? std::int64_t(std::filesystem::file_size(path)) : 0;
        EXPECT_EQ(follower.bytesRead() - before, step.readBytes < 0 ? size : step.readBytes) << step.what;
        EXPECT_FALSE(follower.isClass());
        EXPECT_EQ(describe(follower.player()), describe(readPlayer(folder, "Петя"))) << step.what;
    }
}

// A torn last line is told while the bytes end inside it, and no more once
// its rest has come.
TEST(FolderFollower, TornLastLineToldOnlyWhileTorn)
{
    TempFolder dir;
    const std::string folder = dir.path() + "/Петя";
    const std::string line = gameLines(1, 2);
    writeFile(folder + "/journal.csv", journalOf(gameLines(0, 1)) + line.substr(0, 25));
    FolderFollower follower(folder, FolderFollower::As::Player, "", {});
    ASSERT_TRUE(follower.update());
    EXPECT_TRUE(follower.player().report.counts.tornLastLine);
    EXPECT_EQ(follower.player().report.counts.skipped, 1);
    append(folder + "/journal.csv", line.substr(25));
    ASSERT_TRUE(follower.update());
    const ReadReport after = follower.player().report;
    EXPECT_FALSE(after.counts.tornLastLine);
    EXPECT_EQ(after.counts.skipped, 0);
    EXPECT_EQ(after.counts.entries, 12);
    EXPECT_EQ(follower.player().page.name, "Петя");
}

// Nothing changed, nothing read: an update reads no byte and says nothing
// changed, in a player's folder and in a class with a row of each kind.
TEST(FolderFollower, NothingChangedNothingRead)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    writeFile(klass + "/Аня/journal.csv", journalOf(gameLines(0, 4)));
    writeFile(klass + "/Боря/journal.csv", journalOf(gameLines(4, 5)).substr(0, 200));  // torn
    std::filesystem::create_directories(klass + "/Вова");                                // not played
    std::filesystem::create_directories(klass + "/Галя/journal.csv");                    // unreadable
    for (const auto& [folder, as] : {std::pair{klass, FolderFollower::As::Found},
                                     std::pair{klass + "/Аня", FolderFollower::As::Found},
                                     std::pair{klass + "/Боря", FolderFollower::As::Player}}) {
        FolderFollower follower(folder, as, "", {});
        ASSERT_TRUE(follower.update()) << folder;
        const std::int64_t read = follower.bytesRead();
        EXPECT_GT(read, 0) << folder;
        const std::string shown = follower.isClass() ? describe(follower.klass()) : describe(follower.player());
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(follower.update()) << folder;
            EXPECT_EQ(follower.bytesRead(), read) << folder;
        }
        EXPECT_EQ(follower.isClass() ? describe(follower.klass()) : describe(follower.player()), shown);
    }
}

// A class followed: a child's folder that appears is a new row in its place
// by name, one that goes leaves the table and the class's page, appends and
// a replaced journal show; after each update the rows, the report and the
// whole class's page are those of a fresh reading.
TEST(FolderFollower, ClassEqualsAFreshReadingAfterEachChange)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    writeFile(klass + "/Аня/journal.csv", journalOf(gameLines(0, 5)));
    writeFile(klass + "/Вова/journal.csv", journalOf(gameLines(5, 7)));
    std::filesystem::create_directories(klass + "/Галя");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> rows;
        bool changes = true;
    };
    const std::vector<Step> steps{
        {"first reading", [] {}, {"Аня", "Вова", "Галя"}},
        {"a child's folder appears", [&] { std::filesystem::create_directories(klass + "/Боря"); },
         {"Аня", "Боря", "Вова", "Галя"}},
        {"its first journal", [&] { writeFile(klass + "/Боря/journal.csv", journalOf(gameLines(9, 10))); },
         {"Аня", "Боря", "Вова", "Галя"}},
        {"appended to two", [&] { append(klass + "/Аня/journal.csv", gameLines(10, 12));
                                  append(klass + "/Галя/journal.csv", gameLines(12, 13).substr(0, 99)); },
         {"Аня", "Боря", "Вова", "Галя"}},
        {"a journal replaced", [&] { replace(klass + "/Вова/journal.csv", journalOf(gameLines(20, 22))); },
         {"Аня", "Боря", "Вова", "Галя"}},
        {"a folder with a journal goes", [&] { std::filesystem::remove_all(klass + "/Аня"); },
         {"Боря", "Вова", "Галя"}},
        {"a hidden folder and a file", [&] { writeFile(klass + "/.Дима/journal.csv", journalOf(gameLines(0, 1)));
                                             writeFile(klass + "/список.txt", "Аня\n"); },
         {"Боря", "Вова", "Галя"}, false},
    };
    FolderFollower follower(klass, FolderFollower::As::Found, "", {});
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(follower.update(), step.changes) << step.what;
        ASSERT_TRUE(follower.isClass());
        const ClassResult shown = follower.klass();
        std::vector<std::string> names;
        for (const ClassRow& row : shown.rows)
            names.push_back(row.name);
        EXPECT_EQ(names, step.rows) << step.what;
        const ClassResult fresh = readClass(klass);
        EXPECT_EQ(describe(shown), describe(fresh)) << step.what;
        EXPECT_EQ(shown.whole.name, "Весь класс");
        EXPECT_EQ(describe(follower.player().page), describe(fresh.whole)) << step.what;
    }
}

// The whole class's page holds every played player's answers together:
// its games and answers, and each square's answers on each map, are the
// rows' summed.
TEST(FolderFollower, WholeClassHoldsEveryAnswer)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    writeFile(klass + "/Аня/journal.csv", journalOf(gameLines(0, 5)));
    writeFile(klass + "/Вова/journal.csv", journalOf(gameLines(5, 9)));
    writeFile(klass + "/Вика/journal.csv", journalOf(gameLines(20, 33)));
    std::filesystem::create_directories(klass + "/Галя");
    const ClassResult r = readClass(klass);
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.whole.name, "Весь класс");
    std::int64_t games = 0;
    std::int64_t answers = 0;
    std::array<std::int64_t, 64> click{}, clickWrong{}, turned{}, colour{}, colourWrong{};
    for (const ClassRow& row : r.rows) {
        games += row.games;
        const PlayerPage page = readPlayer(row.folder, row.name).page;
        answers += page.answers;
        for (std::size_t c = 0; c < 64; ++c) {
            click[c] += page.clickAsItStands[c].answers;
            clickWrong[c] += page.clickAsItStands[c].wrong;
            turned[c] += page.clickTurned[c].answers;
            colour[c] += page.colour[c].answers;
            colourWrong[c] += page.colour[c].wrong;
        }
    }
    EXPECT_EQ(r.whole.games, games);
    EXPECT_EQ(r.whole.answers, answers);
    EXPECT_GT(answers, 0);
    for (std::size_t c = 0; c < 64; ++c) {
        EXPECT_EQ(r.whole.clickAsItStands[c].answers, click[c]) << c;
        EXPECT_EQ(r.whole.clickAsItStands[c].wrong, clickWrong[c]) << c;
        EXPECT_EQ(r.whole.clickTurned[c].answers, turned[c]) << c;
        EXPECT_EQ(r.whole.colour[c].answers, colour[c]) << c;
        EXPECT_EQ(r.whole.colour[c].wrong, colourWrong[c]) << c;
    }
}

// Stopped in the middle of a journal, an update keeps what was read and
// shows the rows read to their end; the next goes on from there, reading
// no byte twice, and ends as a fresh reading does.
TEST(FolderFollower, StoppedUpdateGoesOnWhereItStopped)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    std::string lines;
    for (int g = 0; lines.size() < 300 * 1024; g += 50)
        lines += gameLines(g, g + 50);
    writeFile(klass + "/Аня/journal.csv", journalOf(gameLines(0, 3)));
    writeFile(klass + "/Боря/journal.csv", journalOf(lines));
    std::filesystem::create_directories(klass + "/Вова");
    const std::int64_t first = std::int64_t(std::filesystem::file_size(klass + "/Аня/journal.csv"));
    const std::int64_t total = first + std::int64_t(std::filesystem::file_size(klass + "/Боря/journal.csv"));
    FolderFollower follower(klass, FolderFollower::As::Class, "", {});
    std::int64_t told = 0;
    EXPECT_TRUE(follower.update([&](const ReadProgress& p) { told = p.bytesRead; }, [&] { return told > first; }));
    const ClassResult stopped = follower.klass();
    EXPECT_TRUE(stopped.report.cancelled);
    EXPECT_GT(follower.bytesRead(), first);
    EXPECT_LT(follower.bytesRead(), total);
    ASSERT_EQ(stopped.rows.size(), 1u);
    EXPECT_EQ(stopped.rows[0].name, "Аня");
    EXPECT_FALSE(stopped.report.counts.tornLastLine);  // stopped, not torn
    EXPECT_NE(reportText(stopped.report), "");
    EXPECT_TRUE(follower.update());
    EXPECT_EQ(follower.bytesRead(), total);
    EXPECT_FALSE(follower.klass().report.cancelled);
    EXPECT_EQ(describe(follower.klass()), describe(readClass(klass)));
}

// A copy of a page's builder goes on on its own: a game open in both ends
// in the copy alone, and the original is as it was.
TEST(FolderFollower, BuilderCopyGoesOnOnItsOwn)
{
    const std::string lines = gameLines(2, 3);
    const std::size_t lastBreak = lines.rfind('\n', lines.size() - 2) + 1;
    PageBuilder builder("Петя");
    journal::JournalReader reader([&builder](const journal::Entry& e) { builder.add(e); });
    reader.feed(lines.substr(0, lastBreak));  // the answers, not the end
    PageBuilder copy(builder);
    const auto end = journal::parseLine(lines.substr(lastBreak, lines.size() - lastBreak - 2));
    ASSERT_TRUE(end);
    copy.add(*end);
    const PlayerPage ended = copy.finish();
    const PlayerPage open = builder.finish();
    EXPECT_EQ(ended.games, 1);
    EXPECT_EQ(open.games, 1);
    EXPECT_EQ(ended.scores.size(), 1u);  // the end was counted in the copy
    EXPECT_TRUE(open.scores.empty());    // and not in the original
}

// The names worth a watch: the folder, each row's folder, and each journal
// there is.
TEST(FolderFollower, WatchedNames)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    writeFile(klass + "/Аня/journal.csv", journalOf(gameLines(0, 1)));
    std::filesystem::create_directories(klass + "/Боря");
    FolderFollower follower(klass, FolderFollower::As::Found, "", {});
    follower.update();
    EXPECT_EQ(follower.watched(), (std::vector<std::string>{klass, klass + "/Аня", klass + "/Аня/journal.csv",
                                                            klass + "/Боря"}));
    FolderFollower one(klass + "/Аня", FolderFollower::As::Found, "", {});
    one.update();
    EXPECT_EQ(one.watched(), (std::vector<std::string>{klass + "/Аня", klass + "/Аня/journal.csv"}));
}

// The banner names the children whose journal could not be read and those
// who have not played yet, ten at most and how many more; lines passed
// over are told with what they likely mean.
TEST(ReportText, NamesAndLinesPassedOver)
{
    auto names = [](int count) {
        std::vector<std::string> n;
        for (int i = 1; i <= count; ++i)
            n.push_back("Ученик " + std::to_string(i));
        return n;
    };
    const std::string ten = "Ученик 1, Ученик 2, Ученик 3, Ученик 4, Ученик 5, Ученик 6, Ученик 7, "
                            "Ученик 8, Ученик 9, Ученик 10";
    struct Case {
        const char* what;
        std::function<void(ReadReport&)> make;
        std::string text;
    };
    const std::vector<Case> cases{
        {"two unreadable",
         [](ReadReport& r) {
             r.unreadableJournals = 2;
             r.unreadable = {"Вова", "Галя"};
         },
         "Журналов игроков, которые не удалось прочитать: 2 (Вова, Галя)."},
        {"unreadable, names not known",
         [](ReadReport& r) { r.unreadableJournals = 5; },
         "Журналов игроков, которые не удалось прочитать: 5."},
        {"two not played", [](ReadReport& r) { r.notPlayed = {"Аня", "Боря"}; }, "Ещё не играли: Аня, Боря."},
        {"ten not played", [&](ReadReport& r) { r.notPlayed = names(10); }, "Ещё не играли: " + ten + "."},
        {"eleven not played", [&](ReadReport& r) { r.notPlayed = names(11); },
         "Ещё не играли: " + ten + " и ещё 1."},
        {"twelve unreadable",
         [&](ReadReport& r) {
             r.unreadableJournals = 12;
             r.unreadable = names(12);
         },
         "Журналов игроков, которые не удалось прочитать: 12 (" + ten + " и ещё 2)."},
        {"repeated lines", [](ReadReport& r) { r.repeatedLines = 41; },
         "Пропущено строк повторённых игр (журнал, видимо, скопирован сам в себя или в него дописана его "
         "же копия): 41."},
        {"future lines", [](ReadReport& r) { r.futureLines = 3; },
         "Отложено строк с датой в будущем: 3 — видимо, часы компьютера были выставлены неверно."},
        {"all together, in order",
         [](ReadReport& r) {
             r.counts.skipped = 1;
             r.repeatedLines = 2;
             r.futureLines = 3;
             r.unreadableJournals = 1;
             r.unreadable = {"Галя"};
             r.notPlayed = {"Аня"};
             r.unwritableFolders = 1;
         },
         "Пропущено строк, которые не удалось прочитать: 1.\n"
         "Пропущено строк повторённых игр (журнал, видимо, скопирован сам в себя или в него дописана его "
         "же копия): 2.\n"
         "Отложено строк с датой в будущем: 3 — видимо, часы компьютера были выставлены неверно.\n"
         "Журналов игроков, которые не удалось прочитать: 1 (Галя).\n"
         "Ещё не играли: Аня.\n"
         "Папок игроков, в которые нельзя записывать (игра не сможет вести в них журнал): 1."},
        {"a file for a folder",
         [](ReadReport& r) {
             r.state = FolderState::NotAFolder;
             r.counts.skipped = 4;
         },
         "Выбран файл, а не папка. Выберите папку, в которой лежит журнал, или папку класса."},
    };
    for (const Case& c : cases) {
        ReadReport r;
        c.make(r);
        EXPECT_EQ(reportText(r), c.text) << c.what;
    }
}

// A row's note says that the child has not played yet, or why the journal
// could not be read; a row read says nothing.
TEST(RowNote, SaysWhyARowIsEmpty)
{
    struct Case {
        FolderState state;
        ReadFailure failure;
        std::string note;
    };
    const std::vector<Case> cases{
        {FolderState::Read, ReadFailure::None, ""},
        {FolderState::NoJournal, ReadFailure::None, "ещё не играл"},
        {FolderState::Unreadable, ReadFailure::NoRight, "журнал не прочитан: нет права читать"},
        {FolderState::Unreadable, ReadFailure::Folder, "журнал не прочитан: на месте журнала папка"},
        {FolderState::Unreadable, ReadFailure::NotAFile, "журнал не прочитан: журнал — не обычный файл"},
        {FolderState::Unreadable, ReadFailure::LinkLoop, "журнал не прочитан: ссылка по кругу"},
        {FolderState::Unreadable, ReadFailure::ReadError, "журнал не прочитан: ошибка чтения"},
    };
    for (const Case& c : cases) {
        ClassRow row;
        row.report.state = c.state;
        row.report.failure = c.failure;
        EXPECT_EQ(rowNote(row), c.note) << int(c.state) << " " << int(c.failure);
    }
    // As a class reading gives them.
    TempFolder dir;
    std::filesystem::create_directories(dir.path() + "/Аня");
    std::filesystem::create_directories(dir.path() + "/Вова/journal.csv");
    writeFile(dir.path() + "/Петя/journal.csv", journalOf(gameLines(0, 1)));
    const ClassResult r = readClass(dir.path());
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(rowNote(r.rows[0]), "ещё не играл");
    EXPECT_EQ(rowNote(r.rows[1]), "журнал не прочитан: на месте журнала папка");
    EXPECT_EQ(rowNote(r.rows[2]), "");
    EXPECT_EQ(r.report.notPlayed, std::vector<std::string>{"Аня"});
    EXPECT_EQ(r.report.unreadable, std::vector<std::string>{"Вова"});
    EXPECT_EQ(reportText(r.report), "Журналов игроков, которые не удалось прочитать: 1 (Вова).\n"
                                    "Ещё не играли: Аня.");
}

}  // namespace
}  // namespace tivirim::progress
