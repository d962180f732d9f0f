#include <gtest/gtest.h>

#include <cfloat>

#include "shell/numbers.h"

namespace tivirim {
namespace {

// A shown number has one leading blank unless it is negative, and no
// decimal point when it is whole.
TEST(Numbers, ShownNumberText)
{
    const std::pair<double, const char*> cases[] = {
        {0, " 0"}, {120, " 120"}, {-10, "-10"}, {-20, "-20"}, {1260, " 1260"},
        {-0.0, " 0"}, {2147483648.0, " 2147483648"}, {1.5, " 1.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(shownNumber(value), text) << value;
}

// A plain number inside the logic has no blank.
TEST(Numbers, PlainNumberText)
{
    EXPECT_EQ(plainNumber(0), "0");
    EXPECT_EQ(plainNumber(10), "10");
    EXPECT_EQ(plainNumber(-32768), "-32768");
}

// Reading a text skips leading blanks and takes the leading decimal number;
// a text without one reads as 0, and nothing reads as infinity.
TEST(Numbers, TextToNumber)
{
    const std::pair<const char*, double> cases[] = {
        {" 64", 64}, {"64", 64}, {"  1190", 1190}, {"-5", -5}, {"+7", 7}, {"1e9", 1e9},
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"   ", 0}, {"-", 0}, {".5", 0.5}, {"3.25x", 3.25},
        {"1e", 1}, {"1e+", 1}, {"64 ", 64}, {"6 4", 6}, {"НЕИЗВЕСТНЫЙ", 0}, {"1e308", 1e308},
        {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {"1e-999", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(textToNumber(text), value) << '"' << text << '"';
    EXPECT_DOUBLE_EQ(textToNumber(std::string(200, '9')), 1e200);
}

// Rounding to a 16-bit integer keeps whole values and holds the range's ends.
TEST(Numbers, ToInt16)
{
    EXPECT_EQ(toInt16(10), 10);
    EXPECT_EQ(toInt16(2.5), 2);
    EXPECT_EQ(toInt16(3.5), 4);
    EXPECT_EQ(toInt16(-7), -7);
    EXPECT_EQ(toInt16(1e9), 32767);
    EXPECT_EQ(toInt16(-1e9), -32768);
}

}  // namespace
}  // namespace tivirim
