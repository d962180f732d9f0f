// A class read on several threads: each thread reads a run of rows and
// counts it on its own, and what they count is taken together afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "progress/page_builder.h"
#include "progress/reading.h"
#include "folders.h"
#include "page_dump.h"

namespace tivirim::progress {
namespace {

using testing::TempFolder;
using testing::writeFile;

// A player's journal of random play over some weeks: games of all three
// kinds, copies interleaving their games, tours whose runs tie in length,
// games with no end, some lines repeated as a journal copied onto itself,
// odd scores, and a few lines dated far ahead.
std::string playerJournal(std::uint64_t seed, int games)
{
    std::mt19937_64 rng(seed);
    std::string text = journal::headerLine();
    std::string earlier;
    for (int g = 0; g < games; ++g) {
        journal::Entry e;
        char id[17];
        std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(rng() % 4000));  // ids meet across rows
        e.gameId = id;
        e.game = static_cast<journal::Game>(rng() % 3);
        e.level = int(rng() % 11);
        e.distance = 20;
        e.turned = rng() % 2;
        e.labels = rng() % 2;
        const int day = 1 + int(rng() % 40);
        const int year = rng() % 50 == 0 ? 2031 : 2026;
        const Square* knight = &squareTable()[rng() % 64];
        const int answers = 1 + int(rng() % 8);
        std::string game;
        for (int a = 0; a < answers; ++a) {
            e.time = journal::formatTime(year, 1 + day / 28, 1 + day % 28, 10 + int(rng() % 8), int(rng() % 60),
                                         a, int(rng() % 1000), rng() % 3 ? 180 : 0);
            e.right = rng() % 5 != 0;
            e.ms = std::int64_t(rng() % 9000);
            if (e.game == journal::Game::Tour) {
                // Knight's moves of two squares up and one right where they fit.
                const int c = knight->column + 1, r = knight->row + 2;
                const Square* next = c <= 8 && r <= 8 ? &squareAt(c, r) : &squareTable()[rng() % 64];
                e.target = knight->normalName;
                e.answer = e.answerSquare = next->normalName;
                knight = next;
            } else if (e.game == journal::Game::Colour) {
                e.target = squareTable()[rng() % 64].normalName;
                e.answer = rng() % 2 ? journal::lightAnswer : journal::darkAnswer;
                e.answerSquare.clear();
            } else {
                e.target = squareTable()[rng() % 64].normalName;
                e.answer = e.answerSquare = e.right ? e.target : squareTable()[rng() % 64].normalName;
            }
            game += journal::formatLine(e);
        }
        if (rng() % 6) {
            journal::Entry end = e;
            end.event = journal::Event::End;
            end.end = static_cast<journal::End>(rng() % 7);
            end.score = double(rng() % 150);
            end.path = int(rng() % 30);
            game += journal::formatLine(end);
        }
        text += game;
        if (rng() % 9 == 0)
            earlier += game;
    }
    return text + earlier;  // the games copied once more
}

void makeClass(const std::string& folder, int players)
{
    for (int p = 0; p < players; ++p)
        writeFile(folder + "/Ученик " + std::to_string(p + 1) + "/journal.csv",
                  playerJournal(std::uint64_t(p) * 31 + 5, 40 + 37 * (p % 7)));
    std::filesystem::create_directories(folder + "/Новенький");  // no journal yet
}

std::string everything(const ClassResult& r)
{
    std::string rows;
    for (const ClassRow& row : r.rows)
        rows += row.name + ' ' + std::to_string(row.report.repeatedLines) + ' '
                + std::to_string(row.report.futureLines) + ' ' + std::to_string(row.report.counts.entries) + '\n';
    return classTableCsv(r.rows) + rows + pageDump(r.whole) + std::to_string(r.report.bytes);
}

// The class table (as its CSV) and the whole class's page are the same,
// byte for byte, read on one thread and on any number, in any period.
TEST(ParallelReading, SameTableAndPageOnAnyNumberOfThreads)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    makeClass(klass, 23);
    ReadOptions inPeriod;
    inPeriod.period = {"2026-01-10", "2026-02-05"};
    inPeriod.nowUtcMs = journal::parseTime("2026-02-10T00:00:00.000Z")->utcMs;
    inPeriod.today = "2026-02-01";
    for (const ReadOptions& options : {ReadOptions{}, inPeriod}) {
        const std::string one = everything(readClass(klass, options, {}, {}, 1));
        ASSERT_NE(one.find("Ученик 23"), std::string::npos);
        for (const int threads : {2, 4, 15, 64})
            EXPECT_EQ(everything(readClass(klass, options, {}, {}, threads)), one) << threads << " threads";
    }
}

// A followed class read on threads, then its journals grown and read on
// again (on threads, or on one), holds what a fresh reading holds.
TEST(ParallelReading, FollowedClassGoesOnAsAFreshReading)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    makeClass(klass, 9);
    FolderFollower follower(klass, FolderFollower::As::Class, {}, {});
    follower.setThreads(15);
    EXPECT_TRUE(follower.update());
    for (const int threads : {15, 1}) {
        for (int p = 0; p < 9; p += 2) {
            const std::string path = klass + "/Ученик " + std::to_string(p + 1) + "/journal.csv";
            std::ofstream(path, std::ios::app)
                << playerJournal(std::uint64_t(p + threads) + 900, 30).substr(journal::headerLine().size());
        }
        follower.setThreads(threads);
        EXPECT_TRUE(follower.update());
        EXPECT_EQ(everything(follower.klass()), everything(readClass(klass, {}, {}, {}, 1))) << threads;
    }
}

// A class read once (readClass, whose rows are finished as their journals
// are read) says what a followed class says, on one thread and on many:
// the table, the page, every row's report, and of the class which
// journals could not be read, also one that fails part way after it was
// found readable (a link to a file whose reading gives an error), which
// players have not played and which folders the game can't write in.
TEST(ParallelReading, ClassReadOnceSaysWhatAFollowedClassSays)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    makeClass(klass, 6);
    std::filesystem::create_directories(klass + "/Сбойный");
    std::filesystem::create_symlink("/proc/self/mem", klass + "/Сбойный/journal.csv");
    auto said = [](const ClassResult& r) {
        std::string names;
        for (const std::string& name : r.report.unreadable)
            names += name + ';';
        names += '|';
        for (const std::string& name : r.report.notPlayed)
            names += name + ';';
        std::string notes;
        for (const ClassRow& row : r.rows)
            notes += row.name + ':' + rowNote(row) + ';';
        return everything(r) + '\n' + names + '\n' + notes + '\n' + std::to_string(r.report.unreadableJournals) + ' '
            + std::to_string(r.report.unwritableFolders) + ' ' + std::to_string(r.report.counts.lines) + ' '
            + std::to_string(r.report.counts.skipped) + ' ' + std::to_string(r.report.repeatedLines);
    };
    for (const int threads : {1, 15}) {
        FolderFollower follower(klass, FolderFollower::As::Class, {}, {});
        follower.setThreads(threads);
        follower.update();
        const ClassResult once = readClass(klass, {}, {}, {}, threads);
        EXPECT_EQ(said(once), said(follower.klass())) << threads << " threads";
        EXPECT_EQ(once.report.unreadable, std::vector<std::string>{"Сбойный"}) << threads << " threads";
        EXPECT_EQ(once.report.notPlayed, std::vector<std::string>{"Новенький"}) << threads << " threads";
    }
}

// Asked to stop while threads read, every thread stops at its next chunk:
// the reading says it was stopped, has read less than all, and the next
// update reads on to the same result as a reading never stopped.
TEST(ParallelReading, CancelStopsEveryThread)
{
    TempFolder dir;
    const std::string klass = dir.path() + "/класс";
    for (int p = 0; p < 8; ++p)
        writeFile(klass + "/Ученик " + std::to_string(p + 1) + "/journal.csv", playerJournal(std::uint64_t(p), 6000));
    std::int64_t total = 0;
    for (int p = 0; p < 8; ++p)
        total += std::int64_t(std::filesystem::file_size(klass + "/Ученик " + std::to_string(p + 1) + "/journal.csv"));
    ASSERT_GT(total, 8 * 4 * 64 * 1024);  // several chunks a journal
    FolderFollower follower(klass, FolderFollower::As::Class, {}, {});
    follower.setThreads(8);
    std::atomic<int> asked{0};
    std::atomic<std::int64_t> told{0};
    follower.update([&](const ReadProgress& p) { told = p.bytesRead; }, [&] { return ++asked > 12; });
    const ClassResult stopped = follower.klass();
    EXPECT_TRUE(stopped.report.cancelled);
    EXPECT_LT(follower.bytesRead(), total);
    // Each thread reads at most one chunk after being told to stop.
    EXPECT_LE(follower.bytesRead(), std::int64_t(12 + 8) * 64 * 1024);
    EXPECT_EQ(told.load(), follower.bytesRead());
    EXPECT_TRUE(follower.update());
    EXPECT_FALSE(follower.klass().report.cancelled);
    EXPECT_EQ(follower.bytesRead(), total);
    EXPECT_EQ(everything(follower.klass()), everything(readClass(klass, {}, {}, {}, 1)));
}

// Two class pages told by rows, taken together, are the page of one told
// by all those rows: counts, medians, days, scores, the longest tour (of
// equal ones the same, whichever row came first) and the latest time (of
// one instant written in two time zones the same, whichever came first).
TEST(ParallelReading, MergedClassPagesAreThePageOfAllTheirRows)
{
    const std::string latest = ",click,1,20,0,1,answer,e4,e4,e4,1,900,,,\r\n";
    const std::string first = playerJournal(1, 300) + "00000000000000aa,2040-01-01T09:00:00.000Z" + latest;
    const std::string second = playerJournal(2, 300) + "00000000000000bb,2040-01-01T12:00:00.000+03:00" + latest;
    auto rowsInto = [](const std::string& journal, PageBuilder& page) {
        PageBuilder row("ряд", {}, PageBuilder::Detail::Row);
        row.tellClass(&page);
        journal::JournalReader reader([&row](const journal::LineView& v) { row.add(v); });
        reader.feed(journal);
        reader.finish();
        row.endOpenGames();
    };
    PageBuilder all("Весь класс"), a("Весь класс"), b("Весь класс");
    rowsInto(first, all);
    rowsInto(second, all);
    rowsInto(first, a);
    rowsInto(second, b);
    PageBuilder backwards("Весь класс");
    rowsInto(second, backwards);
    rowsInto(first, backwards);
    const std::string page = pageDump(all.finish());
    EXPECT_EQ(pageDump(backwards.finish()), page);
    PageBuilder forwards(a);
    forwards.merge(b);
    EXPECT_EQ(pageDump(forwards.finish()), page);
    b.merge(a);
    EXPECT_EQ(pageDump(b.finish()), page);
}

}  // namespace
}  // namespace tivirim::progress
