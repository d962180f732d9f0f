// One player's page from a small journal whose every answer is known: the
// heat maps put each square at its place on the screen, the medians, the
// tour's best run, the scores by day and level, the time played.
#include <gtest/gtest.h>

#include <string>

#include "grid/square_table.h"
#include "journal/journal.h"
#include "progress/page_builder.h"
#include "progress/reading.h"
#include "progress/time_median.h"

namespace tivirim::progress {
namespace {

const std::string classFolder = std::string(PROGRESS_FIXTURES) + "/class";

Cell cellOf(const char* name)
{
    return squareNamed(name)->cell;
}

// «Нажми на поле» on the board as it stands: a square is drawn where its
// button is, with its share of wrong answers and the median of its right
// answers; squares never asked stay empty.
TEST(PlayerPage, BoardAsItStandsBySquareAsked)
{
    const PlayerResult r = readPlayer(classFolder + "/Аня", "Аня");
    ASSERT_EQ(r.report.state, FolderState::Read);
    const HeatMap& map = r.page.clickAsItStands;
    const SquareAnswers& e4 = map[std::size_t(cellOf("e4"))];
    EXPECT_EQ(e4.answers, 3);
    EXPECT_EQ(e4.wrong, 1);
    EXPECT_DOUBLE_EQ(e4.wrongShare(), 1.0 / 3.0);
    EXPECT_EQ(e4.medianMs, 1500);  // right in 1200 and 1800; the wrong 2500 is no find
    const SquareAnswers& d5 = map[std::size_t(cellOf("d5"))];
    EXPECT_EQ(d5.answers, 1);
    EXPECT_EQ(d5.wrong, 0);
    EXPECT_EQ(d5.medianMs, 800);
    // The wrong answer d4 was clicked, not asked: it is not d4's mistake.
    EXPECT_EQ(map[std::size_t(cellOf("d4"))].answers, 0);
    int asked = 0;
    for (const SquareAnswers& s : map)
        asked += s.answers > 0;
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(r.page.unplaced, 0);
}

// On the turned board the square asked is drawn where the button that
// bears its name under the turn sits: a1 at the top right, h8's place.
TEST(PlayerPage, TurnedBoardDrawsASquareWhereItsButtonIs)
{
    const PlayerResult anya = readPlayer(classFolder + "/Аня", "Аня");
    const HeatMap& turned = anya.page.clickTurned;
    EXPECT_EQ(squareAt(8, 8).rotatedName, "a1");
    const SquareAnswers& a1 = turned[std::size_t(cellOf("h8"))];
    EXPECT_EQ(a1.answers, 2);
    EXPECT_EQ(a1.wrong, 1);
    EXPECT_EQ(a1.medianMs, 3000);
    EXPECT_EQ(turned[std::size_t(cellOf("a1"))].answers, 0);
    // Each answer's clicked button (answer_square) is where the map puts it.
    const PlayerResult boris = readPlayer(classFolder + "/Борис", "Борис");
    EXPECT_EQ(boris.page.clickTurned[std::size_t(cellOf("f6"))].answers, 1);  // c3 asked
    EXPECT_EQ(boris.page.clickTurned[std::size_t(cellOf("a1"))].medianMs, 700);  // h8 asked
    EXPECT_EQ(boris.page.clickAsItStands[std::size_t(cellOf("c3"))].answers, 2);
    EXPECT_EQ(boris.page.medianFindMs, 900);
}

// «Белое-Чёрное» counts by the square named; the tour's best path is the
// longest run of right moves, its start square first; a wrong move ends a
// run and the next starts where the knight stands.
TEST(PlayerPage, ColourMistakesAndTheToursBestRun)
{
    const PlayerResult r = readPlayer(classFolder + "/Аня", "Аня");
    const SquareAnswers& a1 = r.page.colour[std::size_t(cellOf("a1"))];
    const SquareAnswers& h1 = r.page.colour[std::size_t(cellOf("h1"))];
    EXPECT_EQ(a1.answers, 1);
    EXPECT_EQ(a1.wrong, 0);
    EXPECT_EQ(a1.medianMs, 1500);
    EXPECT_EQ(h1.answers, 1);
    EXPECT_EQ(h1.wrong, 1);
    EXPECT_FALSE(h1.medianMs);
    EXPECT_EQ(r.page.bestTour, (std::vector<std::string>{"e4", "f6", "g8", "h6"}));
}

// Games, answers, scores per game and level, the best of each day and the
// time from each game's first line to its end; a game killed before its
// end line (the tour here) counts with its answers and no score.
TEST(PlayerPage, GamesScoresAndDays)
{
    const PlayerResult r = readPlayer(classFolder + "/Аня", "Аня");
    const PlayerPage& p = r.page;
    EXPECT_EQ(p.games, 4);
    EXPECT_EQ(p.answers, 14);
    EXPECT_EQ(p.rightAnswers, 10);
    EXPECT_EQ(p.medianFindMs, 1500);  // 800 1200 1800 3000
    using journal::Game;
    ASSERT_EQ(p.scores.size(), 2u);
    EXPECT_EQ(p.scores.at(Game::Click).at(1).best, 30);
    EXPECT_EQ(p.scores.at(Game::Click).at(2).games, 1);
    EXPECT_EQ(p.scores.at(Game::Colour).at(3).average, 1);
    EXPECT_FALSE(p.scores.count(Game::Tour));
    ASSERT_EQ(p.days.size(), 2u);
    const DayPlay& first = p.days.at("2026-12-20");
    EXPECT_EQ(first.games, 1);
    EXPECT_EQ(first.playedMs, 9000);
    EXPECT_EQ(first.bestScore.at(Game::Click), 30);
    const DayPlay& second = p.days.at("2026-12-21");
    EXPECT_EQ(second.games, 3);
    EXPECT_EQ(second.playedMs, 5500 + 10000 + 2200);
    EXPECT_EQ(second.bestScore.at(Game::Click), 5);
    EXPECT_EQ(second.bestScore.at(Game::Colour), 1);
    EXPECT_EQ(p.lastPlayed, "2026-12-21T09:20:03.200+03:00");
}

// Two copies' games interleaved, a clock that went back and another UTC
// offset: each game is its own, the last time is the latest instant (not the
// last line, nor the greatest text), the average of the level is the mean.
TEST(PlayerPage, InterleavedGamesAndTimesOutOfOrder)
{
    const PlayerResult r = readPlayer(classFolder + "/Борис", "Борис");
    const PlayerPage& p = r.page;
    EXPECT_EQ(p.games, 2);
    EXPECT_EQ(p.answers, 4);
    EXPECT_EQ(p.rightAnswers, 3);
    EXPECT_EQ(p.lastPlayed, "2026-12-22T08:00:02.000+00:00");
    const LevelScores& level = p.scores.at(journal::Game::Click).at(5);
    EXPECT_EQ(level.games, 2);
    EXPECT_EQ(level.best, 12);
    EXPECT_EQ(level.average, 10);
    // 07:59:59 (its end, written after a clock was set back) to 08:00:02,
    // and 10:30:00 to 10:30:03.
    EXPECT_EQ(p.days.at("2026-12-22").playedMs, 6000);
}

// The median of many times, past those kept exactly: within 10 ms of the
// exact one under 20 s, never outside the times seen, and memory of fixed
// size whatever the count.
TEST(TimeMedian, ExactAtFirstThenWithinItsPrecision)
{
    struct Case {
        std::vector<std::int64_t> times;
        std::int64_t exact;
        std::int64_t within;
    };
    std::vector<std::int64_t> many;
    for (int i = 0; i < 1001; ++i)
        many.push_back(1000 + i * 7);  // 1000 .. 8000, median 4500
    std::vector<std::int64_t> slow(101, 0);
    for (int i = 0; i < 101; ++i)
        slow[std::size_t(i)] = 30000 + i * 100;  // median 35000
    std::vector<std::int64_t> same(500, 1234);
    const std::vector<Case> cases{
        {{5}, 5, 0},
        {{10, 30}, 20, 0},
        {{7, 3, 9, 1}, 5, 0},
        {many, 4500, 10},
        {slow, 35000, 14142},
        {same, 1234, 0},  // never outside the times seen
        {{-5, 40}, 20, 0},  // a negative time counts as 0
    };
    for (const Case& c : cases) {
        TimeMedian m;
        for (const std::int64_t t : c.times)
            m.add(t);
        ASSERT_TRUE(m.median());
        EXPECT_LE(std::abs(*m.median() - c.exact), c.within) << c.times.size() << " times";
    }
    EXPECT_FALSE(TimeMedian().median());
}

// A median holds whatever the counts of its buckets, past what 16 bits
// count, and medians taken together (in halves, one by one, or as they
// were added) give the median of all their times.
TEST(TimeMedian, LargeCountsAndMergesKeepTheMedian)
{
    struct Part {
        std::int64_t ms;
        int count;
    };
    struct Case {
        std::vector<std::vector<Part>> medians;  // each merged into the first, in turn
        std::int64_t median;
    };
    const std::vector<Case> cases{
        {{{{1000, 70000}, {5000, 60000}}}, 1010},              // one bucket past 65535
        {{{{1000, 40000}}, {{1000, 40000}}, {{5000, 60000}}}, 1010},
        {{{{5000, 60000}}, {{1000, 70000}}}, 1010},
        {{{{100, 3}}, {{300, 3}}, {{200, 1}}}, 200},           // exact: seven times
        {{{{100, 10}}, {{300, 10}}}, 205},                     // past the exact ones: 110 and 300
        {{{{100, 3}}, {}, {{300, 4}}}, 300},
    };
    for (const Case& c : cases) {
        TimeMedian all;
        std::vector<TimeMedian> parts;
        for (const auto& part : c.medians) {
            TimeMedian m;
            for (const Part& p : part)
                for (int i = 0; i < p.count; ++i) {
                    m.add(p.ms);
                    all.add(p.ms);
                }
            parts.push_back(m);
        }
        TimeMedian merged = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i)
            merged.merge(parts[i]);
        EXPECT_EQ(all.median(), c.median);
        EXPECT_EQ(merged.median(), c.median);
        EXPECT_EQ(merged.count(), all.count());
    }
}

// Open games are held up to a cap: a journal of games whose end never came
// counts every game and every answer, and the cap ends the oldest first.
TEST(PageBuilder, GamesWithNoEndAreCountedAndBounded)
{
    PageBuilder builder("Петя");
    const std::size_t gameCount = PageBuilder::maxOpenGames + 100;
    for (std::size_t i = 0; i < gameCount; ++i) {
        journal::Entry e;
        e.gameId = "g" + std::to_string(i);
        e.time = "2026-12-24T10:00:00.000+03:00";
        e.target = e.answer = e.answerSquare = "b2";
        e.right = true;
        e.ms = 500;
        builder.add(e);
    }
    // One of the first games, ended after the cap took it as killed, counts
    // a second time: the one game that cap can lose.
    journal::Entry end;
    end.gameId = "g0";
    end.time = "2026-12-24T10:00:05.000+03:00";
    end.event = journal::Event::End;
    end.end = journal::End::Closed;
    end.score = 3;
    builder.add(end);
    const PlayerPage p = builder.finish();
    EXPECT_EQ(p.games, std::int64_t(gameCount) + 1);
    EXPECT_EQ(p.answers, std::int64_t(gameCount));
    EXPECT_EQ(p.clickAsItStands[std::size_t(cellOf("b2"))].answers, std::int64_t(gameCount));
    EXPECT_EQ(p.days.at("2026-12-24").games, std::int64_t(gameCount) + 1);
}

// A run of the tour goes on only from where its last move left the knight:
// a line lost between two moves (skipped as unreadable) ends the run.
TEST(PageBuilder, TourRunBrokenByALostLine)
{
    PageBuilder builder;
    auto move = [&builder](const char* from, const char* to, int second) {
        journal::Entry e;
        e.gameId = "tour";
        e.game = journal::Game::Tour;
        e.time = journal::formatTime(2026, 12, 24, 10, 0, second, 0, 180);
        e.target = from;
        e.answer = e.answerSquare = to;
        e.right = true;
        builder.add(e);
    };
    move("b1", "c3", 1);
    // c3 to e4 lost
    move("e4", "f6", 3);
    move("f6", "g8", 4);
    EXPECT_EQ(builder.finish().bestTour, (std::vector<std::string>{"e4", "f6", "g8"}));
}

// A clock set between a game's lines makes no time played: a game spans
// at most a few hours. A level the game has not (it has 1..10, a damaged
// line may say 900) keeps out of the table of levels, its game counted.
TEST(PageBuilder, ClockJumpsAndLevelsThatAreNone)
{
    PageBuilder builder;
    auto line = [&builder](const char* id, int year, int hour, int level, bool end) {
        journal::Entry e;
        e.gameId = id;
        e.level = level;
        e.time = journal::formatTime(year, 12, 24, hour, 0, 0, 0, 180);
        e.target = e.answer = e.answerSquare = "c2";
        e.right = true;
        if (end) {
            e.event = journal::Event::End;
            e.score = 7;
        }
        builder.add(e);
    };
    line("jump", 2026, 10, 1, false);
    line("jump", 2099, 10, 1, true);
    line("hours", 2026, 11, 900, false);
    line("hours", 2026, 13, 900, true);
    const PlayerPage p = builder.finish();
    EXPECT_EQ(p.games, 2);
    EXPECT_EQ(p.days.at("2026-12-24").playedMs, 2 * 3600 * 1000);
    EXPECT_EQ(p.scores.at(journal::Game::Click).size(), 1u);
    EXPECT_EQ(p.scores.at(journal::Game::Click).at(1).games, 1);
    EXPECT_EQ(p.days.at("2026-12-24").bestScore.at(journal::Game::Click), 7);
}

// An answer whose square is no square of the board counts as an answer
// and is drawn nowhere.
TEST(PageBuilder, AnswerOfNoSquare)
{
    PageBuilder builder;
    journal::Entry e;
    e.gameId = "x";
    e.time = "2026-12-24T10:00:00.000+03:00";
    e.target = "z9";
    e.answer = e.answerSquare = "a1";
    builder.add(e);
    const PlayerPage p = builder.finish();
    EXPECT_EQ(p.answers, 1);
    EXPECT_EQ(p.unplaced, 1);
    for (const SquareAnswers& s : p.clickAsItStands)
        EXPECT_EQ(s.answers, 0);
}

}  // namespace
}  // namespace tivirim::progress
