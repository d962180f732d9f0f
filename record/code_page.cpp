#include "record/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tivirim {

namespace {

// Marks both a byte without a character in the table and malformed UTF-8, so toCodePage has to
// keep the two apart.
constexpr char32_t noCharacter = 0xFFFD;

// The characters of bytes 0x80..0xFF; below 0x80 the code page is ASCII.
constexpr std::array<char16_t, 128> upperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The high bits go in the lead byte and six in each byte after it: U+0416 gives D0 96.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at text[i], and its length in bytes; a byte
// that starts no well-formed UTF-8 sequence is one character of its own
// that no code page has.
std::pair<char32_t, std::size_t> nextCharacter(std::string_view text, std::size_t i)
{
    // Made unsigned first, as char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and F5 and above only values past U+10FFFF, so
    // they are left to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {noCharacter, 1};
    }
    // A sequence cut off by the end of the text counts as one byte, and the bytes after it are
    // then looked at in turn.
    if (i + length > text.size())
        return {noCharacter, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Only the lead byte is given up, so a good character after it is not lost: D0 41 becomes
        // "?" and then "A".
        if ((next & 0xC0) != 0x80)
            return {noCharacter, 1};
        c = (c << 6) | (next & 0x3F);
    }
    // Turns down overlong forms, such as E0 80 80, which decodes to 0 where three bytes must give
    // at least 0x800, and the surrogates, which are not characters in UTF-8.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {noCharacter, 1};
    return {c, length};
}

}  // namespace

// The result is a view into the same bytes, so it is good only as long as they are.
std::string_view withoutByteOrderMark(std::string_view bytes)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(mark))
        bytes.remove_prefix(mark.size());
    return bytes;
}

std::string fromCodePage(std::string_view bytes)
{
    std::string text;
    // A guess at two bytes for each one; characters that need three may make the string grow
    // further.
    text.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x80)
            text += b;
        else
            appendUtf8(text, upperHalf[u - 0x80]);
    }
    return text;
}

std::string toCodePage(std::string_view text)
{
    std::string bytes;
    // Enough for any text, as each character takes at least one byte and gives exactly one.
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = nextCharacter(text, i);
        i += length;
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // Stays at the end, meaning not found, unless the search is made. U+FFFD is not searched
        // for because the table holds it, and it would come out as byte 0x98 instead of "?".
        // Characters above U+FFFF are kept out because the cast would cut them: U+10416 would be
        // found as U+0416.
        const auto* at = upperHalf.end();
        if (c != noCharacter && c <= 0xFFFF)
            at = std::find(upperHalf.begin(), upperHalf.end(), static_cast<char16_t>(c));
        // The place in the table plus 0x80 is the byte, the reverse of the lookup in fromCodePage.
        bytes += at != upperHalf.end() ? static_cast<char>(0x80 + (at - upperHalf.begin())) : '?';
    }
    return bytes;
}

}  // namespace tivirim
