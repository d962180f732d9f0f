// The class table: the order of its rows and its CSV.
#include <algorithm>
#include <optional>
#include <vector>

#include "journal/journal.h"
#include "progress/reading.h"
#include "progress/row_order.h"

namespace tivirim::progress {

namespace {

// The code points of UTF-8 text; a byte that begins no character counts as
// itself.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The first byte's high bits give the length and its low bits begin the point. For ё,
        // bytes D1 91, the length is 2, D1 & 1F is 11, and the second byte makes 11 << 6 | 11 =
        // 451, all in hexadecimal.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool whole = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            whole = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // A stray, cut short or wrongly continued byte goes in by its own value and reading
        // resumes one byte later, so malformed text neither stops the loop nor loses bytes.
        if (!whole) {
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
    if (c >= U'A' && c <= U'Z')
        c += U'a' - U'A';
    else if (c >= U'А' && c <= U'Я')
        c += U'а' - U'А';
    else if (c == U'Ё')
        c = U'ё';
    // Doubling the code points leaves an odd number free after each letter: е weighs 2154, ё 2155
    // and ж 2156, although the code point of ё comes after that of я.
    if (c == U'ё')
        return std::uint64_t(U'е') * 2 + 1;
    return std::uint64_t(c) * 2;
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

// Ranks rise from worse to better, so an ascending order starts with the players who got worse.
// TooFew has no rank, and sortRows then treats the row as having no value in the column.
std::optional<int> trendRank(TrendWord word)
{
    switch (word) {
    case TrendWord::Worse:
        return 0;
    case TrendWord::Same:
        return 1;
    case TrendWord::Better:
        return 2;
    case TrendWord::TooFew:
        break;
    }
    return std::nullopt;
}

const char* trendText(TrendWord word)
{
    switch (word) {
    case TrendWord::Better:
        return "лучше";
    case TrendWord::Worse:
        return "хуже";
    case TrendWord::Same:
        return "без перемен";
    case TrendWord::TooFew:
        break;
    }
    return "мало данных";
}

// A spreadsheet may take a cell that starts with one of these characters for a formula, so an
// apostrophe goes in front: -5 becomes '-5. It is added before csvField, so that it falls inside
// the quotes when the cell needs them.
std::string spreadsheetCell(const std::string& text)
{
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        return journal::csvField("'" + text);
    return journal::csvField(text);
}

std::string spreadsheetLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += ',';
        line += spreadsheetCell(cells[i]);
    }
    return line + "\r\n";
}

// The example below comes out as "2026-12-24 16:45", still in the local time it was written in.
// Text that is too short or has no T in its place, the empty text among them, comes back
// unchanged.
std::string lastPlayedCell(const std::string& time)
{
    // "2026-12-24T16:45:12.345+03:00" as a spreadsheet reads a date and time.
    if (time.size() >= 16 && time[10] == 'T')
        return time.substr(0, 10) + " " + time.substr(11, 5);
    return time;
}

// The weights are compared both ways, and when neither name comes first the bytes decide: "Аня"
// stands before "аня". Without that last step names differing in case alone would tie, and their
// order would be left to the sort.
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

namespace {

using journal::Game;

// A journal that could not be read has no figures; an empty one has its
// zeros.
bool readable(const ClassRow& row)
{
    return row.report.state != FolderState::Unreadable && row.report.state != FolderState::Missing;
}

// A kind with zero answers gives null just as a missing one does, so whoever gets a pointer may
// divide by answers.
const KindFigures* kindOf(const ClassRow& row, Game game)
{
    const auto found = row.kinds.find(game);
    return found != row.kinds.end() && found->second.answers > 0 ? &found->second : nullptr;
}

// Together with medianGame this maps a column to its game, so that sortRows handles three share
// columns in one branch and three median columns in another; nothing means the column is of
// another sort.
std::optional<Game> shareGame(ClassColumn column)
{
    switch (column) {
    case ClassColumn::ClickShare:
        return Game::Click;
    case ClassColumn::ColourShare:
        return Game::Colour;
    case ClassColumn::TourShare:
        return Game::Tour;
    default:
        return std::nullopt;
    }
}

std::optional<Game> medianGame(ClassColumn column)
{
    switch (column) {
    case ClassColumn::ClickMedian:
        return Game::Click;
    case ClassColumn::ColourMedian:
        return Game::Colour;
    case ClassColumn::TourMedian:
        return Game::Tour;
    default:
        return std::nullopt;
    }
}

// Nothing comes back in two cases: the player has no answers in this game, or has some but no
// median time.
std::optional<std::int64_t> medianOf(const ClassRow& row, Game game)
{
    const KindFigures* kind = kindOf(row, game);
    return kind ? kind->medianMs : std::nullopt;
}

std::optional<int> trendRank(const ClassRow& row)
{
    return trendRank(row.trend.word);
}

// A share of right answers as a whole percent: "87".
std::string percentText(const KindFigures& kind)
{
    return std::to_string(*kind.rightPercent());
}

}  // namespace

void sortRows(std::vector<ClassRow>& rows, ClassColumn column, bool ascending)
{
    // Each column's value compared, of rows that both have one.
    auto compare = [column](const ClassRow& a, const ClassRow& b) -> int {
        auto numbers = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
        if (const auto game = shareGame(column)) {
            // a.right / a.answers against b.right / b.answers, exactly.
            const KindFigures& x = *kindOf(a, *game);
            const KindFigures& y = *kindOf(b, *game);
            // Cross products avoid rounding: 7 of 8 against 9 of 10 compares 7 * 10 = 70 with 9 *
            // 8 = 72, so the first is smaller. The operands are widened before multiplying, so
            // that large counts do not overflow.
            return numbers(__int128(x.right) * y.answers, __int128(y.right) * x.answers);
        }
        if (const auto game = medianGame(column))
            return numbers(*medianOf(a, *game), *medianOf(b, *game));
        switch (column) {
        case ClassColumn::Name:
            return nameBefore(a.name, b.name) ? -1 : nameBefore(b.name, a.name) ? 1 : 0;
        case ClassColumn::Games:
            return numbers(a.games, b.games);
        case ClassColumn::Trend:
            return numbers(*trendRank(a), *trendRank(b));
        case ClassColumn::Weakest:
            // The lists compare square by square from the weakest on, so a1, c3 comes before b2.
            return numbers(a.weakestSquares, b.weakestSquares);
        case ClassColumn::LastPlayed:
            return numbers(*a.lastPlayedUtcMs, *b.lastPlayedUtcMs);
        case ClassColumn::Note: {
            const std::string x = rowNote(a);
            const std::string y = rowNote(b);
            return nameBefore(x, y) ? -1 : nameBefore(y, x) ? 1 : 0;
        }
        default:
            return 0;
        }
    };
    auto hasValue = [column](const ClassRow& row) {
        if (const auto game = shareGame(column))
            return kindOf(row, *game) != nullptr;
        if (const auto game = medianGame(column))
            return medianOf(row, *game).has_value();
        switch (column) {
        case ClassColumn::Games:
            return readable(row);
        case ClassColumn::Trend:
            return trendRank(row).has_value();
        case ClassColumn::Weakest:
            return !row.weakestSquares.empty();
        case ClassColumn::LastPlayed:
            return row.lastPlayedUtcMs.has_value();
        case ClassColumn::Note:
            return !rowNote(row).empty();
        default:
            return true;
        }
    };
    sortByColumn(rows, hasValue, compare, ascending);
}

// A row gives twelve cells in the order of header: name and games, a share and a median for each
// of three games, then trend, weak squares, last game and note. A new column must go into both
// places at the same position.
std::string classTableCsv(const std::vector<ClassRow>& rows)
{
    static const std::vector<std::string> header{
        "Имя", "Игры", "Нажми на поле: верно, %", "Нажми на поле: время, мс", "Белое-Чёрное: верно, %",
        "Белое-Чёрное: время, мс", "Задача Эйлера: верно, %", "Задача Эйлера: время, мс", "Тренд",
        "Слабые поля", "Последняя игра", "Замечание"};
    std::string csv = spreadsheetStart;
    const auto line = [&csv](const std::vector<std::string>& cells) { csv += spreadsheetLine(cells); };
    line(header);
    for (const ClassRow& row : rows) {
        // An empty cell tells a journal that could not be read from one that was read and holds 0
        // games.
        std::vector<std::string> cells{row.name, readable(row) ? std::to_string(row.games) : ""};
        for (const Game game : {Game::Click, Game::Colour, Game::Tour}) {
            const KindFigures* kind = kindOf(row, game);
            cells.push_back(kind ? percentText(*kind) : "");
            cells.push_back(kind && kind->medianMs ? std::to_string(*kind->medianMs) : "");
        }
        // In a state other than Read the cell stays blank, since «мало данных» would speak of a
        // journal that had been read.
        cells.push_back(row.report.state == FolderState::Read ? trendText(row.trend.word) : "");
        cells.push_back(joined(row.weakestSquares));
        cells.push_back(lastPlayedCell(row.lastPlayed));
        cells.push_back(rowNote(row));
        line(cells);
    }
    return csv;
}

}  // namespace tivirim::progress
