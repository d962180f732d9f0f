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
    // A right answer in either quiz game, with every draw naming h8.
    void answerRightly(const std::string& startButton)
    {
        if (startButton == "cmdStart")
            tk.clickSquare("h8");
        else
            tk.click("cmdBlack");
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

// A quiz start takes its distance from the distance scroll bar, not from the
// game before: after a tour the label, the banana and the winning answer
// follow hsbDist, not the tour's 64.
TEST_F(ClickSquareTest, QuizAfterATourTakesTheScrollBarsDistance)
{
    const struct {
        const char* button;
        int distance;
        float banana;
    } cases[] = {{"cmdStart", 120, 120}, {"cmdBlackWhite", 120, 120}, {"cmdStart", 30, 5520}, {"cmdBlackWhite", 30, 5520}};
    for (const auto& c : cases) {
        tk.scrollTo("hsbDist", c.distance);
        tk.setClock(0, 0);
        tk.click("cmdEiler");
        tk.clickSquare("g6");
        ASSERT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ 64");
        ASSERT_EQ(left("imgbanan"), 3480);
        tk.click(c.button);
        EXPECT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ  " + std::to_string(c.distance)) << c.button;
        EXPECT_EQ(s().distance, c.distance) << c.button;
        EXPECT_EQ(left("imgbanan"), c.banana) << c.button;
        if (c.distance > 64)
            continue;  // the quiz's win past 64 is the next test's
        tk.messages.clear();
        for (int k = 1; k < c.distance; ++k)
            answerRightly(c.button);
        EXPECT_TRUE(tk.messages.empty()) << c.button;
        answerRightly(c.button);
        EXPECT_EQ(tk.messages.size(), 1u) << c.button;
        EXPECT_EQ(text("txtKod"), " 30") << c.button;
    }
}

// In a quiz game the path box reading 64 wins nothing: a game of distance
// 120 goes on past its 64th right answer and is won at its 120th.
TEST_F(ClickSquareTest, QuizPathAt64WinsNothing)
{
    for (const char* button : {"cmdStart", "cmdBlackWhite"}) {
        tk.setClock(0, 0);
        tk.click(button);
        tk.messages.clear();
        for (int k = 1; k <= 64; ++k)
            answerRightly(button);
        EXPECT_EQ(text("txtKod"), " 64") << button;
        EXPECT_EQ(text("txtResult"), " 640") << button;
        EXPECT_TRUE(tk.messages.empty()) << button;
        EXPECT_TRUE(racing()) << button;
        EXPECT_EQ(s().targetSquare, "h8") << button;
        for (int k = 65; k < 120; ++k)
            answerRightly(button);
        EXPECT_TRUE(tk.messages.empty()) << button;
        answerRightly(button);
        ASSERT_EQ(tk.messages.size(), 1u) << button;
        EXPECT_EQ(text("txtResult"), " 1190") << button;
    }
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
