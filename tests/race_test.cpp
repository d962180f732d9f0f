#include "shell/random_square.h"
#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

class RaceTest : public GameTest {
protected:
    // A quiz race with the dog standing still at its start place.
    void raceWithoutAnswers()
    {
        s().tourMode = 0;
        s().stepCount = 1;
        tk.img("imgdog").setLeft(7680);
        tk.img("imgakula").setLeft(11160);
        tk.tmr("tmrMyTimer").setEnabled(true);
        tk.tmr("tmrMyTimer2").setEnabled(true);
    }
};

// The shark catches a still dog on the first tick at which the gap drops
// below 450: a gap of exactly 450 lets the race go on.
TEST_F(RaceTest, SharkCatchesOnTheTickTheGapDropsBelow450)
{
    for (auto [level, catchTick] : {std::pair{10, 304}, {1, 3031}, {7, 433}}) {
        tk.scrollTo("hsbLavel", level);
        raceWithoutAnswers();
        tk.text("txtPole").setText("e4");
        EXPECT_EQ(tk.tick("tmrMyTimer2", catchTick - 1), catchTick - 1);
        EXPECT_EQ(text("txtPole"), "e4") << level;
        EXPECT_EQ(tk.tick("tmrMyTimer2", 1), 1);
        EXPECT_EQ(text("txtPole"), "--") << level;
        EXPECT_TRUE(raceStopped());
        EXPECT_EQ(left("imgakula"), 11160 - level * catchTick);
        EXPECT_EQ(left("imgdog"), 7680);  // where it was caught
        EXPECT_TRUE(tk.messages.empty());
    }
}

// The seconds tick counts and shows elapsedSeconds, past the 16-bit range
// and past 32 bits, without wrapping.
TEST_F(RaceTest, SecondsTickCountsWithoutWrapping)
{
    raceWithoutAnswers();
    s().elapsedSeconds = 0;
    tk.tick("tmrMyTimer");
    EXPECT_EQ(text("txtTimer"), " 1");
    for (std::int64_t from : {32767LL, 2147483647LL}) {
        s().elapsedSeconds = from;
        tk.tick("tmrMyTimer");
        EXPECT_EQ(s().elapsedSeconds, from + 1);
        EXPECT_EQ(text("txtTimer"), shownNumber(static_cast<double>(from + 1)));
    }
    EXPECT_TRUE(racing());  // the seconds end no game
}

// A game left running for a day counts its seconds tick by tick past the
// 16-bit range, and its draws still name squares.
TEST_F(RaceTest, GameLeftRunningForADay)
{
    tk.setClock(59, 59);
    tk.click("cmdStart");
    const int day = 24 * 60 * 60;
    EXPECT_EQ(tk.tick("tmrMyTimer", day), day);
    EXPECT_EQ(s().elapsedSeconds, day);
    EXPECT_EQ(text("txtTimer"), " 86400");
    s().elapsedSeconds = 2147483647LL - 2;  // and on, past 32 bits
    tk.tick("tmrMyTimer", 5);
    EXPECT_EQ(text("txtTimer"), " 2147483650");
    tk.clickSquare(s().targetSquare);
    EXPECT_EQ(s().stepCount, 2);
    EXPECT_EQ(s().randomCode, drawCode(59, 59, 2147483650LL));
    EXPECT_EQ(text("txtPole"), s().targetSquare);
    EXPECT_NE(squareNamed(s().targetSquare), nullptr);
}

// With no game since start-up a scroll bar only sets its label, its value
// and, for the distance, the banana.
TEST_F(RaceTest, ScrollBarsWithoutAGame)
{
    tk.text("txtTimer").setText(" 7");
    tk.scrollTo("hsbLavel", 5);
    EXPECT_EQ(tk.lbl("lblLavel").caption(), "УРОВЕНЬ  5");
    EXPECT_EQ(s().level, 5);
    const std::pair<int, float> distances[] = {{10, 6720}, {64, 3480}, {120, 120}, {37, 5100}};
    for (auto [distance, banana] : distances) {
        tk.scrollTo("hsbDist", distance);
        EXPECT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ  " + std::to_string(distance));
        EXPECT_EQ(s().distance, distance);
        EXPECT_EQ(left("imgbanan"), banana);
    }
    EXPECT_EQ(text("txtTimer"), " 7");
    EXPECT_EQ(text("txtKod"), "");
    EXPECT_TRUE(raceStopped());
}

// A level or distance change during a quiz game stops its race: path and
// seconds " 0", timers off, dog and shark at their start places, while the
// score and the target stay.
TEST_F(RaceTest, ChangeDuringAQuizGameResetsTheRace)
{
    for (const char* bar : {"hsbLavel", "hsbDist"}) {
        tk.setClock(0, 0);
        tk.click("cmdStart");
        tk.clickSquare("h8");
        tk.clickSquare("h8");
        tk.tick("tmrMyTimer", 3);
        tk.tick("tmrMyTimer2", 5);
        const std::string score = text("txtResult");
        ASSERT_EQ(score, " 20");
        tk.scrollTo(bar, std::string(bar) == "hsbLavel" ? 3 : 50);
        EXPECT_EQ(s().stepCount, 0);
        EXPECT_EQ(s().elapsedSeconds, 0);
        EXPECT_EQ(text("txtKod"), " 0");
        EXPECT_EQ(text("txtTimer"), " 0");
        EXPECT_TRUE(raceStopped());
        EXPECT_EQ(left("imgdog"), 7680);
        EXPECT_EQ(left("imgakula"), 11160);
        EXPECT_EQ(text("txtResult"), score);
        EXPECT_EQ(text("txtPole"), "h8");
        tk.scrollTo("hsbLavel", 10);
        tk.scrollTo("hsbDist", 120);
    }
}

// After a lost game stepCount stays, so the next change still puts the
// race back at its start places.
TEST_F(RaceTest, ChangeAfterALossStillResets)
{
    tk.setClock(0, 0);
    tk.click("cmdStart");
    tk.clickSquare("a1");  // wrong: lost
    EXPECT_EQ(s().stepCount, 1);
    tk.scrollTo("hsbLavel", 9);
    EXPECT_EQ(s().stepCount, 0);
    EXPECT_EQ(left("imgdog"), 7680);
}

// A distance change during the tour restarts it with distance 64; a level
// change restarts it at the new level, showing -2 x level first.
TEST_F(RaceTest, ChangeDuringTheTourRestartsIt)
{
    tk.setClock(0, 0);
    tk.click("cmdEiler");
    tk.clickSquare("g6");
    ASSERT_EQ(s().stepCount, 2);

    tk.scrollTo("hsbDist", 10);
    EXPECT_EQ(s().distance, 64);
    EXPECT_EQ(tk.lbl("lblDist").caption(), "ДИСТАНЦИЯ 64");
    EXPECT_EQ(left("imgbanan"), 3480);
    EXPECT_TRUE(racing());
    EXPECT_EQ(s().stepCount, 1);

    tk.clickSquare("g6");
    tk.text("txtResult").history.clear();
    tk.scrollTo("hsbLavel", 4);
    EXPECT_EQ(s().level, 4);
    EXPECT_EQ(tk.text("txtResult").history.front(), "-8");
    EXPECT_EQ(text("txtResult"), "-8");
    EXPECT_TRUE(racing());
    EXPECT_TRUE(squareButton("h8").hasPicture());
    EXPECT_EQ(squareButton("g6").caption(), "");
}

// Whatever is written into the score box is replaced at once by the score
// computed from the level and stepCount, doubled in the tour.
TEST_F(RaceTest, ScoreBoxKeepsItselfInStep)
{
    const struct {
        int level, stepCount, tourMode;
        const char* typed;
        const char* shown;
    } cases[] = {
        {10, 1, 0, "999", " 0"}, {10, 0, 0, "abc", "-10"}, {3, 8, 0, "", " 21"},
        {10, 64, 1, "5", " 1260"}, {1, 64, 1, "x", " 126"}, {10, 0, 1, "1", "-20"},
    };
    for (const auto& c : cases) {
        tk.scroll("hsbLavel").value_ = static_cast<std::int16_t>(c.level);
        s().stepCount = static_cast<std::int16_t>(c.stepCount);
        s().tourMode = static_cast<std::int16_t>(c.tourMode);
        tk.text("txtResult").setText("-");
        tk.type("txtResult", c.typed);
        EXPECT_EQ(text("txtResult"), c.shown) << c.typed;
    }
}

// A quiz start first writes "0", which the score box turns at once into the
// last game's score (-level before any game), then the first target's " 0".
TEST_F(RaceTest, ScoreTransientsAtAQuizStart)
{
    tk.setClock(0, 0);
    auto& history = tk.text("txtResult").history;
    tk.click("cmdStart");
    EXPECT_EQ(history, (std::vector<std::string>{"0", "-10", " 0"}));

    tk.clickSquare("h8");
    tk.clickSquare("h8");
    history.clear();
    tk.click("cmdBlackWhite");
    EXPECT_EQ(history, (std::vector<std::string>{"0", " 20", " 0"}));
}

}  // namespace
}  // namespace tivirim::testing
