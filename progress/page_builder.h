// One player's page reckoned from the entries of the journal, one entry at
// a time and in whatever order the lines come: copies of the game sharing a
// folder interleave their games, and a clock set wrong sends times back or
// into the future. Memory grows with the squares, the days and the levels,
// never with the lines.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal/journal.h"
#include "progress/progress_model.h"
#include "progress/time_median.h"

namespace tivirim::progress {

class PageBuilder {
public:
    // Games whose end line has not come yet are held, at most this many;
    // past that the one written to longest ago is taken as ended (its copy
    // was killed) and counted.
    static constexpr std::size_t maxOpenGames = 4096;
    // A game whose lines span more than this adds no time played: a clock
    // was set between them.
    static constexpr std::int64_t longestGameMs = 3LL * 60 * 60 * 1000;
    // The game's levels are 1..10; a score of a level outside 0..99 is kept
    // out of the table of levels, its game counted all the same.
    static constexpr int maxLevel = 99;
    // The tour's board has 64 squares: a longer run can't be a knight's.
    static constexpr std::size_t maxTourSquares = 64;

    explicit PageBuilder(std::string name = {}, ReadOptions options = {});
    // A copy goes on, or finishes, on its own.
    PageBuilder(const PageBuilder& other);
    PageBuilder& operator=(const PageBuilder& other);
    PageBuilder(PageBuilder&&) = default;
    PageBuilder& operator=(PageBuilder&&) = default;
    void add(const journal::Entry& entry);
    // The page; the games still open are counted as games whose end never
    // came: their answers and their time up to their last line.
    PlayerPage finish();

private:
    struct Tally {
        std::int64_t answers = 0;
        std::int64_t wrong = 0;
        TimeMedian right;  // the times of the right answers
    };
    struct OpenGame {
        std::string id;
        std::int64_t firstUtc = 0;
        std::int64_t lastUtc = 0;
        std::string firstDate;            // the local date of its earliest line
        std::vector<signed char> run;     // the tour's run of right moves, cells
    };
    struct ScoreSum {
        std::int64_t games = 0;
        double best = 0;
        long double sum = 0;
    };

    void indexOpenGames();
    OpenGame& openGame(const journal::Entry& entry, const journal::Time& time);
    void endGame(std::list<OpenGame>::iterator game, const journal::Entry* end);
    void endRun(OpenGame& game);
    void tourMove(OpenGame& game, const journal::Entry& entry);
    static void tally(Tally& square, const journal::Entry& entry);
    static SquareAnswers answersOf(const Tally& tally);

    ReadOptions options_;
    PlayerPage page_;
    std::array<Tally, 64> clickAsItStands_;
    std::array<Tally, 64> clickTurned_;
    std::array<Tally, 64> colour_;
    TimeMedian clickFind_;
    std::vector<signed char> bestTour_;
    std::map<journal::Game, std::map<int, ScoreSum>> scores_;
    // Open games, the one written to last first.
    std::list<OpenGame> open_;
    std::unordered_map<std::string, std::list<OpenGame>::iterator> openById_;
};

// The squares of «Нажми на поле» a player misses most, by the name asked
// (both views of the board together): the highest share of wrong answers
// first, then the one asked more often, then by name; only squares asked at
// least once. Normal names.
std::vector<std::string> weakestSquares(const PlayerPage& page, std::size_t count = 3);

// The class table's row of one player.
ClassRow classRow(const PlayerPage& page, const ReadReport& report, const std::string& folder);

}  // namespace tivirim::progress
