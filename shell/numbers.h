// How numbers become texts and texts numbers, on the screen and inside the
// logic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tivirim {

// A number shown in a control: one leading blank when it is not negative,
// "-" when it is; a whole value shows no decimal point (" 0", " 120", "-10").
std::string shownNumber(double value);

// A 16-bit integer turned into a string inside the logic: no blank ("0").
std::string plainNumber(std::int16_t value);

// Leading blanks are skipped, then the leading decimal number is read; a
// text without one reads as 0. A number too large for a double reads as the
// largest double of its sign, never as infinity.
double textToNumber(std::string_view text);

// A number rounded to the nearest 16-bit integer, halves to even; values
// outside the range are held at its ends.
std::int16_t toInt16(double value);

}  // namespace tivirim
