#include <gtest/gtest.h>

#include "grid/square_table.h"
#include "shell/control_table.h"

namespace tivirim {
namespace {

// Each square has its control, names, colour, place and tour-board cell.
TEST(SquareTable, Rows)
{
    struct Row {
        const char* control;
        int column, row, code;
        const char* normal;
        const char* rotated;
        bool dark;
        int left, top, cell;
    };
    const Row rows[] = {
        {"cmdPole11", 1, 1, 11, "a1", "h8", true, 480, 6360, 0},
        {"cmdPole18", 1, 8, 18, "a8", "h1", false, 480, 480, 56},
        {"cmd21", 2, 1, 21, "b1", "g8", false, 1440, 6360, 1},
        {"cmd45", 4, 5, 45, "d5", "e4", false, 3360, 3000, 35},
        {"cmd54", 5, 4, 54, "e4", "d5", false, 4320, 3840, 28},
        {"cmd81", 8, 1, 81, "h1", "a8", false, 7200, 6360, 7},
        {"cmd88", 8, 8, 88, "h8", "a1", true, 7200, 480, 63},
    };
    for (const Row& r : rows) {
        const Square* s = squareOfCode(r.code);
        ASSERT_NE(s, nullptr) << r.code;
        EXPECT_EQ(s->control, r.control);
        EXPECT_EQ(s->column, r.column);
        EXPECT_EQ(s->row, r.row);
        EXPECT_EQ(s->normalName, r.normal);
        EXPECT_EQ(s->rotatedName, r.rotated);
        EXPECT_EQ(s->dark, r.dark) << r.normal;
        EXPECT_EQ(s->left, r.left);
        EXPECT_EQ(s->top, r.top);
        EXPECT_EQ(s->cell, r.cell);
        EXPECT_EQ(squareNamed(r.normal), s);
        EXPECT_EQ(&squareAt(r.column, r.row), s);
    }
}

// Codes with a digit 0 or 9, or outside 11..88, name no square; so do texts
// that are not a normal name.
TEST(SquareTable, NumbersAndTextsThatNameNoSquare)
{
    for (int code : {-11, 0, 5, 10, 19, 20, 29, 30, 39, 40, 49, 50, 59, 60, 69, 70, 79, 80, 89, 90, 99, 811})
        EXPECT_EQ(squareOfCode(code), nullptr) << code;
    for (const char* name : {"", "a", "a0", "a9", "i1", "A1", "h8 ", " h8", "Э", "--"})
        EXPECT_EQ(squareNamed(name), nullptr) << name;
}

// The table holds 64 different squares, in order column by column, and a
// square's rotated name names a square of the same colour.
TEST(SquareTable, EverySquareOnceAndRotationKeepsColour)
{
    int i = 0;
    for (const Square& s : squareTable()) {
        EXPECT_EQ(&squareTable()[i++], squareOfCode(s.code));
        const Square* opposite = squareNamed(s.rotatedName);
        ASSERT_NE(opposite, nullptr);
        EXPECT_EQ(opposite->dark, s.dark);
        EXPECT_EQ(opposite->rotatedName, s.normalName);
        EXPECT_EQ(answeredName(s, 0), s.normalName);
        EXPECT_EQ(answeredName(s, 1), s.rotatedName);
    }
    EXPECT_EQ(squareTable().front().control, "cmdPole11");
    EXPECT_EQ(squareTable().back().control, "cmd88");
}

// The window is built from one table: every square button with its colour
// and Tag, and the panel's controls with their places, captions and values.
TEST(ControlTable, WindowAndControls)
{
    EXPECT_EQ(formSpec().caption, "Тивирим");
    EXPECT_EQ(formSpec().clientWidth, 11880);
    EXPECT_EQ(formSpec().clientHeight, 8490);
    EXPECT_EQ(formSpec().backColour, (Rgb{255, 224, 192}));

    const ControlSpec* a1 = findControl("cmdPole11");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->backColour, (Rgb{192, 64, 0}));
    EXPECT_TRUE(a1->graphical);
    EXPECT_EQ(a1->width, 975);
    EXPECT_EQ(a1->height, 855);
    EXPECT_EQ(a1->tag, "h8");
    EXPECT_EQ(a1->font.points, 18);
    EXPECT_EQ(findControl("cmd81")->backColour, (Rgb{255, 255, 0}));

    const ControlSpec* dist = findControl("hsbDist");
    EXPECT_EQ(dist->min, 10);
    EXPECT_EQ(dist->max, 120);
    EXPECT_EQ(dist->smallChange, 10);
    EXPECT_EQ(dist->largeChange, 1);
    EXPECT_EQ(dist->value, 120);
    EXPECT_EQ(findControl("tmrMyTimer2")->interval, 100);
    EXPECT_EQ(findControl("cmdStart")->caption, "Игра \"Нажми на поле\"");
    EXPECT_EQ(findControl("cmdBlackWhite")->back, BackKind::System);
    EXPECT_FALSE(findControl("cmdWhite")->visible);
    EXPECT_EQ(findControl("imgakula")->top, -120);
    EXPECT_EQ(findControl("lblGor")->caption, "    a   b   c  d   e   f   g   h");
    EXPECT_EQ(findControl("lblGor")->back, BackKind::ButtonFace);
    EXPECT_EQ(findControl("nothing"), nullptr);
    EXPECT_EQ(controlTable().size(), 64u + 5u + 21u + 2u);  // board, strip and labels, panel, timers
}

}  // namespace
}  // namespace tivirim
