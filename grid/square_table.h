// The 64 squares of the board: each square's button, column, row, code,
// names, colour, place and tour-board cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tivirim {

struct Square {
    std::int16_t column;      // 1..8, 1 is file a at the left
    std::int16_t row;         // 1..8, 1 at the bottom
    std::int16_t code;        // column * 10 + row
    std::string control;      // cmdPole11..cmdPole18, cmd21..cmd88
    std::string normalName;   // "a1".."h8"
    std::string rotatedName;  // the name with the board turned
    bool dark;                // column + row even
    int left;                 // place in the client area, twips
    int top;
    int cell;                 // cell in the tour board, 0..63
};

// Column by column from column 1, each column from row 1: cmdPole11 first,
// cmd88 last.
const std::array<Square, 64>& squareTable();

// The square of a column and row 1..8.
const Square& squareAt(int column, int row);

// The square that a code names, or null: a code with a digit 0 or 9, or
// outside 11..88, names none.
const Square* squareOfCode(int code);

// The square of a normal name "a1".."h8", or null for any other text.
const Square* squareNamed(const std::string& name);

// The name that a quiz answer uses: normal with chkRotate at 0, rotated
// for any other value.
const std::string& answeredName(const Square& square, std::int16_t rotateValue);

constexpr int squareWidth = 975;
constexpr int squareHeight = 855;

}  // namespace tivirim
