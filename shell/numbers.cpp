/*
 * Converts between numbers and text for the controls and the game logic. Every function gives a
 * defined result for odd input: NaN, text without a number and values out of range turn into 0 or
 * a limit instead of an error.
 */
#include "shell/numbers.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tivirim {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that a double cannot hold is too small rather than too
// large: it has a negative exponent.
bool textIsTiny(std::string_view number)
{
    // Meaningful only once from_chars has reported a range error: "1e-400" is tiny, "1e400" is
    // not.
    const std::size_t e = number.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

std::string formatNumber(double value)
{
    if (std::isnan(value))
        return "0";
    // The 1e15 limit keeps the cast within long long. Larger and fractional values use up to 15
    // significant digits: 0.1 + 0.2 gives "0.3", and 1e15 gives "1E+15".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        return buffer;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

}  // namespace

std::string shownNumber(double value)
{
    if (value == 0)
        value = 0;  // no "-0"
    std::string digits = formatNumber(value);
    return value < 0 ? digits : " " + digits;
}

std::string plainNumber(std::int16_t value)
{
    return std::to_string(value);
}

double textToNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Words such as "inf" or a lone "." stop here and read as 0, so from_chars never sees them.
    if (mantissaDigits == 0)
        return 0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // The exponent counts only if a digit follows: "1e+" reads as 1, "1e+2" as 100.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // from_chars reads the same in every locale; it takes no "+".
    std::size_t from = start;
    bool negative = false;
    if (text[from] == '+' || text[from] == '-') {
        negative = text[from] == '-';
        ++from;
    }
    double value = 0;
    const auto [ptr, error] = std::from_chars(text.data() + from, text.data() + end, value);
    (void)ptr;
    // On this error from_chars leaves value unchanged, so it is set by hand; "-1e400" ends as
    // -DBL_MAX once the sign is applied.
    if (error == std::errc::result_out_of_range) {
        // Too large reads as the largest double, too small as 0.
        value = textIsTiny(text.substr(from, end - from)) ? 0.0 : DBL_MAX;
    }
    return negative ? -value : value;
}

std::int16_t toInt16(double value)
{
    if (std::isnan(value))
        return 0;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
    // cast, because casting a double outside the range is undefined; 40000 gives 32767.
    const double rounded = std::nearbyint(value);
    if (rounded >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (rounded <= std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(rounded);
}

}  // namespace tivirim
