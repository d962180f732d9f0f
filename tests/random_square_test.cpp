#include "shell/random_square.h"

#include <cmath>

#include "tests/game_fixture.h"

namespace tivirim::testing {
namespace {

// The code of a draw comes from the clock's minutes and seconds and the
// running game's seconds through the cosine.
TEST(RandomSquare, DrawCodes)
{
    struct Case {
        int minutes, seconds;
        std::int64_t elapsed;
        int code;
    };
    const Case cases[] = {
        {0, 0, 0, 256}, {59, 0, 99999, 256},   // seconds 00: cos 0 = 1
        {0, 1, 0, 138},                        // cos 1 * 256 = 138.3
        {0, 2, 0, 106},                        // |cos 2| * 256 = 106.5
        {1, 1, 0, 106},                        // (1 + 1) * 1 = 2
        {0, 1, 1, 106},                        // (1 + 1) * 1 = 2
        {59, 59, 0, static_cast<int>(std::fabs(std::cos(3540.0)) * 256)},
        {0, 1, 4294967295LL, static_cast<int>(std::fabs(std::cos(4294967296.0)) * 256)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawCode(static_cast<std::int16_t>(c.minutes), static_cast<std::int16_t>(c.seconds), c.elapsed),
                  c.code)
            << c.minutes << ":" << c.seconds << " +" << c.elapsed;
}

// No clock reading gives the code 0 on the first draw of a game.
TEST(RandomSquare, FirstDrawOfAGameAlwaysNamesASquare)
{
    int smallest = 256;
    for (int m = 0; m < 60; ++m)
        for (int sec = 0; sec < 60; ++sec)
            smallest = std::min<int>(smallest, drawCode(static_cast<std::int16_t>(m), static_cast<std::int16_t>(sec), 0));
    EXPECT_EQ(smallest, 1);
}

// Each code 1..256 names one square, every square by four codes; other
// codes name none.
TEST(RandomSquare, CodeToSquareMap)
{
    const std::pair<int, const char*> cases[] = {
        {1, "a1"}, {65, "a1"}, {129, "a1"}, {193, "a1"}, {2, "a2"}, {194, "a2"}, {8, "a8"},
        {9, "b1"}, {46, "f6"}, {110, "f6"}, {174, "f6"}, {238, "f6"}, {64, "h8"}, {256, "h8"},
        {138, "b2"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(squareOfDrawCode(code), std::optional<std::string>(name)) << code;
    for (int code : {0, -1, 257, 1000})
        EXPECT_EQ(squareOfDrawCode(code), std::nullopt) << code;
}

using DrawSequenceTest = GameTest;

// The draw reads the clock twice, counts the step, then maps the code; a
// code of 0 leaves targetSquare and still counts the step.
TEST_F(DrawSequenceTest, CountsTheStepAndMapsTheCode)
{
    tk.setClock(0, 1);
    s().elapsedSeconds = 0;
    s().stepCount = 5;
    form.DrawSequence();
    EXPECT_EQ(tk.clockReadings, 2);
    EXPECT_EQ(s().nowMinutes, 0);
    EXPECT_EQ(s().nowSeconds, 1);
    EXPECT_EQ(s().randomCode, 138);
    EXPECT_EQ(s().stepCount, 6);
    EXPECT_EQ(s().targetSquare, "b2");

    // Find a reading whose code is 0 later in a game.
    bool found = false;
    for (std::int64_t e = 1; e < 100000 && !found; ++e) {
        if (drawCode(0, 1, e) == 0) {
            s().elapsedSeconds = e;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    form.DrawSequence();
    EXPECT_EQ(s().randomCode, 0);
    EXPECT_EQ(s().stepCount, 7);
    EXPECT_EQ(s().targetSquare, "b2");
}

// The minutes and the seconds are two separate readings of the clock.
TEST_F(DrawSequenceTest, MinutesAndSecondsAreReadSeparately)
{
    // The minute turns between the two readings: 07:59 becomes 08:00.
    tk.setClock(7, 59);
    tk.afterClockReading = [this] {
        if (tk.clockReadings == 1)
            tk.setClock(8, 0);
    };
    form.Draw();
    EXPECT_EQ(s().nowMinutes, 7);
    EXPECT_EQ(s().nowSeconds, 0);
    EXPECT_EQ(s().randomCode, 256);
}

}  // namespace
}  // namespace tivirim::testing
