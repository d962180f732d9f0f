// The game state record: every variable of the window, read and written by
// name by the handlers and procedures of Form1.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string>

#include "journal/journal.h"

namespace tivirim {

// The tour's move numbers by square, indexed by column and row 1..8.
// A square's cell is (row - 1) * 8 + (column - 1).
class TourBoard {
public:
    std::int16_t& operator()(int column, int row)
    {
        return cells_[cell(column, row)];
    }
    std::int16_t operator()(int column, int row) const
    {
        return cells_[cell(column, row)];
    }
    static int cell(int column, int row)
    {
        assert(column >= 1 && column <= 8 && row >= 1 && row <= 8);
        return (row - 1) * 8 + (column - 1);
    }

private:
    std::array<std::int16_t, 64> cells_{};
};

struct GameState {
    std::int16_t nowMinutes = 0;   // minutes of the clock at the last draw
    std::int16_t nowSeconds = 0;   // seconds of the clock at the last draw
    std::string targetSquare;      // normal name of the target, "" for none
    std::int16_t randomCode = 0;   // last code drawn, 0..256
    std::int16_t stepCount = 0;    // targets drawn, or squares reached in the tour
    std::int64_t elapsedSeconds = 0;  // seconds since the running game started
    std::int16_t level = 0;        // speed level 1..10
    std::int16_t distance = 0;     // answers that win, 10..120; 64 in the tour
    std::string msgText;           // the last message box's text
    std::int16_t msgStyle = 0;     // and its style (always 48)
    std::string msgTitle;          // and its title
    std::string wrongFlag;         // "Yes" or "Now" in the white-black game
    std::int16_t fileNo = 0;       // file number of the record files
    std::string recordScore;       // the record score, as text
    std::string recordName;        // the record holder's name
    std::int16_t curCol = 0;       // cursor of the clearing loops; the knight's square
    std::int16_t curRow = 0;
    std::int16_t newCol = 0;       // the square clicked last in the tour
    std::int16_t newRow = 0;
    TourBoard tourBoard;           // move numbers, 0 = not left yet
    std::int16_t tourMode = 0;     // 1 while the knight's tour is in play
    bool sharkClose = false;       // the shark was told close, and has not fallen back since
    std::string gameId;            // the journal's id of the game in play, "" for none
    journal::Game journalGame = journal::Game::Click;  // its kind
    std::int64_t answerFrom = 0;   // the journal clock at the last draw, or the tour's last move
    bool journalResumes = false;   // a quiz a scroll bar stopped goes on: its next answer
                                   // begins a new game in the journal
};

}  // namespace tivirim
