// What a page counts and what it passes over: weak squares judged with
// their evidence, the period, lines dated ahead of the reader's clock, a
// game's lines read twice, each game kind's figures, the trend, and a
// builder copied while it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "progress/page_builder.h"
#include "progress/period.h"
#include "tests/progress/page_dump.h"

namespace tivirim::progress {
namespace {

using journal::Entry;
using journal::Game;

const std::string classFolder = std::string(PROGRESS_FIXTURES) + "/class";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<Entry> entriesOf(const std::string& bytes)
{
    std::vector<Entry> entries;
    journal::JournalReader reader([&entries](const Entry& e) { entries.push_back(e); });
    reader.feed(bytes);
    reader.finish();
    return entries;
}

// "2026-12-20" and a time of day, at UTC+3.
std::string timeOn(const std::string& date, int hour, int minute = 0, int second = 0, int ms = 0)
{
    return journal::formatTime(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                               std::stoi(date.substr(8, 2)), hour, minute, second, ms, 180);
}

Entry answer(const std::string& id, const std::string& time, Game game, const char* target, bool right,
             std::int64_t ms = 1000)
{
    Entry e;
    e.gameId = id;
    e.time = time;
    e.game = game;
    e.target = target;
    e.answer = e.answerSquare = target;
    if (game == Game::Colour) {
        e.answer = right ? journal::darkAnswer : journal::lightAnswer;
        e.answerSquare.clear();
    }
    e.right = right;
    e.ms = ms;
    return e;
}

Entry endOf(const std::string& id, const std::string& time, Game game, int level, double score)
{
    Entry e;
    e.gameId = id;
    e.time = time;
    e.game = game;
    e.level = level;
    e.event = journal::Event::End;
    e.end = journal::End::Exit;
    e.score = score;
    return e;
}

PlayerPage pageOf(const std::vector<Entry>& entries, const ReadOptions& options = {})
{
    PageBuilder builder("Проба", options);
    for (const Entry& e : entries)
        builder.add(e);
    return builder.finish();
}

void setClick(PlayerPage& page, const char* name, bool turned, std::int64_t answers, std::int64_t wrong)
{
    const Square& s = *squareNamed(name);
    SquareAnswers& cell = (turned ? page.clickTurned : page.clickAsItStands)[std::size_t(turned ? 63 - s.cell : s.cell)];
    cell.answers = answers;
    cell.wrong = wrong;
}

// A square is weak only with at least 3 answers and a lower bound of its
// error rate (Wilson, 90 %) above 0, and weak squares go by that bound:
// no miss is never weak however often asked, one miss of one is too few,
// and 9 of 10 outranks 2 of 3.
TEST(Weakness, JudgedWithItsEvidence)
{
    struct Case {
        std::int64_t answers;
        std::int64_t wrong;
        bool weak;
    };
    const std::vector<Case> cases{
        {407, 0, false}, {1, 1, false}, {2, 2, false}, {3, 2, true}, {10, 9, true}, {3, 1, true}, {407, 1, true},
    };
    for (const Case& c : cases) {
        PlayerPage page;
        setClick(page, "e4", false, c.answers, c.wrong);
        const auto weak = weakSquares(page, 3);
        EXPECT_EQ(weak.size(), c.weak ? 1u : 0u) << c.wrong << " of " << c.answers;
        EXPECT_EQ(wrongLowerBound(c.wrong, c.answers) > 0, c.wrong > 0) << c.wrong << " of " << c.answers;
    }
    EXPECT_NEAR(wrongLowerBound(9, 10), 0.6523, 1e-4);
    EXPECT_NEAR(wrongLowerBound(2, 3), 0.2535, 1e-4);
    EXPECT_EQ(wrongLowerBound(0, 0), 0);
    for (const std::int64_t n : {1, 3, 10, 407, 1000000})
        EXPECT_EQ(wrongLowerBound(0, n), 0) << n;  // exactly, not a rounding above it

    PlayerPage page;
    setClick(page, "d5", false, 3, 2);
    setClick(page, "e4", false, 10, 9);
    setClick(page, "h1", false, 1, 1);
    setClick(page, "a8", false, 407, 0);
    EXPECT_EQ(weakestSquares(page), (std::vector<std::string>{"e4", "d5"}));
    const auto weak = weakSquares(page, 10);
    ASSERT_EQ(weak.size(), 2u);
    EXPECT_EQ(weak[0].answers, 10);
    EXPECT_EQ(weak[0].wrong, 9);
    EXPECT_DOUBLE_EQ(weak[0].lowerBound, wrongLowerBound(9, 10));
    EXPECT_EQ(weakestSquares(page, 1), (std::vector<std::string>{"e4"}));

    // By the name asked, both views together: 1 of 1 as the board stands
    // and 1 of 2 turned make c3 weak with 3 answers.
    PlayerPage views;
    setClick(views, "c3", false, 1, 1);
    setClick(views, "c3", true, 2, 1);
    EXPECT_EQ(weakestSquares(views), (std::vector<std::string>{"c3"}));
    // Equal evidence goes by name.
    setClick(views, "a5", false, 3, 2);
    EXPECT_EQ(weakestSquares(views), (std::vector<std::string>{"a5", "c3"}));

    // 407 right answers over the board: no weak square at all.
    std::vector<Entry> right;
    for (int i = 0; i < 407; ++i)
        right.push_back(answer("00000000000000aa", timeOn("2026-12-20", 10, i / 60, i % 60), Game::Click,
                               squareTable()[std::size_t(i % 64)].normalName.c_str(), true));
    EXPECT_TRUE(weakestSquares(pageOf(right)).empty());
}

// A line whose local date lies outside the period is passed over: not
// counted, not on a map, no day, not the last game. Both ends are
// included; an empty end is open.
TEST(ReadOptions, PeriodPassesOverOtherDates)
{
    std::vector<Entry> entries;
    for (const char* date : {"2026-12-19", "2026-12-20", "2026-12-21"}) {
        const std::string id = std::string("00000000000000") + date[8] + date[9];
        entries.push_back(answer(id, timeOn(date, 10), Game::Click, "e4", false));
        entries.push_back(endOf(id, timeOn(date, 10, 0, 5), Game::Click, 1, 3));
    }
    struct Case {
        Period period;
        std::vector<std::string> days;
    };
    const std::vector<Case> cases{
        {{}, {"2026-12-19", "2026-12-20", "2026-12-21"}},
        {{"2026-12-20", ""}, {"2026-12-20", "2026-12-21"}},
        {{"", "2026-12-20"}, {"2026-12-19", "2026-12-20"}},
        {{"2026-12-20", "2026-12-20"}, {"2026-12-20"}},
        {{"2026-12-22", ""}, {}},
    };
    for (const Case& c : cases) {
        ReadOptions options;
        options.period = c.period;
        const PlayerPage p = pageOf(entries, options);
        const std::string label = c.period.from + ".." + c.period.to;
        std::vector<std::string> days;
        for (const auto& [date, day] : p.days)
            days.push_back(date);
        EXPECT_EQ(days, c.days) << label;
        EXPECT_EQ(p.games, std::int64_t(c.days.size())) << label;
        EXPECT_EQ(p.answers, std::int64_t(c.days.size())) << label;
        EXPECT_EQ(p.clickAsItStands[std::size_t(squareNamed("e4")->cell)].wrong, std::int64_t(c.days.size())) << label;
        EXPECT_EQ(p.lastPlayed, c.days.empty() ? "" : timeOn(c.days.back(), 10, 0, 5)) << label;
        EXPECT_EQ(p.futureLines + p.repeatedLines, 0) << label;
    }
}

// A line more than a day ahead of the reader's clock is set aside and
// counted as such: not counted otherwise, not the last game, no day. A day
// ahead exactly is counted; with no clock given nothing is set aside.
TEST(ReadOptions, LinesAheadOfTheClockAreSetAside)
{
    const std::int64_t now = journal::parseTime(timeOn("2026-12-20", 12))->utcMs;
    const std::vector<Entry> entries{
        answer("0000000000000001", timeOn("2026-12-20", 11), Game::Click, "e4", true),
        endOf("0000000000000001", timeOn("2026-12-20", 11, 0, 1), Game::Click, 1, 5),
        answer("0000000000000002", timeOn("2026-12-21", 12), Game::Click, "d4", true),  // a day ahead
        answer("0000000000000003", timeOn("2026-12-21", 12, 0, 0, 1), Game::Click, "a1", false),
        endOf("0000000000000003", timeOn("2031-12-19", 9), Game::Click, 1, 99),
    };
    ReadOptions options;
    options.nowUtcMs = now;
    const PlayerPage p = pageOf(entries, options);
    EXPECT_EQ(p.futureLines, 2);
    EXPECT_EQ(p.answers, 2);
    EXPECT_EQ(p.games, 2);
    EXPECT_EQ(p.clickAsItStands[std::size_t(squareNamed("a1")->cell)].answers, 0);
    EXPECT_EQ(p.lastPlayed, timeOn("2026-12-21", 12));
    EXPECT_EQ(p.days.count("2031-12-19"), 0u);
    EXPECT_EQ(p.scores.at(Game::Click).at(1).games, 1);
    EXPECT_EQ(p.scores.at(Game::Click).at(1).best, 5);

    const PlayerPage unclocked = pageOf(entries);
    EXPECT_EQ(unclocked.futureLines, 0);
    EXPECT_EQ(unclocked.answers, 3);
    EXPECT_EQ(unclocked.lastPlayed, timeOn("2031-12-19", 9));
}

// A game is counted once: a line of a game whose end line was read is
// skipped and counted as repeated, whatever form its id has.
TEST(Repeated, LinesAfterAGamesEndAreSkipped)
{
    for (const std::string id : {"5e1c0a9d3b7f2e41", "5E1C0A9D3B7F2E41", "g1", ""}) {
        const std::vector<Entry> entries{
            answer(id, timeOn("2026-12-20", 10), Game::Click, "e4", true),
            endOf(id, timeOn("2026-12-20", 10, 0, 2), Game::Click, 1, 5),
            answer(id, timeOn("2026-12-20", 10), Game::Click, "e4", true),
            endOf(id, timeOn("2026-12-20", 10, 0, 2), Game::Click, 1, 5),
            answer("5e1c0a9d3b7f2e42", timeOn("2026-12-20", 11), Game::Click, "e4", false),
        };
        const PlayerPage p = pageOf(entries);
        EXPECT_EQ(p.repeatedLines, 2) << id;
        EXPECT_EQ(p.games, 2) << id;
        EXPECT_EQ(p.answers, 2) << id;
        EXPECT_EQ(p.scores.at(Game::Click).at(1).games, 1) << id;
    }
}

// A journal copied onto itself (cat j j > j2) gives the page of one copy,
// with every line of the copy counted as repeated.
TEST(Repeated, JournalCopiedOntoItself)
{
    const std::string once = fileBytes(classFolder + "/Борис/journal.csv");
    const auto single = entriesOf(once);
    ASSERT_EQ(single.size(), 6u);
    PlayerPage a = pageOf(single);
    const PlayerPage twice = pageOf(entriesOf(once + once));
    EXPECT_EQ(a.repeatedLines, 0);
    EXPECT_EQ(twice.repeatedLines, 6);
    a.repeatedLines = twice.repeatedLines;
    EXPECT_EQ(pageDump(twice), pageDump(a));
}

// Each game kind's answers, right answers and the median time of the
// right answers: the find time in «Нажми на поле», the answer's time in
// «Белое-Чёрное», the time per move in the tour. The day's best score is
// kept by game and level as well.
// The ended games' ids: every id put in is found, through the table's
// growth and its compacting, the id 0 among them; no other id is, ids that
// share their low or their high bits included.
TEST(Repeated, EndedIdsHoldEveryIdAndNoOther)
{
    tivirim::progress::EndedIds ended;
    std::vector<std::uint64_t> in;
    std::uint64_t x = 0x243f6a8885a308d3ULL;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        in.push_back(i % 3 == 0 ? x << 32 : i % 3 == 1 ? x >> 32 : x);
    }
    in.push_back(0);
    for (std::size_t i = 0; i < in.size(); ++i) {
        ended.insert(in[i]);
        ended.insert(in[i]);  // once is enough
        if (i % 5000 == 0)
            ended.compact();
    }
    ended.compact();
    std::size_t found = 0;
    for (const std::uint64_t id : in)
        found += ended.contains(id) ? 1 : 0;
    EXPECT_EQ(found, in.size());
    std::sort(in.begin(), in.end());
    EXPECT_EQ(ended.size(), std::size_t(std::unique(in.begin(), in.end()) - in.begin()));
    std::size_t strays = 0;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        strays += !std::binary_search(in.begin(), in.end(), x | 1) && ended.contains(x | 1) ? 1 : 0;
    }
    EXPECT_EQ(strays, 0u);
    tivirim::progress::EndedIds none;
    EXPECT_FALSE(none.contains(0));
    EXPECT_FALSE(none.contains(42));
}

TEST(Kinds, FiguresOfEachGameAndBestByLevel)
{
    const std::vector<Entry> entries{
        answer("000000000000000a", timeOn("2026-12-20", 10), Game::Click, "e4", true, 1200),
        answer("000000000000000a", timeOn("2026-12-20", 10, 0, 2), Game::Click, "e4", false, 9000),
        answer("000000000000000a", timeOn("2026-12-20", 10, 0, 3), Game::Click, "d5", true, 800),
        endOf("000000000000000a", timeOn("2026-12-20", 10, 0, 4), Game::Click, 1, 30),
        answer("000000000000000b", timeOn("2026-12-20", 11), Game::Colour, "a1", true, 1500),
        answer("000000000000000b", timeOn("2026-12-20", 11, 0, 2), Game::Colour, "h1", false, 100),
        answer("000000000000000b", timeOn("2026-12-20", 11, 0, 3), Game::Colour, "h2", true, 2500),
        endOf("000000000000000b", timeOn("2026-12-20", 11, 0, 4), Game::Colour, 3, 2),
        answer("000000000000000c", timeOn("2026-12-20", 12), Game::Tour, "b1", true, 3000),
        endOf("000000000000000c", timeOn("2026-12-20", 12, 0, 4), Game::Tour, 1, 1),
        answer("000000000000000d", timeOn("2026-12-20", 13), Game::Click, "e4", true, 1000),
        endOf("000000000000000d", timeOn("2026-12-20", 13, 0, 1), Game::Click, 2, 40),
        answer("000000000000000e", timeOn("2026-12-20", 14), Game::Click, "e4", true, 1000),
        endOf("000000000000000e", timeOn("2026-12-20", 14, 0, 1), Game::Click, 1, 20),
    };
    const PlayerPage p = pageOf(entries);
    struct Case {
        Game game;
        std::int64_t answers;
        std::int64_t right;
        std::optional<std::int64_t> median;
    };
    const std::vector<Case> cases{
        {Game::Click, 5, 4, 1000},  // 800 1000 1000 1200; the wrong 9000 is no find
        {Game::Colour, 3, 2, 2000},  // 1500 2500; the wrong 100 is no answer's time
        {Game::Tour, 1, 1, 3000},
    };
    ASSERT_EQ(p.kinds.size(), cases.size());
    for (const Case& c : cases) {
        const KindFigures& k = p.kinds.at(c.game);
        EXPECT_EQ(k.answers, c.answers) << int(c.game);
        EXPECT_EQ(k.right, c.right) << int(c.game);
        EXPECT_EQ(k.medianMs, c.median) << int(c.game);
    }
    EXPECT_EQ(p.kinds.at(Game::Click).medianMs, p.medianFindMs);
    const DayPlay& day = p.days.at("2026-12-20");
    EXPECT_EQ(day.bestScore.at(Game::Click), 40);
    EXPECT_EQ(day.bestByLevel.at(Game::Click), (std::map<int, double>{{1, 30}, {2, 40}}));
    EXPECT_EQ(day.bestByLevel.at(Game::Colour), (std::map<int, double>{{3, 2}}));
    EXPECT_EQ(day.bestByLevel.at(Game::Tour), (std::map<int, double>{{1, 1}}));
}

// A share of right answers is told as a whole percent that never rounds a
// miss away: 100 only when every answer was right, 0 only when none was.
TEST(Kinds, RightPercentNeverHidesAMiss)
{
    struct Case {
        std::int64_t right, answers;
        std::optional<int> percent;
    };
    const std::vector<Case> cases{
        {0, 0, std::nullopt}, {0, 5, 0}, {5, 5, 100}, {199, 200, 99},
        {1, 300, 1}, {1, 8, 13}, {7, 8, 88}, {87, 100, 87},
    };
    for (const Case& c : cases) {
        KindFigures kind;
        kind.right = c.right;
        kind.answers = c.answers;
        EXPECT_EQ(kind.rightPercent(), c.percent) << c.right << " of " << c.answers;
    }
}

// The trend's word: «лучше» or «хуже» only when the share of right answers
// moved by more than 10 points with at least 20 answers on each side; 10
// points exactly is no change (0.8 - 0.7 is more than 0.1 in floating
// point, not in answers).
TEST(Trend, Words)
{
    struct Case {
        std::int64_t recentAnswers, recentRight, earlierAnswers, earlierRight;
        TrendWord word;
    };
    const std::vector<Case> cases{
        {20, 20, 20, 17, TrendWord::Better},
        {20, 17, 20, 20, TrendWord::Worse},
        {20, 20, 20, 18, TrendWord::Same},   // 10 points up
        {20, 18, 20, 20, TrendWord::Same},   // 10 points down
        {20, 16, 20, 14, TrendWord::Same},   // 80 % against 70 %
        {20, 14, 20, 16, TrendWord::Same},
        {100, 81, 100, 70, TrendWord::Better},
        {100, 59, 100, 70, TrendWord::Worse},
        {30, 21, 20, 12, TrendWord::Same},   // 70 % against 60 %
        {19, 19, 20, 0, TrendWord::TooFew},
        {20, 20, 19, 0, TrendWord::TooFew},
        {0, 0, 0, 0, TrendWord::TooFew},
    };
    for (const Case& c : cases) {
        Trend t;
        t.recentAnswers = c.recentAnswers;
        t.recentRight = c.recentRight;
        t.earlierAnswers = c.earlierAnswers;
        t.earlierRight = c.earlierRight;
        EXPECT_EQ(trendWord(t), c.word)
            << c.recentRight << "/" << c.recentAnswers << " against " << c.earlierRight << "/" << c.earlierAnswers;
    }
}

// The trend ends at the earlier of the period's end and today, or with
// neither at the latest day of play; its recent span is the 14 days up to
// that end, the earlier the 14 before, by each answer's local date, all
// three games together.
TEST(Trend, SpansEndAtThePeriodsEndOrToday)
{
    std::vector<Entry> entries;
    int n = 0;
    auto add = [&](const std::string& date, int count, bool right, Game game) {
        for (int i = 0; i < count; ++i, ++n)
            entries.push_back(answer("00000000000000" + std::to_string(10 + n % 80), timeOn(date, 10, n / 60, n % 60),
                                     game, "e4", right));
    };
    add("2026-12-03", 5, true, Game::Click);    // E-27 of 12-30, E-28 of 12-31
    add("2026-12-17", 20, false, Game::Colour);  // E-14 of 12-31
    add("2026-12-18", 19, true, Game::Tour);     // E-13 of 12-31
    add("2026-12-31", 1, true, Game::Click);
    add("2027-01-05", 5, false, Game::Click);
    struct Case {
        std::string to, today;
        std::int64_t recentAnswers, recentRight, earlierAnswers, earlierRight;
        TrendWord word;
    };
    const std::vector<Case> cases{
        {"", "2026-12-31", 20, 20, 20, 0, TrendWord::Better},
        {"2026-12-31", "", 20, 20, 20, 0, TrendWord::Better},
        {"2027-01-10", "2026-12-31", 20, 20, 20, 0, TrendWord::Better},
        {"2026-12-31", "2027-01-10", 20, 20, 20, 0, TrendWord::Better},
        {"", "", 6, 1, 39, 19, TrendWord::TooFew},  // ends 2027-01-05
        {"2026-12-30", "", 39, 19, 5, 5, TrendWord::TooFew},
    };
    for (const Case& c : cases) {
        ReadOptions options;
        options.period.to = c.to;
        options.today = c.today;
        const Trend t = pageOf(entries, options).trend;
        const std::string label = "to " + c.to + " today " + c.today;
        EXPECT_EQ(t.recentAnswers, c.recentAnswers) << label;
        EXPECT_EQ(t.recentRight, c.recentRight) << label;
        EXPECT_EQ(t.earlierAnswers, c.earlierAnswers) << label;
        EXPECT_EQ(t.earlierRight, c.earlierRight) << label;
        EXPECT_EQ(t.word, c.word) << label;
    }
}

// A builder copied while it reads goes on by itself: the copy, fed the
// rest and finished, gives the page of one reading of it all, and so does
// the original fed the rest after the copy (copy and assignment alike).
TEST(PageBuilder, CopyTakenWhileReading)
{
    // Two copies' games interleaved: both are open when the copy is taken.
    const auto entries = entriesOf(fileBytes(classFolder + "/Борис/journal.csv"));
    ASSERT_EQ(entries.size(), 6u);
    const std::string whole = pageDump(pageOf(entries));
    for (const bool assigned : {false, true}) {
        PageBuilder original("Проба");
        for (std::size_t i = 0; i < 3; ++i)
            original.add(entries[i]);
        PageBuilder copy;
        if (assigned)
            copy = original;
        else
            copy = PageBuilder(original);
        PageBuilder snapshot(copy);
        for (std::size_t i = 3; i < entries.size(); ++i)
            copy.add(entries[i]);
        EXPECT_EQ(pageDump(copy.finish()), whole) << assigned;
        for (std::size_t i = 3; i < entries.size(); ++i)
            original.add(entries[i]);
        EXPECT_EQ(pageDump(original.finish()), whole) << assigned;
        // A snapshot finished as it stands counts the games still open.
        EXPECT_EQ(snapshot.finish().games, 2) << assigned;
    }
}

}  // namespace
}  // namespace tivirim::progress
