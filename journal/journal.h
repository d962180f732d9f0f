// The play journal: one CSV line (RFC 4180, UTF-8) per answer and one per
// game's end, appended by every copy of the game that plays in a folder and
// read by the progress program. Plain C++, shared by both.
//
// Columns, in order:
//   game_id   16 lowercase hexadecimal digits, random, one per game; lines
//             of copies sharing a folder interleave
//   time      local time with its UTC offset, ISO 8601 to the millisecond
//   game      click | colour | tour
//   level, distance (decimal digits), turned (0/1), labels (0/1)
//   event     answer | end
//   an answer: target (a square, a1..h8), answer (a square, or белое |
//              чёрное), answer_square (a square; empty for a colour),
//              right (0/1), ms (decimal digits)
//   an end:    end, score (a finite number), path (decimal digits)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivirim::journal {

inline constexpr const char* fileName = "journal.csv";

enum class Game { Click, Colour, Tour };
enum class Event { Answer, End };
// How a game ended.
enum class End {
    Won,      // the last answer reached the banana, or the knight every square
    Wrong,    // a wrong answer ended a quiz game
    Caught,   // the shark caught the dog
    Stopped,  // a scroll bar was moved in play
    NewGame,  // a game was started while this one ran
    Exit,     // «Выход»
    Closed,   // the window was closed
};

std::string_view gameCode(Game game);
std::string_view endCode(End end);
std::optional<Game> gameOfCode(std::string_view code);
std::optional<End> endOfCode(std::string_view code);

// The answers of «Белое-Чёрное».
inline constexpr const char* lightAnswer = "белое";
inline constexpr const char* darkAnswer = "чёрное";

struct Entry {
    std::string gameId;
    std::string time;
    Game game = Game::Click;
    int level = 0;
    int distance = 0;
    bool turned = false;
    bool labels = true;
    Event event = Event::Answer;
    // An answer. target: the square to find (in the tour, the square the
    // knight left); answer: the square by the name it was answered with,
    // «белое» or «чёрное», or in the tour the square clicked; answerSquare:
    // the square clicked by its normal name, that is by its place on the
    // screen (empty for a colour answer); ms: from the draw, or in the tour
    // from the previous move, to the answer.
    std::string target;
    std::string answer;
    std::string answerSquare;
    bool right = false;
    std::int64_t ms = 0;
    // An end.
    End end = End::Won;
    double score = 0;
    int path = 0;
};

// The header line, with its line break.
const std::string& headerLine();
// One entry as a line, with its line break (CR LF).
std::string formatLine(const Entry& entry);

// One line without its line break: the entry, or nothing for a line that is
// not a whole entry of the journal (the header included): every field as
// the columns above say, so that a line cut short and continued by another
// copy's line is none.
std::optional<Entry> parseLine(std::string_view line);
// One line read in place, as parseLine reads it but with no copy: the
// text fields are views into the line's own bytes (inside their quotes,
// when quoted), valid while those are; the time is read once.
struct LineView {
    std::uint64_t gameId = 0;       // the 16 hexadecimal digits as a number
    std::string_view time;          // as written
    std::int64_t utcMs = 0;         // the instant, ms since 1970 UTC
    std::string_view localDate;     // the time's first ten characters
    Game game = Game::Click;
    int level = 0;
    int distance = 0;
    bool turned = false;
    bool labels = true;
    Event event = Event::Answer;
    std::string_view target;
    std::string_view answer;
    std::string_view answerSquare;
    bool right = false;
    std::int64_t ms = 0;
    End end = End::Won;
    double score = 0;
    int path = 0;
};
// The same lines as parseLine, with the same meaning; false for any line
// parseLine refuses (what out then holds is of no use).
bool readLine(std::string_view line, LineView& out);
// The line at the start of bytes, read in place when it is an answer as
// the game writes it and its line feed is within bytes: the bytes before
// its line feed (its CR among them), or 0 for any other line, which is
// then to be found and read by readLine. A line this reads, readLine reads
// the same.
std::size_t readAnswerLine(std::string_view bytes, LineView& out);
// The entry a line read in place stands for.
Entry entryOf(const LineView& view);
// A game's id of 16 lowercase hexadecimal digits as a number, and back.
std::optional<std::uint64_t> gameIdNumber(std::string_view id);
std::string gameIdText(std::uint64_t id);

// The fields of one CSV line; nothing for a quote that is never closed or
// stray text after a closing quote.
std::optional<std::vector<std::string>> splitFields(std::string_view line);
// A field written as CSV: quoted where it holds a comma, a quote or a line
// break.
std::string csvField(std::string_view text);

// A journal time read: the instant in milliseconds since 1970 UTC, and the
// local date it fell on ("2026-12-24").
struct Time {
    std::int64_t utcMs = 0;
    std::string localDate;
};
std::optional<Time> parseTime(std::string_view text);
// A time as the journal writes it, from the local date and time and the
// UTC offset in minutes.
std::string formatTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, int offsetMinutes);

}  // namespace tivirim::journal
