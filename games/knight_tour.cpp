// "Задача Эйлера": the knight's tour. The knight must reach all 64 squares
// by knight moves, each once.
#include <cstdlib>

#include "grid/spoken_squares.h"
#include "grid/square_table.h"
#include "shell/form1.h"

namespace tivirim {

namespace {
constexpr std::int16_t tourSquares = 64;
}  // namespace

void Form1::cmdEiler_Click()
{
    cmdWhite.setVisible(false);
    cmdBlack.setVisible(false);
    Eiler2();
}

void Form1::Eiler2()
{
    JournalEnd(journal::End::NewGame);
    txtPole.setText("Э");
    VklBoard();
    s_.distance = tourSquares;
    lblDist.setCaption("ДИСТАНЦИЯ " + std::string("64"));
    PlaceBanana();
    s_.elapsedSeconds = 0;
    txtTimer.setText(shownNumber(static_cast<double>(s_.elapsedSeconds)));
    tmrMyTimer.setEnabled(true);
    tmrMyTimer2.setEnabled(true);
    PutRaceAtStart();
    s_.stepCount = 0;
    ClearBoard();
    s_.tourMode = 1;
    txtKod.setText(shownNumber(s_.stepCount));
    // The start square counts as reached.
    DrawSequence();
    const Square* start = squareNamed(s_.targetSquare);
    if (!start)
        return;
    s_.curCol = start->column;
    s_.curRow = start->row;
    PutKnight(*start);
    JournalStart(journal::Game::Tour);
    Announce("конь на " + SpokenKnightSquare());
}

// The knight's square as the board shows it, turned with the board, as
// the square itself is said.
std::string Form1::SpokenKnightSquare() const
{
    return spokenSquareName(answeredName(squareAt(s_.curCol, s_.curRow), chkRotate.value()));
}

void Form1::KnightMove()
{
    const int dc = std::abs(s_.newCol - s_.curCol);
    const int dr = std::abs(s_.newRow - s_.curRow);
    const bool knightStep = (dr == 2 && dc == 1) || (dc == 2 && dr == 1);
    const bool legal = knightStep && s_.tourBoard(s_.newCol, s_.newRow) == 0;
    const std::string& clicked = squareAt(s_.newCol, s_.newRow).normalName;
    JournalAnswer(squareAt(s_.curCol, s_.curRow).normalName, clicked, clicked, legal);
    if (!legal) {
        // After a won tour no square is left to reach.
        if (!GameInPlay())
            SayNoGame();
        else
            services_.announcer.announce(knightStep ? "здесь конь уже был" : "так конь не ходит");
        return;
    }
    s_.answerFrom = services_.journal.milliseconds();
    PoleClear();
    Night();
    s_.tourBoard(s_.curCol, s_.curRow) = s_.stepCount;
    s_.curCol = s_.newCol;
    s_.curRow = s_.newRow;
    s_.stepCount = static_cast<std::int16_t>(s_.stepCount + 1);
    // The path box's Change handler scores the move. A text the player typed
    // may already read the new count; setting it again would raise no
    // Change, so then the handler is run here.
    const std::string path = shownNumber(s_.stepCount);
    if (txtKod.text() == path)
        txtKod_Change();
    else
        txtKod.setText(path);
    // Only the move that reaches the last square wins, never a typed text.
    const bool won = s_.stepCount == tourSquares;
    if (won)
        Win();
    imgdog.setLeft(imgdog.left() - 61);
    // Said last, after the win's messages are closed.
    Announce("конь на " + SpokenKnightSquare() + (won ? ". Задача решена" : ""));
}

void Form1::txtKod_Change()
{
    if (s_.tourMode == 1)
        txtResult.setText(shownNumber(Score()));
}

}  // namespace tivirim
