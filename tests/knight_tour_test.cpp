#include "tests/game_fixture.h"
#include "tests/knight_path.h"

namespace tivirim::testing {
namespace {

class KnightTourTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        tk.setClock(0, 0);  // every tour starts on h8
        tk.click("cmdEiler");
    }
    int numberedSquares()
    {
        return countSquares([](const FakeButton& b) { return !b.caption().empty(); });
    }
    int knights()
    {
        return countSquares([](const FakeButton& b) { return b.hasPicture(); });
    }
};

// The tour starts on the drawn square with the knight on it, counted as
// reached, the race on and the path box at " 0".
TEST_F(KnightTourTest, StartPutsTheKnightOnTheDrawnSquare)
{
    EXPECT_EQ(s().tourMode, 1);
    EXPECT_EQ(s().stepCount, 1);
    EXPECT_EQ(s().targetSquare, "h8");
    EXPECT_EQ(s().curCol, 8);
    EXPECT_EQ(s().curRow, 8);
    EXPECT_TRUE(squareButton("h8").hasPicture());
    EXPECT_EQ(knights(), 1);
    EXPECT_EQ(numberedSquares(), 0);
    EXPECT_EQ(text("txtPole"), "Э");
    EXPECT_EQ(text("txtKod"), " 0");
    EXPECT_EQ(text("txtResult"), "-20");
    EXPECT_EQ(text("txtTimer"), " 0");
    EXPECT_EQ(s().distance, 64);
    EXPECT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ 64");
    EXPECT_EQ(left("imgbanan"), 3480);
    EXPECT_TRUE(racing());
    EXPECT_FALSE(tk.button("cmdWhite").visible());

    tk.setClock(0, 1);  // code 138: b2
    tk.click("cmdEiler");
    EXPECT_EQ(s().targetSquare, "b2");
    EXPECT_TRUE(squareButton("b2").hasPicture());
    EXPECT_EQ(knights(), 1);
}

// The first move is judged from the drawn start square, by its own column
// and row: from f2 the knight reaches h3.
TEST_F(KnightTourTest, FirstMoveFromTheDrawnSquare)
{
    tk.setClock(0, 2);  // code 106: f2
    tk.click("cmdEiler");
    ASSERT_TRUE(squareButton("f2").hasPicture());
    tk.clickSquare("h3");
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(squareButton("f2").caption(), " 1");
    EXPECT_TRUE(squareButton("h3").hasPicture());
}

// Only a knight's step to a square not yet left is a move; any other click
// changes nothing but newCol and newRow.
TEST_F(KnightTourTest, IllegalClicksChangeNothing)
{
    tk.clickSquare("g6");
    tk.clickSquare("e5");
    ASSERT_EQ(s().stepCount, 3);
    tk.toggleCheck("chkRotate");  // the orientation plays no part
    const GameState before = s();
    // its own square, a king's step, in line, two-step diagonals, three in line, visited
    for (const char* square : {"e5", "e6", "f5", "e7", "e1", "a5", "c3", "g7", "b5", "e8", "g6", "h8", "d4"}) {
        tk.clickSquare(square);
        const Square* clicked = squareNamed(square);
        EXPECT_EQ(s().newCol, clicked->column) << square;
        EXPECT_EQ(s().newRow, clicked->row) << square;
        EXPECT_EQ(s().stepCount, 3) << square;
        EXPECT_EQ(s().curCol, before.curCol) << square;
        EXPECT_EQ(s().targetSquare, before.targetSquare) << square;
    }
    EXPECT_EQ(text("txtKod"), " 3");
    EXPECT_TRUE(squareButton("e5").hasPicture());
}

// A legal move numbers the square left behind, moves the knight and the
// dog, and updates the path and the score.
TEST_F(KnightTourTest, LegalMove)
{
    tk.clickSquare("g6");
    EXPECT_EQ(squareButton("h8").caption(), " 1");
    EXPECT_FALSE(squareButton("h8").hasPicture());
    EXPECT_TRUE(squareButton("g6").hasPicture());
    EXPECT_EQ(s().tourBoard(8, 8), 1);
    EXPECT_EQ(s().tourBoard(7, 6), 0);
    EXPECT_EQ(s().targetSquare, "g6");
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(text("txtKod"), " 2");
    EXPECT_EQ(text("txtResult"), " 20");
    EXPECT_EQ(left("imgdog"), 7680 - 61);

    tk.clickSquare("h8");  // the start square is visited once left
    EXPECT_EQ(s().stepCount, 2);
}

// The whole tour: numbers 1..63 on the board, the knight on the last square,
// the win message, the record, and only then the dog's last step.
TEST_F(KnightTourTest, WholeTourWins)
{
    const std::vector<std::string> path = knightsTourFrom("h8");
    ASSERT_EQ(path.size(), 64u);
    tk.answers.push_back("Конь");
    float dogDuringMessage = 0;
    tk.whileDialogOpen = [&] {
        if (tk.questions.empty())
            dogDuringMessage = left("imgdog");
        EXPECT_TRUE(raceStopped());
    };
    for (std::size_t i = 1; i < path.size(); ++i) {
        tk.clickSquare(path[i]);
        ASSERT_EQ(s().stepCount, static_cast<int>(i + 1)) << path[i];
        if (i < 63) {
            ASSERT_TRUE(tk.messages.empty());
        }
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        EXPECT_EQ(squareButton(path[i]).caption(), shownNumber(static_cast<double>(i + 1)));
    EXPECT_EQ(squareButton(path.back()).caption(), "");
    EXPECT_TRUE(squareButton(path.back()).hasPicture());
    EXPECT_EQ(knights(), 1);
    EXPECT_EQ(text("txtKod"), " 64");
    EXPECT_EQ(text("txtResult"), " 1260");
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "Поздравляем! Вы победили!");
    EXPECT_EQ(tk.messages[0].style, 48);
    EXPECT_EQ(tk.messages[0].title, "Сообщение");
    EXPECT_EQ(s().targetSquare, "");
    EXPECT_EQ(dogDuringMessage, 7680 - 61 * 62);
    EXPECT_EQ(left("imgdog"), 7680 - 61 * 63);
    EXPECT_TRUE(raceStopped());
    EXPECT_EQ(files.files["record.dat"], "1260\r\n");
    EXPECT_EQ(files.files["name.dat"], "\"Конь\"\r\n");
    EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры Конь- 1260 очков");
    EXPECT_EQ(s().tourMode, 1);

    // After the win every square click does nothing.
    for (const Square& sq : squareTable())
        tk.click(sq.control);
    EXPECT_EQ(s().stepCount, 64);
    EXPECT_EQ(tk.messages.size(), 1u);
}

// The shark's catch shows the message with the race still on, then starts
// a new tour.
TEST_F(KnightTourTest, CatchRestartsTheTour)
{
    tk.clickSquare("g6");
    tk.setClock(0, 1);  // the new tour starts on b2
    bool racingDuringMessage = false;
    tk.whileDialogOpen = [&] {
        racingDuringMessage = racing();
        EXPECT_EQ(text("txtPole"), "--");
    };
    int ticks = 0;
    while (tk.messages.empty() && ticks < 1000)
        ticks += tk.tick("tmrMyTimer2");
    EXPECT_EQ(ticks, 310);  // the gap of 3480 + 61 drops below 450
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "Не получилось! Попробуем ещё раз!");
    EXPECT_EQ(tk.messages[0].style, 48);
    EXPECT_EQ(tk.messages[0].title, "Сообщение");
    EXPECT_TRUE(racingDuringMessage);
    EXPECT_TRUE(racing());
    EXPECT_EQ(s().stepCount, 1);
    EXPECT_EQ(text("txtPole"), "Э");
    EXPECT_EQ(left("imgakula"), 11160);
    EXPECT_EQ(left("imgdog"), 7680);
    EXPECT_TRUE(squareButton("b2").hasPicture());
    EXPECT_EQ(numberedSquares(), 0);
    EXPECT_EQ(knights(), 1);
}

// A text typed into the path box only recomputes the score from stepCount:
// whatever it reads, 64 included, it wins nothing and the tour goes on.
TEST_F(KnightTourTest, TypedPathTextNeverWins)
{
    tk.clickSquare("g6");
    const int writes = files.writes;
    for (const char* typed : {"abc", " 64", "64", "+64", " 64"}) {
        tk.text("txtResult").text_ = "";  // a stale score, to see it recomputed
        tk.type("txtKod", typed);
        EXPECT_EQ(text("txtResult"), " 20") << typed;
    }
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_TRUE(tk.questions.empty());
    EXPECT_TRUE(racing());
    EXPECT_EQ(s().targetSquare, "g6");
    EXPECT_EQ(files.writes, writes);
    EXPECT_EQ(tk.form().caption(), "Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков");
    tk.clickSquare("e5");
    EXPECT_EQ(text("txtKod"), " 3");
    EXPECT_EQ(text("txtResult"), " 40");
}

// The 64th square wins with 126 x level at any level, also when the player
// has typed 64 into the path box before the last move, even " 64", the very
// text that move shows.
TEST_F(KnightTourTest, LastMoveWinsWhateverWasTyped)
{
    const std::vector<std::string> path = knightsTourFrom("h8");
    const struct {
        int level;
        const char* typed;  // into the path box before the last move
        const char* score;
        const char* record;
    } cases[] = {{1, "", " 126", "126\r\n"}, {3, " 64", " 378", "378\r\n"}, {7, "64", " 882", "882\r\n"}};
    for (const auto& c : cases) {
        tk.scrollTo("hsbLavel", c.level);  // a new tour on h8
        tk.messages.clear();
        for (std::size_t i = 1; i < 63; ++i) {
            tk.clickSquare(path[i]);
            if (i == 20 && *c.typed)
                tk.type("txtKod", c.typed);
        }
        ASSERT_EQ(s().stepCount, 63) << c.level;
        if (*c.typed)
            tk.type("txtKod", c.typed);
        EXPECT_EQ(text("txtResult"), shownNumber(2 * c.level * 62)) << c.level;
        EXPECT_TRUE(tk.messages.empty()) << c.level;
        EXPECT_TRUE(racing()) << c.level;

        tk.clickSquare(path[63]);
        EXPECT_EQ(s().stepCount, 64) << c.level;
        EXPECT_EQ(text("txtKod"), " 64") << c.level;
        EXPECT_EQ(text("txtResult"), c.score) << c.level;
        ASSERT_EQ(tk.messages.size(), 1u) << c.level;
        EXPECT_EQ(tk.messages[0].text, "Поздравляем! Вы победили!");
        EXPECT_TRUE(raceStopped()) << c.level;
        EXPECT_EQ(s().targetSquare, "");
        EXPECT_EQ(files.files["record.dat"], c.record) << c.level;
        EXPECT_EQ(left("imgdog"), 7680 - 61 * 63) << c.level;
    }
}

// After a won tour, typing into the path box wins nothing again: no second
// message, no name asked, no file written.
TEST_F(KnightTourTest, TypingAfterAWinWinsNothing)
{
    const std::vector<std::string> path = knightsTourFrom("h8");
    for (std::size_t i = 1; i < path.size(); ++i)
        tk.clickSquare(path[i]);
    ASSERT_EQ(tk.messages.size(), 1u);
    ASSERT_EQ(tk.questions.size(), 1u);
    const int writes = files.writes;
    for (const char* typed : {"64", " 0", " 64", "+64"}) {
        tk.type("txtKod", typed);
        EXPECT_EQ(text("txtResult"), " 1260") << typed;
    }
    EXPECT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.questions.size(), 1u);
    EXPECT_EQ(files.writes, writes);
    EXPECT_TRUE(raceStopped());
}

// A tour start writes the score only through the path box: with the path
// already at " 0" the score box keeps its last score until the first move.
TEST_F(KnightTourTest, StartScoresOnlyThroughThePathBox)
{
    tk.click("cmdStart");
    tk.clickSquare("h8");
    tk.clickSquare("h8");
    tk.scrollTo("hsbLavel", 3);  // stops the quiz: path " 0", score kept
    ASSERT_EQ(text("txtKod"), " 0");
    ASSERT_EQ(text("txtResult"), " 20");
    tk.text("txtResult").history.clear();
    tk.click("cmdEiler");
    EXPECT_EQ(s().stepCount, 1);
    EXPECT_EQ(text("txtResult"), " 20");
    EXPECT_TRUE(tk.text("txtResult").history.empty());
    tk.clickSquare("g6");
    EXPECT_EQ(text("txtResult"), " 6");
}

// A new tour starts afresh: the path and the seconds from 0, the start
// square drawn with the seconds at 0, and the squares of the old tour free
// to be reached again.
TEST_F(KnightTourTest, RestartForgetsTheOldTour)
{
    tk.setClock(0, 1);  // code 138 with no seconds run: b2
    tk.click("cmdEiler");
    ASSERT_TRUE(squareButton("b2").hasPicture());
    tk.clickSquare("d3");
    tk.clickSquare("f4");
    tk.tick("tmrMyTimer", 5);
    ASSERT_EQ(text("txtTimer"), " 5");
    tk.click("cmdEiler");
    EXPECT_EQ(text("txtTimer"), " 0");
    EXPECT_EQ(text("txtKod"), " 0");
    EXPECT_EQ(text("txtResult"), "-20");
    EXPECT_EQ(s().targetSquare, "b2");
    EXPECT_TRUE(squareButton("b2").hasPicture());
    tk.clickSquare("d3");  // left with 2 in the old tour
    tk.clickSquare("f4");
    EXPECT_EQ(s().stepCount, 3);
    EXPECT_EQ(squareButton("d3").caption(), " 2");
    tk.tick("tmrMyTimer");
    EXPECT_EQ(text("txtTimer"), " 1");
}

// A tour started after the white-black game hides the answer buttons and
// shows the board with its labels again.
TEST_F(KnightTourTest, TourAfterWhiteBlackShowsTheBoard)
{
    tk.click("cmdBlackWhite");
    ASSERT_EQ(squaresShown(), 0);
    tk.click("cmdEiler");
    EXPECT_EQ(squaresShown(), 64);
    EXPECT_TRUE(tk.lbl("lblGor").visible());
    EXPECT_TRUE(tk.lbl("lblVert").visible());
    EXPECT_FALSE(tk.button("cmdWhite").visible());
    EXPECT_FALSE(tk.button("cmdBlack").visible());
    EXPECT_TRUE(squareButton("h8").hasPicture());
}

// Without a readable knight picture the tour goes on, the squares showing
// no picture.
TEST_F(KnightTourTest, MissingKnightPicture)
{
    tk.pictureFiles.clear();
    tk.click("cmdEiler");
    EXPECT_FALSE(squareButton("h8").hasPicture());
    tk.clickSquare("g6");
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(squareButton("h8").caption(), " 1");
    EXPECT_FALSE(squareButton("g6").hasPicture());
}

// A quiz game started after a tour clears the board and leaves the tour.
TEST_F(KnightTourTest, OtherGameLeavesTheTour)
{
    tk.clickSquare("g6");
    tk.click("cmdStart");
    EXPECT_EQ(s().tourMode, 0);
    EXPECT_EQ(knights(), 0);
    EXPECT_EQ(numberedSquares(), 0);
    tk.clickSquare("h8");  // a quiz answer again
    EXPECT_EQ(s().stepCount, 2);
}

}  // namespace
}  // namespace tivirim::testing
