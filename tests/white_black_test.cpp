#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

class WhiteBlackTest : public GameTest {
protected:
    void start(int distance)
    {
        tk.scrollTo("hsbDist", distance);
        tk.setClock(0, 0);  // every draw names h8, a dark square
        tk.click("cmdBlackWhite");
    }
};

// The start hides the board and its labels and shows the answer buttons;
// they stay so after the game is lost.
TEST_F(WhiteBlackTest, BoardHiddenAnswerButtonsShown)
{
    start(120);
    EXPECT_EQ(squaresShown(), 0);
    EXPECT_FALSE(tk.lbl("lblGor").visible());
    EXPECT_TRUE(tk.button("cmdWhite").visible());
    EXPECT_TRUE(tk.button("cmdBlack").visible());
    EXPECT_EQ(text("txtPole"), "h8");
    EXPECT_EQ(s().wrongFlag, "Now");
    EXPECT_EQ(left("imgdog"), 7620);
    EXPECT_TRUE(racing());

    tk.selectOption("optVkl");  // labels come back, the squares stay hidden
    EXPECT_TRUE(tk.lbl("lblGor").visible());
    EXPECT_EQ(squaresShown(), 0);

    tk.click("cmdWhite");  // h8 is dark: wrong
    EXPECT_EQ(s().wrongFlag, "Yes");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_TRUE(raceStopped());
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(squaresShown(), 0);
    EXPECT_TRUE(tk.button("cmdBlack").visible());

    tk.click("cmdBlack");  // after the loss every answer is wrong
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(s().stepCount, 1);

    tk.click("cmdStart");  // the other game brings the board back
    EXPECT_EQ(squaresShown(), 64);
    EXPECT_FALSE(tk.button("cmdWhite").visible());
    EXPECT_FALSE(tk.button("cmdBlack").visible());
}

// Each button accepts exactly the squares of its colour; any other text in
// targetSquare is in neither set.
TEST_F(WhiteBlackTest, AnswerSets)
{
    start(120);
    for (const Square& sq : squareTable()) {
        for (const char* button : {"cmdWhite", "cmdBlack"}) {
            s().targetSquare = sq.normalName;
            s().stepCount = 1;
            s().distance = 120;
            tk.click(button);
            const bool right = (std::string(button) == "cmdBlack") == sq.dark;
            EXPECT_EQ(s().wrongFlag, right ? "Now" : "Yes") << sq.normalName << button;
            EXPECT_EQ(s().stepCount, right ? 2 : 1) << sq.normalName << button;
        }
    }
    for (const char* other : {"", "h9", "H8", "--", "Э"}) {
        s().targetSquare = other;
        tk.click("cmdBlack");
        EXPECT_EQ(s().wrongFlag, "Yes") << other;
    }
}

// Path, score and dog count through a won game; the dog runs 60 twips a
// step, and the win ends with the record step.
TEST_F(WhiteBlackTest, CountingThroughAWonGame)
{
    start(10);
    for (int k = 1; k <= 9; ++k) {
        tk.click("cmdBlack");
        EXPECT_EQ(text("txtKod"), shownNumber(k));
        EXPECT_EQ(text("txtResult"), shownNumber(10 * k));
        EXPECT_EQ(left("imgdog"), 7680 - 60 * (k + 1));
    }
    tk.answers.push_back("Маша");
    tk.click("cmdBlack");
    EXPECT_EQ(text("txtKod"), " 10");
    EXPECT_EQ(text("txtResult"), " 90");
    EXPECT_EQ(left("imgdog"), 7680 - 600);
    EXPECT_EQ(text("txtPole"), "h8");
    EXPECT_EQ(s().targetSquare, "");
    EXPECT_TRUE(raceStopped());
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "Поздравляем! Вы победили!");
    EXPECT_EQ(files.files["record.dat"], "90\r\n");
    EXPECT_EQ(files.files["name.dat"], "\"Маша\"\r\n");
    EXPECT_TRUE(tk.button("cmdWhite").visible());
    EXPECT_EQ(squaresShown(), 0);

    tk.click("cmdBlack");  // after the win every answer is wrong
    EXPECT_EQ(text("txtPole"), "--");
}

// The shark's catch ends the game like a wrong answer.
TEST_F(WhiteBlackTest, SharkCatchLoses)
{
    start(120);
    tk.click("cmdBlack");
    const int ticks = tk.tick("tmrMyTimer2", 1000);
    EXPECT_EQ(ticks, (3480 + 2 * 60 - 450) / 10 + 1);  // two dog steps
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_TRUE(raceStopped());
    EXPECT_TRUE(tk.messages.empty());
}

// A distance change during the game stops the race; the answers go on and
// reaching the new distance wins.
TEST_F(WhiteBlackTest, DistanceChangeDuringTheGame)
{
    start(120);
    tk.click("cmdBlack");
    tk.scrollTo("hsbDist", 10);
    EXPECT_TRUE(raceStopped());
    EXPECT_EQ(left("imgdog"), 7680);
    EXPECT_EQ(left("imgbanan"), 6720);
    for (int k = 1; k <= 10; ++k)
        tk.click("cmdBlack");
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(left("imgdog"), 7680 - 600);
    tk.click("cmdBlack");
    EXPECT_EQ(tk.messages.size(), 1u);
}

}  // namespace
}  // namespace tivirim::testing
