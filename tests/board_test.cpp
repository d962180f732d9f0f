#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

const char* const normalFiles = "    a   b   c  d   e   f   g   h";
const char* const rotatedFiles = "    h   g   f   e   d   c   b  a";

class BoardTest : public GameTest {
protected:
    bool labelsShown() { return tk.lbl("lblGor").visible() && tk.lbl("lblVert").visible(); }
    bool labelsHidden() { return !tk.lbl("lblGor").visible() && !tk.lbl("lblVert").visible(); }
};

// Turning the board relabels the files and ranks exactly, and always brings
// the labels back with "Вкл." selected.
TEST_F(BoardTest, TurningTheBoardRelabelsAndSwitchesLabelsOn)
{
    tk.selectOption("optVykl");
    EXPECT_TRUE(labelsHidden());

    tk.toggleCheck("chkRotate");
    EXPECT_TRUE(labelsShown());
    EXPECT_TRUE(tk.option("optVkl").value());
    EXPECT_FALSE(tk.option("optVykl").value());
    EXPECT_EQ(tk.lbl("lblGor").caption(), rotatedFiles);
    EXPECT_EQ(tk.lbl("lblVert").caption(), "1 2 3 4 5 6 7 8");

    tk.selectOption("optVykl");
    tk.toggleCheck("chkRotate");
    EXPECT_TRUE(labelsShown());
    EXPECT_TRUE(tk.option("optVkl").value());
    EXPECT_EQ(tk.lbl("lblGor").caption(), normalFiles);
    EXPECT_EQ(tk.lbl("lblVert").caption(), "8 7 6 5 4 3 2 1");
}

// The option pair shows and hides the labels without touching the captions
// or the squares.
TEST_F(BoardTest, OptionPairSwitchesLabelsOnly)
{
    tk.toggleCheck("chkRotate");
    tk.selectOption("optVykl");
    EXPECT_TRUE(labelsHidden());
    EXPECT_FALSE(tk.option("optVkl").value());
    tk.selectOption("optVkl");
    EXPECT_TRUE(labelsShown());
    EXPECT_EQ(tk.lbl("lblGor").caption(), rotatedFiles);
    EXPECT_EQ(squaresShown(), 64);
}

// Hiding the board hides squares and labels; showing it brings the labels
// back only while "Вкл." is selected.
TEST_F(BoardTest, ShowAndHideTheBoard)
{
    form.VyklBoard();
    EXPECT_EQ(squaresShown(), 0);
    EXPECT_TRUE(labelsHidden());
    EXPECT_TRUE(tk.option("optVkl").value());  // the choice is kept

    // While hidden, "Вкл." or a turn shows the labels without the squares.
    tk.selectOption("optVkl");
    EXPECT_TRUE(labelsShown());
    EXPECT_EQ(squaresShown(), 0);

    form.VklBoard();
    EXPECT_EQ(squaresShown(), 64);
    EXPECT_TRUE(labelsShown());

    tk.selectOption("optVykl");
    form.VyklBoard();
    form.VklBoard();
    EXPECT_EQ(squaresShown(), 64);
    EXPECT_TRUE(labelsHidden());
}

// A square mark changes one button and names its square in targetSquare,
// in normal names whatever the orientation; codes that name no square
// change nothing.
TEST_F(BoardTest, SquareMarks)
{
    tk.toggleCheck("chkRotate");
    s().curCol = 5;
    s().curRow = 4;
    s().stepCount = 12;
    form.PoleClear();
    EXPECT_EQ(s().targetSquare, "e4");
    EXPECT_EQ(squareButton("e4").caption(), " 12");

    s().newCol = 5;
    s().newRow = 4;
    form.Night();
    EXPECT_TRUE(squareButton("e4").hasPicture());
    EXPECT_EQ(squareButton("e4").caption(), " 12");  // the number stays

    form.PoleClear();
    EXPECT_FALSE(squareButton("e4").hasPicture());

    s().curCol = 1;
    s().curRow = 2;
    form.Clear();
    s().curCol = 5;
    s().curRow = 4;
    form.Clear();
    EXPECT_EQ(s().targetSquare, "e4");
    EXPECT_EQ(squareButton("e4").caption(), "");

    for (auto [col, row] : {std::pair{9, 9}, {1, 9}, {8, 0}, {0, 0}}) {
        s().curCol = static_cast<std::int16_t>(col);
        s().curRow = static_cast<std::int16_t>(row);
        s().newCol = s().curCol;
        s().newRow = s().curRow;
        form.Clear();
        form.PoleClear();
        form.Night();
        EXPECT_EQ(s().targetSquare, "e4") << col << row;
    }
}

// A missing knight picture leaves the square without a picture, and the
// procedure returns normally.
TEST_F(BoardTest, MissingKnightPicture)
{
    tk.pictureFiles.clear();
    s().newCol = 1;
    s().newRow = 1;
    form.Night();
    EXPECT_EQ(s().targetSquare, "a1");
    EXPECT_FALSE(squareButton("a1").hasPicture());
}

// While the tour runs, a click sets newCol and newRow whatever the board's
// orientation; otherwise it is a quiz answer with the answered name.
TEST_F(BoardTest, SquareClickSplitsByTourMode)
{
    tk.toggleCheck("chkRotate");
    s().tourMode = 1;
    s().curCol = 1;
    s().curRow = 1;
    tk.clickSquare("e4");  // not a knight move: refused
    EXPECT_EQ(s().newCol, 5);
    EXPECT_EQ(s().newRow, 4);

    s().tourMode = 0;
    s().targetSquare = "h8";
    tk.clickSquare("a1");  // answers "h8" with the board turned: right
    EXPECT_EQ(s().stepCount, 1);
    EXPECT_EQ(text("txtPole"), s().targetSquare);

    s().targetSquare = "h8";
    tk.toggleCheck("chkRotate");
    tk.clickSquare("a1");  // now "a1": wrong
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(s().targetSquare, "");
}

}  // namespace
}  // namespace tivirim::testing
