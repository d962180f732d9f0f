#include "shell/random_square.h"
#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

class ClickSquareTest : public GameTest {
protected:
    void start(int distance, int level)
    {
        tk.scrollTo("hsbDist", distance);
        tk.scrollTo("hsbLavel", level);
        tk.setClock(0, 0);  // every draw names h8
        tk.click("cmdStart");
    }
};

// Path, score and dog count through a game: after k right clicks the path
// shows k and the score L x k; the N-th right click wins and leaves both.
TEST_F(ClickSquareTest, CountingThroughAWonGame)
{
    start(10, 10);
    EXPECT_EQ(s().stepCount, 1);
    EXPECT_EQ(text("txtPole"), "h8");
    EXPECT_EQ(text("txtKod"), " 0");
    EXPECT_EQ(text("txtResult"), " 0");
    EXPECT_EQ(text("txtTimer"), " 0");
    EXPECT_EQ(left("imgdog"), 7619);
    EXPECT_EQ(left("imgbanan"), 6720);
    EXPECT_TRUE(racing());
    EXPECT_FALSE(tk.button("cmdWhite").visible());
    for (int k = 1; k <= 9; ++k) {
        tk.clickSquare("h8");
        EXPECT_EQ(s().stepCount, k + 1);
        EXPECT_EQ(text("txtKod"), shownNumber(k));
        EXPECT_EQ(text("txtResult"), shownNumber(10 * k));
        EXPECT_EQ(left("imgdog"), 7680 - 61 * (k + 1));
    }
    EXPECT_TRUE(tk.messages.empty());
    tk.answers.push_back("Игрок");
    tk.whileDialogOpen = [&] { EXPECT_TRUE(raceStopped()); };
    tk.clickSquare("h8");
    EXPECT_EQ(text("txtKod"), " 10");
    EXPECT_EQ(text("txtResult"), " 90");
    EXPECT_EQ(left("imgdog"), 7680 - 61 * 10);
    EXPECT_EQ(text("txtPole"), "h8");
    EXPECT_EQ(s().targetSquare, "");
    EXPECT_TRUE(raceStopped());
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "Поздравляем! Вы победили!");
    ASSERT_EQ(tk.questions.size(), 1u);
    EXPECT_EQ(tk.questions[0].prompt, "Новый король игры, введите Ваше имя");
    EXPECT_EQ(tk.questions[0].title, "Ура новому королю игры!!!");
    EXPECT_EQ(files.files["record.dat"], "90\r\n");
    EXPECT_EQ(files.files["name.dat"], "\"Игрок\"\r\n");
    EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры Игрок- 90 очков");

    // After the win any square is a wrong answer.
    tk.clickSquare("h8");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(tk.messages.size(), 1u);
}

// A wrong click loses silently: "--", the race stopped, no message.
TEST_F(ClickSquareTest, WrongClickLoses)
{
    start(120, 10);
    tk.clickSquare("h8");
    tk.clickSquare("a1");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(s().targetSquare, "");
    EXPECT_TRUE(raceStopped());
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(text("txtKod"), " 1");
    tk.clickSquare("h8");
    EXPECT_EQ(text("txtPole"), "--");
    EXPECT_EQ(s().stepCount, 2);
}

// With the board turned each button answers to its rotated name, read at
// the moment of the click.
TEST_F(ClickSquareTest, TurnedBoard)
{
    start(120, 10);
    tk.toggleCheck("chkRotate");
    tk.clickSquare("a1");  // the bottom-left button answers "h8"
    EXPECT_EQ(s().stepCount, 2);
    tk.toggleCheck("chkRotate");
    tk.clickSquare("h8");
    EXPECT_EQ(s().stepCount, 3);
    tk.toggleCheck("chkRotate");
    tk.clickSquare("h8");  // turned again: answers "a1"
    EXPECT_EQ(text("txtPole"), "--");
}

// A right click whose draw gives code 0 names the same target again, yet
// counts the step, moves the dog and raises the score.
TEST_F(ClickSquareTest, DrawWithoutASquareKeepsTheTarget)
{
    tk.setClock(0, 1);
    tk.click("cmdStart");
    ASSERT_EQ(text("txtPole"), "b2");
    std::int64_t zeroAt = 0;
    for (std::int64_t e = 1; zeroAt == 0; ++e)
        if (drawCode(0, 1, e) == 0)
            zeroAt = e;
    tk.tick("tmrMyTimer", static_cast<int>(zeroAt));
    ASSERT_EQ(s().elapsedSeconds, zeroAt);
    tk.img("imgakula").setLeft(1e9f);  // keep the shark away
    tk.clickSquare("b2");
    EXPECT_EQ(s().randomCode, 0);
    EXPECT_EQ(text("txtPole"), "b2");
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(text("txtResult"), " 10");
    EXPECT_EQ(left("imgdog"), 7680 - 122);
}

// A start while a game runs begins afresh; a level change stops the race,
// and the game can still be won: the first right click answers the target
// named before, the (N + 1)-th wins.
TEST_F(ClickSquareTest, RestartAndRunningWithoutTheRace)
{
    start(10, 10);
    tk.clickSquare("h8");
    tk.tick("tmrMyTimer", 2);
    tk.click("cmdStart");
    EXPECT_EQ(text("txtKod"), " 0");
    EXPECT_EQ(text("txtResult"), " 0");
    EXPECT_EQ(text("txtTimer"), " 0");
    EXPECT_EQ(left("imgdog"), 7619);
    EXPECT_EQ(left("imgakula"), 11160);

    tk.clickSquare("h8");
    tk.scrollTo("hsbLavel", 2);
    EXPECT_TRUE(raceStopped());
    for (int k = 1; k <= 10; ++k) {
        tk.clickSquare("h8");
        EXPECT_TRUE(tk.messages.empty()) << k;
        EXPECT_TRUE(raceStopped());
    }
    tk.clickSquare("h8");
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(text("txtResult"), " 18");
    EXPECT_EQ(files.files["record.dat"], "18\r\n");
}

// A won game whose score does not beat the record asks no name and writes
// no file.
TEST_F(ClickSquareTest, ScoreNotAboveTheRecord)
{
    files.files["record.dat"] = "90\r\n";
    tk.load();
    const int writes = files.writes;
    start(10, 10);
    for (int k = 1; k <= 10; ++k)
        tk.clickSquare("h8");
    EXPECT_EQ(tk.messages.size(), 1u);
    EXPECT_TRUE(tk.questions.empty());
    EXPECT_EQ(files.writes, writes);
    EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры НЕИЗВЕСТНЫЙ-90 очков");
}

// Typing into the target box changes nothing of the game.
TEST_F(ClickSquareTest, TypingIntoTheTargetBox)
{
    start(120, 10);
    tk.type("txtPole", "a1");
    tk.clickSquare("a1");
    EXPECT_EQ(text("txtPole"), "--");
}

}  // namespace
}  // namespace tivirim::testing
