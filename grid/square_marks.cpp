// The marks on a square: nothing, a move number, or the knight.
#include "grid/spoken_squares.h"
#include "grid/square_table.h"
#include "shell/form1.h"

namespace tivirim {

namespace {
const char* const knightPicture = "Night.ico";

const Square* squareOf(std::int16_t column, std::int16_t row)
{
    return squareOfCode(static_cast<std::int16_t>(column * 10 + row));
}
}  // namespace

void Form1::Clear()
{
    MarkSquare("");
}

void Form1::PoleClear()
{
    MarkSquare(shownNumber(s_.stepCount));
}

// The square at curCol/curRow loses its picture and shows the caption.
void Form1::MarkSquare(const std::string& caption)
{
    const Square* square = squareOf(s_.curCol, s_.curRow);
    if (!square)
        return;
    s_.targetSquare = square->normalName;
    CommandButton& button = *squares_[square->cell];
    button.setPicture(nullptr);
    button.setCaption(caption);
    SpeakSquare(*square);
}

void Form1::Night()
{
    const Square* square = squareOf(s_.newCol, s_.newRow);
    if (!square)
        return;
    s_.targetSquare = square->normalName;
    PutKnight(*square);
}

// The knight's picture, read afresh from its file; a missing or broken file
// leaves the square without a picture.
void Form1::PutKnight(const Square& square)
{
    squares_[square.cell]->setPicture(services_.pictures.loadPicture(knightPicture));
    SpeakSquare(square);
}

// A square is said as the board shows it: its name as the labels give it
// while they show, its colour, and its mark (the knight or a move number).
// With the labels off it is its colour and mark alone.
void Form1::SpeakSquare(const Square& square)
{
    CommandButton& button = *squares_[square.cell];
    std::string words = optVkl.value() ? spokenSquareName(answeredName(square, chkRotate.value())) + ", " : "";
    words += square.dark ? "чёрное" : "белое";
    std::string mark = button.hasPicture() ? "конь" : button.caption();
    mark.erase(0, mark.find_first_not_of(' '));
    if (!mark.empty())
        words += ", " + mark;
    button.setSpokenName(words);
}

void Form1::SpeakBoard()
{
    for (const Square& square : squareTable())
        SpeakSquare(square);
}

}  // namespace tivirim

namespace tivirim {

// Blanks every square and its tour-board cell, column by column; leaves
// curCol and curRow at 9 and targetSquare at "h8".
void Form1::ClearBoard()
{
    for (s_.curCol = 1; s_.curCol <= 8; ++s_.curCol) {
        for (s_.curRow = 1; s_.curRow <= 8; ++s_.curRow) {
            s_.tourBoard(s_.curCol, s_.curRow) = 0;
            Clear();
        }
    }
}

}  // namespace tivirim
