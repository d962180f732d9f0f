// One player's page reckoned from the entries of the journal, one entry at
// a time and in whatever order the lines come: copies of the game sharing a
// folder interleave their games, and a clock set wrong sends times back or
// into the future. Memory grows with the squares, the days and the levels,
// never with the lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal/journal.h"
#include "progress/progress_model.h"
#include "progress/time_median.h"

namespace tivirim::progress {

// A game's key: the journal's 16 hexadecimal digits as a number, or (for
// an entry given by hand with any other id) the place of its name among
// the names the builder has met, counted from 1.
struct GameKey {
    std::uint64_t number = 0;
    std::uint32_t named = 0;
    bool operator==(const GameKey&) const = default;
};
struct GameKeyHash {
    std::size_t operator()(const GameKey& key) const
    {
        return std::size_t(key.number * 0x9e3779b97f4a7c15ULL) ^ key.named;
    }
};

// The ids of ended games: a table open for linear probing, kept at most
// three quarters full (11 to 21 bytes an id), so that a look-up reads one
// or two slots. An empty slot holds 0; the id 0 is told apart.
class EndedIds {
public:
    bool contains(std::uint64_t id) const;
    void insert(std::uint64_t id);
    std::size_t size() const { return count_ + (hasZero_ ? 1 : 0); }
    // Gives back the room kept for more.
    void compact();

private:
    std::size_t slotOf(std::uint64_t id) const;
    void rehash(std::size_t slots);

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;  // of the ids in the slots
    bool hasZero_ = false;
};

// An owned object that copies with its owner.
template <typename T>
class DeepPtr {
public:
    DeepPtr() = default;
    explicit DeepPtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
    DeepPtr(const DeepPtr& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
    DeepPtr& operator=(const DeepPtr& other)
    {
        if (this != &other)
            p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
        return *this;
    }
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(DeepPtr&&) noexcept = default;
    T* operator->() const { return p_.get(); }
    explicit operator bool() const { return bool(p_); }

private:
    std::unique_ptr<T> p_;
};

// What a page builder has reckoned so far, all of it but the index of its
// open games (iterators into its own list, which a copy must make anew).
struct PageTally {
    struct Counts {
        std::int64_t answers = 0;
        std::int64_t wrong = 0;
    };
    // The times of the right answers of each square, kept for a page.
    struct SquareTimes {
        std::array<TimeMedian, 64> clickAsItStands;
        std::array<TimeMedian, 64> clickTurned;
        std::array<TimeMedian, 64> colour;
    };
    struct KindTally {
        std::int64_t answers = 0;
        std::int64_t right = 0;
        TimeMedian rightMs;
    };
    struct OpenGame {
        GameKey key;
        std::int64_t firstUtc = 0;
        std::int64_t lastUtc = 0;
        std::array<char, 10> firstDate{};  // the local date of its earliest line
        bool endRead = false;              // its end line came, out of the period
        std::vector<signed char> run;      // the tour's run of right moves, cells
    };
    struct ScoreSum {
        std::int64_t games = 0;
        double best = 0;
        // The whole scores summed exactly, any others apart: so a sum is
        // the same in whatever order its parts were added.
        __int128 wholeSum = 0;
        long double otherSum = 0;
    };
    // The answers of a local date (year * 10000 + month * 100 + day).
    struct DateAnswers {
        std::int32_t date = 0;
        std::uint32_t answers = 0;
        std::uint32_t right = 0;
    };

    ReadOptions options_;
    std::string name_;
    // A page keeps each square's median time, the days' play, the scores
    // and the best tour; a class table's row shows none of them.
    bool pageDetail_ = true;
    std::int64_t games_ = 0;
    std::int64_t answers_ = 0;
    std::int64_t rightAnswers_ = 0;
    std::int64_t unplaced_ = 0;
    std::int64_t repeatedLines_ = 0;
    std::int64_t futureLines_ = 0;
    // The latest time as written: 24 or 29 characters, as every time the
    // builder is given is; kept in place, for it changes with most lines.
    struct TimeText {
        std::array<char, 29> bytes{};
        std::uint8_t size = 0;
        std::string_view view() const { return {bytes.data(), size}; }
        void assign(std::string_view time)
        {
            size = std::uint8_t(std::min(time.size(), bytes.size()));
            std::memcpy(bytes.data(), time.data(), size);
        }
    };
    TimeText lastPlayed_;
    std::optional<std::int64_t> lastPlayedUtcMs_;
    std::array<Counts, 64> clickAsItStands_{};
    std::array<Counts, 64> clickTurned_{};
    std::array<Counts, 64> colour_{};
    DeepPtr<SquareTimes> times_;  // a page's only
    TimeMedian clickFind_;
    std::array<KindTally, 3> kinds_;
    // By date, for the trend.
    std::vector<DateAnswers> byDate_;
    std::size_t lastDate_ = 0;  // where the last answer's date stood
    std::map<std::string, DayPlay> days_;
    std::vector<signed char> bestTour_;
    std::map<journal::Game, std::map<int, ScoreSum>> scores_;
    // The games whose end line was read.
    EndedIds ended_;
    std::vector<std::uint32_t> endedNamed_;  // sorted
    std::vector<std::string> names_;         // ids of entries given by hand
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

    // What the builder keeps: all a page shows, or what a class table's row
    // shows (every figure but the squares' median times, the days' play,
    // the scores and the best tour).
    enum class Detail { Page, Row };

    explicit PageBuilder(std::string name = {}, ReadOptions options = {}, Detail detail = Detail::Page);
    // A copy goes on by itself: a snapshot of a reading that goes on. It
    // tells the same class page as the original, if any.
    PageBuilder(const PageBuilder& other);
    PageBuilder& operator=(const PageBuilder& other);
    PageBuilder(PageBuilder&&) noexcept = default;
    PageBuilder& operator=(PageBuilder&&) noexcept = default;

    void add(const journal::Entry& entry);
    void add(const journal::LineView& line);
    // The page of a class, told what this builder counts: each answer it
    // counts, each game as it ends and each tour's run. A line this builder
    // sets aside (a repeat, a future date, out of the period) the class page
    // never sees, so a game counted by its row is counted once there too,
    // with no ids of its own. Nothing for none.
    void tellClass(PageBuilder* classPage) { class_ = classPage; }
    // What another builder told by rows holds, taken in as if its rows'
    // lines had been read after this one's. Only for builders that are told
    // by rows (they hold no games of their own). Exact: the same page comes
    // of rows told in any order and merged in any way, but for the sums of
    // scores that are no whole numbers, which may differ in the last digit.
    void merge(const PageBuilder& later);
    // Gives back the room its tallies keep for more: once a journal is
    // read to its end, it may be long before more comes.
    void compact();
    // Ends the games still open, as finish does (the oldest first), telling
    // the class page of them.
    void endOpenGames();
    // The page; the games still open are counted as games whose end never
    // came: their answers and their time up to their last line.
    PlayerPage finish();

private:
    struct Line;
    void addLine(const Line& line);
    std::list<OpenGame>::iterator findOpen(const GameKey& key);
    OpenGame& openGame(std::list<OpenGame>::iterator found, const Line& line);
    void endGame(std::list<OpenGame>::iterator game, const Line* end);
    void endRun(OpenGame& game);
    void tourMove(OpenGame& game, const Line& line);
    bool endWasRead(const GameKey& key) const;
    void noteEnd(const GameKey& key);
    bool inPeriod(std::string_view localDate) const;
    Trend trend() const;
    void reindex();

    // What is counted, here and on the class page.
    // byRow: told by a row, as a class page is.
    void countPlayed(std::int64_t utcMs, std::string_view time, bool byRow);
    void countAnswer(const Line& line, int cell);
    void countGame(std::string_view firstDate, std::int64_t span, const Line* end);
    void countRun(const std::vector<signed char>& run, bool byRow);
    void countUnplaced();
    DateAnswers& dateOf(std::int32_t date);
    std::int32_t dateNumberOf(std::string_view localDate);

    PageBuilder* class_ = nullptr;
    // The date of the line read last, as written and as a number.
    std::array<char, 10> lastDateText_{};
    std::int32_t lastDateNumber_ = 0;
    std::unordered_map<GameKey, std::list<OpenGame>::iterator, GameKeyHash> openById_;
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
