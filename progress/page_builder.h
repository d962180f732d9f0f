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
#include <unordered_set>
#include <vector>

#include "journal/journal.h"
#include "progress/progress_model.h"
#include "progress/time_median.h"

namespace tivirim::progress {

// What a page builder has reckoned so far, all of it but the index of its
// open games (iterators into its own list, which a copy must make anew).
struct PageTally {
    struct Tally {
        std::int64_t answers = 0;
        std::int64_t wrong = 0;
        TimeMedian right;  // the times of the right answers
    };
    struct KindTally {
        std::int64_t answers = 0;
        std::int64_t right = 0;
        TimeMedian rightMs;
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
    struct DateAnswers {
        std::int64_t answers = 0;
        std::int64_t right = 0;
    };

    ReadOptions options_;
    PlayerPage page_;
    std::array<Tally, 64> clickAsItStands_;
    std::array<Tally, 64> clickTurned_;
    std::array<Tally, 64> colour_;
    TimeMedian clickFind_;
    std::map<journal::Game, KindTally> kinds_;
    // The answers of all three games by their own local date, for the trend.
    std::map<std::string, DateAnswers> byDate_;
    std::vector<signed char> bestTour_;
    std::map<journal::Game, std::map<int, ScoreSum>> scores_;
    // The games whose end line was read: the journal's ids (16 hex digits)
    // as numbers, any other id as it is written.
    std::unordered_set<std::uint64_t> ended_;
    std::unordered_set<std::string> endedByName_;
    // Open games, the one written to last first.
    std::list<OpenGame> open_;
};

class PageBuilder : private PageTally {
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
    // A line dated further than this ahead of the reader's clock is set
    // aside: the clock of the computer that wrote it was wrong.
    static constexpr std::int64_t aheadLimitMs = 24LL * 60 * 60 * 1000;
    // The trend's two spans, in days: the recent one up to its end, and the
    // one before.
    static constexpr int trendDays = 14;
    static constexpr std::int64_t trendLeastAnswers = 20;

    explicit PageBuilder(std::string name = {}, ReadOptions options = {});
    // A copy goes on by itself: a snapshot of a reading that goes on.
    PageBuilder(const PageBuilder& other);
    PageBuilder& operator=(const PageBuilder& other);
    PageBuilder(PageBuilder&&) noexcept = default;
    PageBuilder& operator=(PageBuilder&&) noexcept = default;

    void add(const journal::Entry& entry);
    // The page; the games still open are counted as games whose end never
    // came: their answers and their time up to their last line.
    PlayerPage finish();

private:
    OpenGame& openGame(const journal::Entry& entry, const journal::Time& time);
    void endGame(std::list<OpenGame>::iterator game, const journal::Entry* end);
    void endRun(OpenGame& game);
    void tourMove(OpenGame& game, const journal::Entry& entry);
    bool endWasRead(const std::string& id) const;
    void noteEnd(const std::string& id);
    bool inPeriod(const std::string& localDate) const;
    Trend trend() const;
    void reindex();
    static void tally(Tally& square, const journal::Entry& entry);
    static SquareAnswers answersOf(const Tally& tally);

    std::unordered_map<std::string, std::list<OpenGame>::iterator> openById_;
};

// The trend's word for its counts: «лучше» or «хуже» when the share of
// right answers moved by more than 10 points with enough answers on both
// sides.
TrendWord trendWord(const Trend& trend);

// The lower end of the Wilson score interval at 90 % (two-sided) of a
// share of wrong answers: the least error rate the answers bear out. 0 for
// no wrong answer, whatever the count.
double wrongLowerBound(std::int64_t wrong, std::int64_t answers);

// A square is weak with at least this many answers and a lower bound of
// its error rate above 0.
inline constexpr std::int64_t weakLeastAnswers = 3;

struct WeakSquare {
    std::string name;  // normal name
    std::int64_t answers = 0;
    std::int64_t wrong = 0;
    double lowerBound = 0;
};
// The weak squares of «Нажми на поле» by the name asked (both views of the
// board together), the weakest first: the highest lower bound, then the one
// asked more often, then by name.
std::vector<WeakSquare> weakSquares(const PlayerPage& page, std::size_t count = 3);

// The names of weakSquares.
std::vector<std::string> weakestSquares(const PlayerPage& page, std::size_t count = 3);

// The class table's row of one player.
ClassRow classRow(const PlayerPage& page, const ReadReport& report, const std::string& folder);

}  // namespace tivirim::progress
