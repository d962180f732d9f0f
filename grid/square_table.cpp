/*
 * Builds the 64 squares once, on first use, and answers lookups by position, code or name from
 * that one constant table. The lookups compute an index instead of searching, so they rely on the
 * build order: column by column, rows 1 to 8 in each.
 */
#include "grid/square_table.h"

#include <cassert>

namespace tivirim {

namespace {

std::string nameOf(int column, int row)
{
    return {static_cast<char>('a' + column - 1), static_cast<char>('0' + row)};
}

std::array<Square, 64> buildTable()
{
    std::array<Square, 64> table;
    int i = 0;
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const int code = column * 10 + row;
            Square& s = table[i++];
            s.column = static_cast<std::int16_t>(column);
            s.row = static_cast<std::int16_t>(row);
            s.code = static_cast<std::int16_t>(code);
            s.control = (column == 1 ? "cmdPole" : "cmd") + std::to_string(code);
            s.normalName = nameOf(column, row);
            // A half turn: e4, column 5 and row 4, becomes column 4 and row 5, d5.
            s.rotatedName = nameOf(9 - column, 9 - row);
            s.dark = (column + row) % 2 == 0;
            s.left = 480 + (column - 1) * 960;
            s.top = 6360 - (row - 1) * 840;
            // Cells run row by row, unlike the table: e4 has cell 28 but table index 35.
            s.cell = (row - 1) * 8 + (column - 1);
        }
    }
    return table;
}

}  // namespace

const std::array<Square, 64>& squareTable()
{
    static const std::array<Square, 64> table = buildTable();
    return table;
}

const Square& squareAt(int column, int row)
{
    assert(column >= 1 && column <= 8 && row >= 1 && row <= 8);
    return squareTable()[(column - 1) * 8 + (row - 1)];
}

const Square* squareOfCode(int code)
{
    const int column = code / 10;
    const int row = code % 10;
    // The bounds 11 and 88 already keep the column in 1..8; the row needs its own check, as 19 and
    // 20 lie between them.
    if (code < 11 || code > 88 || row < 1 || row > 8)
        return nullptr;
    return &squareAt(column, row);
}

const Square* squareNamed(const std::string& name)
{
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return nullptr;
    return &squareAt(name[0] - 'a' + 1, name[1] - '0');
}

const std::string& answeredName(const Square& square, std::int16_t rotateValue)
{
    return rotateValue == 0 ? square.normalName : square.rotatedName;
}

}  // namespace tivirim
