#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

using ShellTest = GameTest;

// At start-up no game runs: empty boxes, design captions, both timers off,
// the board and its labels shown and the answer buttons hidden.
TEST_F(ShellTest, StartUpState)
{
    for (const char* box : {"txtPole", "txtResult", "txtKod", "txtTimer"})
        EXPECT_EQ(text(box), "") << box;
    EXPECT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ 120");
    EXPECT_EQ(tk.lbl("lblLavel").caption(), "УРОВЕНЬ 10");
    EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков");
    EXPECT_TRUE(raceStopped());
    EXPECT_EQ(s().tourMode, 0);
    EXPECT_EQ(s().targetSquare, "");
    EXPECT_EQ(s().level, 10);
    EXPECT_EQ(s().distance, 120);
    EXPECT_EQ(s().recordScore, "0");
    EXPECT_EQ(s().recordName, "НЕИЗВЕСТНЫЙ");
    EXPECT_FALSE(tk.button("cmdWhite").visible());
    EXPECT_FALSE(tk.button("cmdBlack").visible());
    EXPECT_TRUE(squareButton("a1").visible());
    EXPECT_TRUE(tk.lbl("lblGor").visible());
    EXPECT_EQ(left("imgdog"), 7680);
    EXPECT_EQ(left("imgakula"), 11160);
    EXPECT_EQ(left("imgbanan"), 120);
}

// A square clicked while no game runs is a wrong quiz answer: "--", no
// message, the timers stay off; a second GameOver changes nothing.
TEST_F(ShellTest, ClickWithoutAGameAndGameOverTwice)
{
    tk.clickSquare("e4");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_TRUE(raceStopped());
    EXPECT_TRUE(tk.messages.empty());
    const int changes = tk.text("txtPole").changes;
    form.GameOver();
    EXPECT_EQ(tk.text("txtPole").changes, changes);
    EXPECT_EQ(s().targetSquare, "");
}

// A quiz GameOver stops the race and leaves the path, score, seconds, dog
// and shark as they were.
TEST_F(ShellTest, QuizGameOverKeepsTheScreen)
{
    tk.setClock(0, 0);
    tk.click("cmdStart");
    tk.clickSquare("h8");
    tk.tick("tmrMyTimer", 4);
    tk.tick("tmrMyTimer2", 7);
    form.GameOver();
    EXPECT_TRUE(raceStopped());
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(text("txtTimer"), " 4");
    EXPECT_EQ(text("txtKod"), " 1");
    EXPECT_EQ(text("txtResult"), " 10");
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(s().elapsedSeconds, 0);
    EXPECT_EQ(left("imgdog"), 7680 - 2 * 61);
    EXPECT_EQ(left("imgakula"), 11160 - 70);
}

// Exit ends the program at once, in the middle of a game, with no message
// and no file written; no event is handled afterwards.
TEST_F(ShellTest, ExitEndsAtOnce)
{
    tk.setClock(0, 0);
    tk.click("cmdStart");
    const int writes = files.writes;
    tk.click("cmdExit");
    EXPECT_TRUE(tk.ended);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(files.writes, writes);
    tk.clickSquare("h8");
    EXPECT_EQ(s().stepCount, 1);
}

}  // namespace
}  // namespace tivirim::testing
