// The class table: the order of its rows and its CSV.
#include <algorithm>
#include <vector>

#include "journal/journal.h"
#include "progress/reading.h"

namespace tivirim::progress {

namespace {

// The code points of UTF-8 text; a byte that begins no character counts as
// itself.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
        // four. A length of 0 marks a byte that can't begin a character.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // A character cut off by the end of the text is not whole, which also keeps the loop below
        // from reading past it.
        bool whole = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            whole = (next & 0xC0) == 0x80;
            // Six bits come from each following byte: D1 91 starts as 0x11 and becomes 0x451, the
            // letter ё.
            point = (point << 6) | (next & 0x3F);
        }
        if (!whole) {
            // Only one byte is used up, so a good character right after a broken one is still
            // read.
            points.push_back(byte);
            ++i;
            continue;
        }
        points.push_back(point);
        i += std::size_t(length);
    }
    return points;
}

// A letter's place in the order: small and capital alike, ё after е.
std::uint64_t weight(char32_t c)
{
    // Ё lies outside the range А to Я and needs its own branch; other alphabets keep their
    // capitals apart.
    if (c >= U'A' && c <= U'Z')
        c += U'a' - U'A';
    else if (c >= U'А' && c <= U'Я')
        c += U'а' - U'А';
    else if (c == U'Ё')
        c = U'ё';
    // Doubling leaves an odd number free between neighbours: е is 2154, ё 2155, ж 2156.
    if (c == U'ё')
        return std::uint64_t(U'е') * 2 + 1;
    return std::uint64_t(c) * 2;
}

// Cuts the time to the minute and drops the offset, so the cell shows the player's local time.
// Text of another form, the empty one included, comes back as it is.
std::string lastPlayedCell(const std::string& time)
{
    // "2026-12-24T16:45:12.345+03:00" as a spreadsheet reads a date and time.
    if (time.size() >= 16 && time[10] == 'T')
        return time.substr(0, 10) + " " + time.substr(11, 5);
    return time;
}

// A cell that a spreadsheet would take as a formula is made text.
std::string cell(const std::string& text)
{
    // The apostrophe goes in before the quoting and so ends up inside the quotes: =A1,B1 is
    // written "'=A1,B1".
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        return journal::csvField("'" + text);
    return journal::csvField(text);
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ' ';
        text += name;
    }
    return text;
}

}  // namespace

// Compares by weight both ways; when neither name comes first, they differ in case at most, and
// the bytes decide. "Аня" so comes before "аня", and only identical names tie, which keeps the
// order fit for sorting.
bool nameBefore(const std::string& a, const std::string& b)
{
    const auto pa = codePoints(a);
    const auto pb = codePoints(b);
    const bool before = std::lexicographical_compare(
        pa.begin(), pa.end(), pb.begin(), pb.end(),
        [](char32_t x, char32_t y) { return weight(x) < weight(y); });
    const bool after = std::lexicographical_compare(
        pb.begin(), pb.end(), pa.begin(), pa.end(),
        [](char32_t x, char32_t y) { return weight(x) < weight(y); });
    if (before || after)
        return before;
    return a < b;
}

void sortRows(std::vector<ClassRow>& rows, ClassColumn column, bool ascending)
{
    // Each column's value compared; a row with none goes last either way.
    auto compare = [column](const ClassRow& a, const ClassRow& b) -> int {
        auto numbers = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (column) {
        case ClassColumn::Name:
            return nameBefore(a.name, b.name) ? -1 : nameBefore(b.name, a.name) ? 1 : 0;
        case ClassColumn::Games:
            return numbers(a.games, b.games);
        case ClassColumn::RightAnswers:
            return numbers(a.rightAnswers, b.rightAnswers);
        case ClassColumn::MedianFind:
            // Reads the optional unchecked: the sort below calls compare only when hasValue holds
            // for both rows. A new column that may be empty needs a case in hasValue too.
            return numbers(*a.medianFindMs, *b.medianFindMs);
        case ClassColumn::Weakest:
            // The lists compare name by name, so the weakest square decides first.
            return numbers(a.weakestSquares, b.weakestSquares);
        case ClassColumn::LastPlayed:
            return numbers(*a.lastPlayedUtcMs, *b.lastPlayedUtcMs);
        }
        return 0;
    };
    auto hasValue = [column](const ClassRow& row) {
        switch (column) {
        case ClassColumn::MedianFind:
            return row.medianFindMs.has_value();
        case ClassColumn::Weakest:
            return !row.weakestSquares.empty();
        case ClassColumn::LastPlayed:
            return row.lastPlayedUtcMs.has_value();
        default:
            return true;
        }
    };
    // Stable, so rows that tie keep their earlier order in both directions: sorting by name and
    // then by games leaves equal counts in name order.
    std::stable_sort(rows.begin(), rows.end(), [&](const ClassRow& a, const ClassRow& b) {
        const bool ha = hasValue(a);
        const bool hb = hasValue(b);
        if (ha != hb)
            return ha;
        // Two rows without a value count as equal, as the sort needs, and compare must not see
        // them.
        if (!ha)
            return false;
        const int order = compare(a, b);
        return ascending ? order < 0 : order > 0;
    });
}

// Rows are written in the order given, so any sorting comes before. The fourth heading holds a
// comma and is quoted like any other cell; a missing median gives an empty cell, not 0.
std::string classTableCsv(const std::vector<ClassRow>& rows)
{
    static const std::vector<std::string> header{
        "Имя", "Игры", "Верные ответы", "Время поиска (медиана), мс", "Слабые поля", "Последняя игра"};
    std::string csv;
    auto line = [&csv](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                csv += ',';
            csv += cell(cells[i]);
        }
        csv += "\r\n";
    };
    line(header);
    for (const ClassRow& row : rows) {
        line({row.name, std::to_string(row.games), std::to_string(row.rightAnswers),
              row.medianFindMs ? std::to_string(*row.medianFindMs) : "", joined(row.weakestSquares),
              lastPlayedCell(row.lastPlayed)});
    }
    return csv;
}

}  // namespace tivirim::progress
