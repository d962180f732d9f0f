/*
 * Hashes the clock's minutes and seconds with the elapsed seconds into a code, then maps the code
 * to the target square; equal inputs give the same square.
 */
#include "shell/random_square.h"

#include <cmath>

#include "shell/form1.h"

namespace tivirim {

std::int16_t drawCode(std::int16_t minutes, std::int16_t seconds, std::int64_t elapsedSeconds)
{
    // For clock values up to 59 the product peaks at 60 * 59 = 3540, within 16 bits.
    const std::int16_t p = static_cast<std::int16_t>((minutes + 1) * seconds);
    // The product widens instead of overflowing; beyond 64 bits it is
    // carried on in double precision.
    std::int64_t whole = 0;
    double a = 0;
    if (__builtin_mul_overflow(elapsedSeconds + 1, static_cast<std::int64_t>(p), &whole))
        a = (static_cast<double>(elapsedSeconds) + 1.0) * p;
    else
        a = static_cast<double>(whole);
    const double c = std::cos(a);
    return static_cast<std::int16_t>(std::trunc(std::fabs(c) * 256));
}

std::optional<std::string> squareOfDrawCode(int code)
{
    if (code < 1 || code > 256)
        return std::nullopt;
    // Codes 64 apart share a square, counted up each file from a1: 138 gives n = 9, "b2"; 256
    // gives 63, "h8".
    const int n = (code - 1) % 64;
    return std::string{static_cast<char>('a' + n / 8), static_cast<char>('1' + n % 8)};
}

void Form1::Draw()
{
    s_.nowMinutes = toInt16(textToNumber(services_.clock.minutesText()));
    s_.nowSeconds = toInt16(textToNumber(services_.clock.secondsText()));
    s_.randomCode = drawCode(s_.nowMinutes, s_.nowSeconds, s_.elapsedSeconds);
}

void Form1::DrawSequence()
{
    Draw();
    s_.stepCount = static_cast<std::int16_t>(s_.stepCount + 1);
    // Code 0 names no square, so the previous target stays although the step is already counted.
    if (const auto name = squareOfDrawCode(s_.randomCode))
        s_.targetSquare = *name;
}

}  // namespace tivirim
