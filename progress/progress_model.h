// What the progress program shows, reckoned from the play journals with no
// window: one player's page and the class table. Plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_reader.h"

namespace tivirim::progress {

// A square's cell: (row - 1) * 8 + (column - 1), a1 = 0, h8 = 63.
using Cell = int;

// The answers of one square in one view of the board.
struct SquareAnswers {
    std::int64_t answers = 0;
    std::int64_t wrong = 0;
    // The median time of its right answers, in ms; nothing before the first.
    std::optional<std::int64_t> medianMs;
    double wrongShare() const { return answers ? double(wrong) / double(answers) : 0.0; }
};

// A heat map: the 64 squares, each at its place on the screen.
using HeatMap = std::array<SquareAnswers, 64>;

// The local dates a reading counts ("2026-12-01"), both ends included; an
// empty end is open. Lines outside are read and passed over.
struct Period {
    std::string from;
    std::string to;
};

// What a reading counts: the period, and the reader's clock, against which
// a line dated more than a day ahead is set aside (a PC with a wrong clock).
struct ReadOptions {
    Period period;
    std::optional<std::int64_t> nowUtcMs;  // nothing: no line is set aside
    // The reader's local date: the trend ends at it, or at the period's end
    // when that comes sooner. Empty: the trend ends at the period's end, or
    // at the latest day of play.
    std::string today;
};

// The answers of one game kind.
struct KindFigures {
    std::int64_t answers = 0;
    std::int64_t right = 0;
    // The median time of its right answers, in ms: in «Нажми на поле» to
    // find the square, in «Белое-Чёрное» to answer, in the tour per move.
    std::optional<std::int64_t> medianMs;
    std::optional<double> rightShare() const
    {
        return answers ? std::optional<double>(double(right) / double(answers)) : std::nullopt;
    }
    // The share as a whole percent, rounded half up, yet 100 only when every
    // answer was right and 0 only when none was: 199 of 200 is 99.
    std::optional<int> rightPercent() const
    {
        if (answers <= 0)
            return std::nullopt;
        const std::int64_t rounded = (200 * right + answers) / (2 * answers);
        if (right < answers && rounded >= 100)
            return 99;
        if (right > 0 && rounded <= 0)
            return 1;
        return int(rounded);
    }
};

// Whether the share of right answers rose: the two weeks up to the trend's
// end against the two weeks before.
enum class TrendWord { Better, Worse, Same, TooFew };
struct Trend {
    TrendWord word = TrendWord::TooFew;
    std::int64_t recentAnswers = 0;
    std::int64_t recentRight = 0;
    std::int64_t earlierAnswers = 0;
    std::int64_t earlierRight = 0;
};

// One game kind at one level.
struct LevelScores {
    std::int64_t games = 0;
    double best = 0;
    double average = 0;
};

// One day of play ("2026-12-24", local); a game falls on the local date of
// its earliest line.
struct DayPlay {
    std::int64_t games = 0;
    // From each game's earliest line to its latest (its end, or the last
    // answer of a game whose end never came); a game whose lines span more
    // than a few hours (a clock set between them) adds none.
    std::int64_t playedMs = 0;
    std::map<journal::Game, double> bestScore;  // the day's best score per game
    // The same by game, then level: a chart of one level's scores.
    std::map<journal::Game, std::map<int, double>> bestByLevel;
};

struct PlayerPage {
    std::string name;
    // «Нажми на поле» by the square to find, each square at its place on the
    // screen: the board as it stands, and the board turned.
    HeatMap clickAsItStands;
    HeatMap clickTurned;
    // «Белое-Чёрное»: the light/dark answers per square named, each at its
    // own square (the board is hidden while it is asked).
    HeatMap colour;
    // The tour's longest run of right moves in one game: its squares in the
    // order reached (normal names), the start square first.
    std::vector<std::string> bestTour;
    // The ended games' scores by game, then level (levels 0..99).
    std::map<journal::Game, std::map<int, LevelScores>> scores;
    std::map<std::string, DayPlay> days;                           // by local date
    // Every game with a line in the journal, those whose end never came
    // (a copy killed) included; the answers and right answers of all three.
    std::int64_t games = 0;
    std::int64_t rightAnswers = 0;
    std::int64_t answers = 0;
    // «Нажми на поле», right answers, both views (see TimeMedian for the
    // precision).
    std::optional<std::int64_t> medianFindMs;
    std::string lastPlayed;                    // the latest time seen, as written
    // The latest time as an instant (ms since 1970 UTC); nothing before the
    // first entry. Latest by instant, whatever the order of the lines.
    std::optional<std::int64_t> lastPlayedUtcMs;
    // Answers counted above but drawn on no map: their square is no square
    // of the board.
    std::int64_t unplaced = 0;
    // The answers of each game kind, and the trend of all three together.
    std::map<journal::Game, KindFigures> kinds;
    Trend trend;
    // Lines passed over: of a game whose end was already read (a journal
    // copied onto itself), and dated more than a day ahead of the reader.
    std::int64_t repeatedLines = 0;
    std::int64_t futureLines = 0;
};

// Why a journal could not be read.
enum class ReadFailure {
    None,
    NoRight,    // the user may not read it, or not enter its folder
    Folder,     // journal.csv is a folder
    NotAFile,   // journal.csv is no regular file (a pipe, a device)
    LinkLoop,   // journal.csv is a link that leads round in a loop
    ReadError,  // the disk or the network failed while reading
};

// How reading a folder went, for the window to say what to do.
enum class FolderState {
    Read,            // journals read
    NoJournal,       // a player's folder with no journal yet
    Unreadable,      // a journal that can't be read
    NoPlayers,       // a folder with no player's folder in it
    Missing,         // no such folder, or one that can't be opened
    NotAFolder,      // a file given for a folder
};

struct ReadReport {
    FolderState state = FolderState::Read;
    journal::ReadCounts counts;   // every journal's lines together
    bool folderWritable = true;   // the game can keep a journal there
    std::int64_t bytes = 0;
    ReadFailure failure = ReadFailure::None;  // with state Unreadable
    bool cancelled = false;       // reading stopped when asked; what came before is kept
    // A class folder: its players' folders that the game can't write in,
    // and their journals that could not be read (each row says which).
    std::int64_t unwritableFolders = 0;
    std::int64_t unreadableJournals = 0;
    // Lines passed over, as on the page (every journal's together).
    std::int64_t repeatedLines = 0;
    std::int64_t futureLines = 0;
    // A class folder: the players who have no journal yet, and those whose
    // journal could not be read, by name.
    std::vector<std::string> notPlayed;
    std::vector<std::string> unreadable;
};

// One row of the class table.
struct ClassRow {
    std::string name;
    std::string folder;                     // the player's folder
    std::int64_t games = 0;
    std::int64_t answers = 0;
    std::int64_t rightAnswers = 0;
    std::optional<std::int64_t> medianFindMs;
    std::map<journal::Game, KindFigures> kinds;
    Trend trend;
    std::vector<std::string> weakestSquares;  // up to three, weakest first (normal names)
    std::string lastPlayed;
    std::optional<std::int64_t> lastPlayedUtcMs;  // the same as an instant, for sorting
    ReadReport report;
};

}  // namespace tivirim::progress
