#include "journal/journal.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tivirim::journal {

namespace {

// Indexed by the value of Game, so the order must follow the enum. Journals already written hold
// these strings: changing one makes parseLine refuse their lines.
constexpr std::array<std::string_view, 3> gameCodes{"click", "colour", "tour"};
// In the order of End, for the same reason.
constexpr std::array<std::string_view, 7> endCodes{"won", "wrong", "caught", "stopped",
                                                   "new-game", "exit", "closed"};
constexpr std::size_t columnCount = 16;

// The whole text must be the number: "12" gives 12, while "12x", " 12", "+12" and a value too
// large for the type give nothing.
template <typename Number>
std::optional<Number> number(std::string_view text)
{
    Number value{};
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character it can't use, so trailing text
    // shows only in at != end.
    if (error != std::errc() || at != end || text.empty())
        return std::nullopt;
    return value;
}

// A count as the journal writes it: decimal digits only, no sign.
template <typename Number>
[[gnu::always_inline]] inline std::optional<Number> count(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // Up to nine digits fit any count's type: read here, digit by digit.
    if (text.size() <= 9) {
        std::int32_t value = 0;
        for (const char c : text) {
            const unsigned digit = unsigned(c) - '0';
            if (digit > 9)
                return std::nullopt;
            value = value * 10 + std::int32_t(digit);
        }
        return Number(value);
    }
    return number<Number>(text);
}

// A game's id: 16 lowercase hexadecimal digits, as the game makes them. A
// line that a full disk cut short and another copy's line then continued
// has a longer one, or more fields.
bool isGameId(std::string_view text)
{
    if (text.size() != 16)
        return false;
    for (const char c : text)
        if ((c < '0' || c > '9') && (c < 'a' || c > 'f'))
            return false;
    return true;
}

// Whether n bytes (1 to 16, known when compiled) are the same: loads of
// whole words, the last overlapping the first, in place of a call.
template <std::size_t n>
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b)
{
    static_assert(n >= 1 && n <= 16);
    if constexpr (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    } else {
        using Word = std::conditional_t<n >= 8, std::uint64_t, std::uint32_t>;
        constexpr std::size_t size = sizeof(Word);
        Word a0, a1, b0, b1;
        std::memcpy(&a0, a, size);
        std::memcpy(&b0, b, size);
        std::memcpy(&a1, a + n - size, size);
        std::memcpy(&b1, b + n - size, size);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
}

// A text that is just the word given.
template <std::size_t N>
[[gnu::always_inline]] inline bool is(std::string_view text, const char (&word)[N])
{
    return text.size() == N - 1 && sameBytes<N - 1>(text.data(), word);
}

// A square by its name, "a1".."h8".
bool isSquare(std::string_view text)
{
    return text.size() == 2 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

bool isColour(std::string_view text)
{
    static_assert(std::string_view(lightAnswer) == "белое" && std::string_view(darkAnswer) == "чёрное");
    return is(text, "белое") || is(text, "чёрное");
}

[[gnu::always_inline]] inline std::optional<bool> flag(std::string_view text)
{
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return std::nullopt;
}

std::string scoreText(double score)
{
    char buffer[32];
    // Whole scores print as plain digits, 250.0 as "250". The limit 1e15 lies below 2^53, up to
    // which a double holds whole numbers exactly.
    if (std::isfinite(score) && score == std::floor(score) && std::fabs(score) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", score);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", score);
    return buffer;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is taken to begin in March, which puts the leap day at its end; January and
    // February belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The shift by 399 makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 24 December the month counts as 9: (153 * 9 + 2) / 5 = 275, and 24 -
    // 1 more make 298.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lie between 0000-03-01 and 1970-01-01, so 1970-01-01 gives 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the array, so it must already be known to be 1 to 12. February of 2000 has 29
// days, that of 1900 has 28.
int daysIn(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

}  // namespace

// The value is not checked against the table's size, so a Game cast from a number must be in range
// beforehand.
std::string_view gameCode(Game game)
{
    return gameCodes[static_cast<std::size_t>(game)];
}

std::string_view endCode(End end)
{
    return endCodes[static_cast<std::size_t>(end)];
}

// The index of the matching code is the enum's value. Case matters: "Click" gives nothing.
std::optional<Game> gameOfCode(std::string_view code)
{
    for (std::size_t i = 0; i < gameCodes.size(); ++i)
        if (gameCodes[i] == code)
            return static_cast<Game>(i);
    return std::nullopt;
}

std::optional<End> endOfCode(std::string_view code)
{
    for (std::size_t i = 0; i < endCodes.size(); ++i)
        if (endCodes[i] == code)
            return static_cast<End>(i);
    return std::nullopt;
}

// JournalReader cuts two characters off this string before comparing, so it must go on ending in
// CR LF.
const std::string& headerLine()
{
    static const std::string header =
        "game_id,time,game,level,distance,turned,labels,event,"
        "target,answer,answer_square,right,ms,end,score,path\r\n";
    return header;
}

// A quote inside the text is doubled, so a"b is written "a""b"; splitFields undoes this.
std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string formatLine(const Entry& e)
{
    // The columns that belong to the other kind of event are left empty, and parseLine refuses a
    // line where they aren't.
    const bool answer = e.event == Event::Answer;
    const std::array<std::string, columnCount> fields{
        csvField(e.gameId),
        csvField(e.time),
        std::string(gameCode(e.game)),
        std::to_string(e.level),
        std::to_string(e.distance),
        e.turned ? "1" : "0",
        e.labels ? "1" : "0",
        answer ? "answer" : "end",
        answer ? csvField(e.target) : "",
        answer ? csvField(e.answer) : "",
        answer ? csvField(e.answerSquare) : "",
        answer ? (e.right ? "1" : "0") : "",
        answer ? std::to_string(e.ms) : "",
        answer ? "" : std::string(endCode(e.end)),
        answer ? "" : scoreText(e.score),
        answer ? "" : std::to_string(e.path),
    };
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += fields[i];
    }
    line += "\r\n";
    return line;
}

// Each turn of the outer loop begins with i at the start of a field. An empty line gives one empty
// field, not none.
std::optional<std::vector<std::string>> splitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt;  // never closed
                // Two quotes in a row stand for one in the text; a single one closes the field.
                // Commas in between are plain text.
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',')
                return std::nullopt;  // text after the closing quote
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field.assign(line.substr(i, end - i));
            // An unquoted field may hold no quote at all, since csvField would have quoted it.
            if (field.find('"') != std::string::npos)
                return std::nullopt;
            i = end;
        }
        fields.push_back(std::move(field));
        // Tested before the comma is stepped over, so a comma at the end still yields a last empty
        // field: "a," gives "a" and "".
        if (i >= line.size())
            return fields;
        ++i;  // the comma
    }
}

std::optional<Entry> parseLine(std::string_view line)
{
    const auto fields = splitFields(line);
    if (!fields || fields->size() != columnCount)
        return std::nullopt;
    const auto& f = *fields;
    Entry e;
    e.gameId = f[0];
    e.time = f[1];
    const auto game = gameOfCode(f[2]);
    const auto level = count<int>(f[3]);
    const auto distance = count<int>(f[4]);
    const auto turned = flag(f[5]);
    const auto labels = flag(f[6]);
    if (!isGameId(e.gameId) || !parseTime(e.time) || !game || !level || !distance || !turned || !labels)
        return std::nullopt;
    e.game = *game;
    e.level = *level;
    e.distance = *distance;
    e.turned = *turned;
    e.labels = *labels;
    if (f[7] == "answer") {
        const auto right = flag(f[11]);
        const auto ms = count<std::int64_t>(f[12]);
        // The square to find; the answer, a square or a colour; the square
        // clicked, none for a colour.
        const bool answered = isColour(f[9]) ? f[10].empty() : isSquare(f[9]) && isSquare(f[10]);
        if (!isSquare(f[8]) || !answered || !right || !ms || !f[13].empty() || !f[14].empty()
            || !f[15].empty())
            return std::nullopt;
        e.event = Event::Answer;
        e.target = f[8];
        e.answer = f[9];
        e.answerSquare = f[10];
        e.right = *right;
        e.ms = *ms;
        return e;
    }
    if (f[7] == "end") {
        const auto end = endOfCode(f[13]);
        const auto score = number<double>(f[14]);
        const auto path = count<int>(f[15]);
        if (!end || !score || !std::isfinite(*score) || !path || !f[8].empty() || !f[9].empty()
            || !f[10].empty() || !f[11].empty() || !f[12].empty())
            return std::nullopt;
        e.event = Event::End;
        e.end = *end;
        e.score = *score;
        e.path = *path;
        return e;
    }
    return std::nullopt;
}

namespace {

// Two to four decimal digits at a fixed place, or -1.
int digitsAt(const char* t, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned d = unsigned(t[i]) - '0';
        if (d > 9)
            return -1;
        value = value * 10 + int(d);
    }
    return value;
}

// "2026-12-24T16:45:12.345+03:00" (or "Z" for UTC): the instant in ms since
// 1970 UTC, read at the fields' fixed places.
bool instantOf(std::string_view t, std::int64_t& utcMs)
{
    if (t.size() != 24 && t.size() != 29)
        return false;
    const char* c = t.data();
    // The lines of a journal come a few seconds after another: the last
    // date, hour and minute read ("2026-12-24T16:45:") are kept with their
    // minutes since 1970, and the last UTC offset with its minutes, each
    // checked when it was read; a line that shares them reads only its
    // seconds.
    struct Last {
        char head[17];
        std::int64_t minutes = 0;
        bool known = false;
        char zone[6];
        int offset = 0;
        bool zoneKnown = false;
    };
    thread_local Last last;
    std::int64_t minutes;
    if (last.known && sameBytes<16>(c, last.head) && c[16] == last.head[16]) {
        minutes = last.minutes;
    } else {
        if (c[4] != '-' || c[7] != '-' || c[10] != 'T' || c[13] != ':' || c[16] != ':')
            return false;
        const int year = digitsAt(c, 4), month = digitsAt(c + 5, 2), day = digitsAt(c + 8, 2);
        if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
            return false;
        const int hour = digitsAt(c + 11, 2), minute = digitsAt(c + 14, 2);
        if (hour < 0 || minute < 0 || hour > 23 || minute > 59)
            return false;
        const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        minutes = (days * 24 + hour) * 60 + minute;
        std::memcpy(last.head, c, sizeof last.head);
        last.minutes = minutes;
        last.known = true;
    }
    if (c[19] != '.')
        return false;
    const int second = digitsAt(c + 17, 2);
    const int ms = digitsAt(c + 20, 3);
    if (second < 0 || ms < 0 || second > 60)
        return false;
    int offset = 0;
    if (t.size() == 24) {
        if (c[23] != 'Z')
            return false;
    } else if (last.zoneKnown && sameBytes<6>(c + 23, last.zone)) {
        offset = last.offset;
    } else {
        if ((c[23] != '+' && c[23] != '-') || c[26] != ':')
            return false;
        const int oh = digitsAt(c + 24, 2), om = digitsAt(c + 27, 2);
        if (oh < 0 || om < 0 || oh > 23 || om > 59)
            return false;
        offset = (oh * 60 + om) * (c[23] == '-' ? -1 : 1);
        std::memcpy(last.zone, c + 23, sizeof last.zone);
        last.offset = offset;
        last.zoneKnown = true;
    }
    const std::int64_t localMs = minutes * 60000 + std::int64_t(second) * 1000 + ms;
    utcMs = localMs - std::int64_t(offset) * 60000;
    return true;
}

// A game's kind by its code, as gameOfCode reads it.
[[gnu::always_inline]] inline std::optional<Game> gameOf(std::string_view code)
{
    switch (code.size()) {
    case 5:
        if (sameBytes<5>(code.data(), "click"))
            return Game::Click;
        break;
    case 6:
        if (sameBytes<6>(code.data(), "colour"))
            return Game::Colour;
        break;
    case 4:
        if (sameBytes<4>(code.data(), "tour"))
            return Game::Tour;
        break;
    }
    return std::nullopt;
}

// A count as count reads it, into a number given, with no optional to
// pass it through: a line's fields are read here in a few instructions.
template <typename Number>
[[gnu::always_inline]] inline bool countInto(std::string_view text, Number& value)
{
    if (text.empty() || text.size() > 9) {
        const auto read = count<Number>(text);
        if (!read)
            return false;
        value = *read;
        return true;
    }
    std::int32_t n = 0;
    for (const char c : text) {
        const unsigned digit = unsigned(c) - '0';
        if (digit > 9)
            return false;
        n = n * 10 + std::int32_t(digit);
    }
    value = Number(n);
    return true;
}

// A flag as flag reads it: "0" or "1".
[[gnu::always_inline]] inline bool flagInto(std::string_view text, bool& value)
{
    if (text.size() != 1 || (text[0] != '0' && text[0] != '1'))
        return false;
    value = text[0] == '1';
    return true;
}

// The value of each hexadecimal digit a game's id is written in, 16 for
// any other byte.
constexpr std::array<unsigned char, 256> hexDigits = [] {
    std::array<unsigned char, 256> values{};
    for (auto& v : values)
        v = 16;
    for (int c = '0'; c <= '9'; ++c)
        values[std::size_t(c)] = static_cast<unsigned char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[std::size_t(c)] = static_cast<unsigned char>(c - 'a' + 10);
    return values;
}();

// As gameIdNumber, by the table.
[[gnu::always_inline]] inline bool idNumber(std::string_view id, std::uint64_t& number)
{
    if (id.size() != 16)
        return false;
#if defined(__SSE2__)
    // The 16 digits at once: each byte checked to be 0-9 or a-f (a byte
    // of 0x80 and above compares as negative, below both), made its value,
    // and the values joined two by two into the number's 8 bytes, the
    // first digit the highest.
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(id.data()));
    const __m128i isDigit = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(text, _mm_set1_epi8('9' + 1)));
    const __m128i isLetter = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('a' - 1)),
                                           _mm_cmplt_epi8(text, _mm_set1_epi8('f' + 1)));
    if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xffff)
        return false;
    const __m128i values = _mm_sub_epi8(_mm_sub_epi8(text, _mm_set1_epi8('0')),
                                        _mm_and_si128(isLetter, _mm_set1_epi8('a' - '0' - 10)));
    const __m128i pairs = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)),
                                        _mm_set1_epi16(0x00ff));
    const std::uint64_t bytes = std::uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, _mm_setzero_si128())));
    number = __builtin_bswap64(bytes);
    return true;
#else
    std::uint64_t n = 0;
    unsigned bad = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned digit = hexDigits[static_cast<unsigned char>(id[i])];
        bad |= digit;
        n = n << 4 | (digit & 15);
    }
    if (bad & 16)
        return false;
    number = n;
    return true;
#endif
}

}  // namespace

// The same rules as instantOf, written field by field: the lines of the
// journal are read by readLine, and this reads a time given alone.
std::optional<Time> parseTime(std::string_view t)
{
    auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > t.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return std::nullopt;
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    // The length is tested first, which keeps the indexes after it in range; 24 characters is the
    // form ending in "Z".
    if (t.size() < 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':'
        || t[16] != ':' || t[19] != '.')
        return std::nullopt;
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    const auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    const auto ms = digits(20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !ms)
        return std::nullopt;
    // The month is tested before daysIn uses it as an index. Second 60 passes as a leap second and
    // counts as second 0 of the next minute.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysIn(*year, *month) || *hour > 23
        || *minute > 59 || *second > 60)
        return std::nullopt;
    int offset = 0;
    if (t.size() == 24 && t[23] == 'Z') {
        offset = 0;
    } else if (t.size() == 29 && (t[23] == '+' || t[23] == '-') && t[26] == ':') {
        const auto oh = digits(24, 2), om = digits(27, 2);
        if (!oh || !om || *oh > 23 || *om > 59)
            return std::nullopt;
        offset = (*oh * 60 + *om) * (t[23] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const std::int64_t days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    // The local clock is reckoned as if it were UTC, then the offset is taken off: 16:45 at +03:00
    // becomes 13:45 UTC. The date returned stays the local one, copied from the text.
    const std::int64_t localMs =
        ((days * 24 + *hour) * 60 + *minute) * 60000 + std::int64_t(*second) * 1000 + *ms;
    return Time{localMs - std::int64_t(offset) * 60000, std::string(t.substr(0, 10))};
}

std::optional<std::uint64_t> gameIdNumber(std::string_view id)
{
    if (id.size() != 16)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : id) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            return std::nullopt;
        number = number << 4 | digit;
    }
    return number;
}

std::string gameIdText(std::uint64_t id)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, id >>= 4)
        text[std::size_t(i)] = hex[id & 15];
    return text;
}

namespace {

// The fields of a line that holds a quote, split field by field. A field
// holding a quote is no field of the journal's, so a quote doubled inside
// quotes refuses the line as surely as text after a closing quote does.
bool splitQuoted(std::string_view line, std::string_view* f)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    for (std::size_t i = 0;; ++i) {
        if (i == columnCount)
            return false;
        if (p < end && *p == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', std::size_t(end - p - 1)));
            if (!close || (close + 1 < end && close[1] != ','))
                return false;
            f[i] = std::string_view(p + 1, std::size_t(close - p - 1));
            p = close + 1;
        } else {
            const char* comma = static_cast<const char*>(std::memchr(p, ',', std::size_t(end - p)));
            const char* fieldEnd = comma ? comma : end;
            f[i] = std::string_view(p, std::size_t(fieldEnd - p));
            p = fieldEnd;
        }
        if (p == end)
            return i == columnCount - 1;
        ++p;  // the comma
    }
}

// The places of the commas and quotes of 16 bytes, a bit each.
struct Marks {
    unsigned commas;
    unsigned quotes;
};

Marks marksOf(const char* bytes)
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return {unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(',')))),
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('"'))))};
#else
    Marks marks{0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        marks.commas |= unsigned(bytes[i] == ',') << i;
        marks.quotes |= unsigned(bytes[i] == '"') << i;
    }
    return marks;
#endif
}

// The fields of a line, split in one pass over its bytes, 16 at a time;
// one with a quote is split by splitQuoted. The fields before start are
// split already (field of them), and hold no comma or quote.
bool splitLine(std::string_view line, std::string_view* f, std::size_t field = 0, std::size_t start = 0)
{
    const char* const text = line.data();
    const std::size_t size = line.size();
    for (std::size_t at = start; at < size; at += 16) {
        Marks marks;
        if (size - at >= 16) {
            marks = marksOf(text + at);
        } else if (size >= 16) {
            // The last 16 bytes, those seen already shifted out.
            const unsigned seen = unsigned(16 - (size - at));
            marks = marksOf(text + size - 16);
            marks.commas >>= seen;
            marks.quotes >>= seen;
        } else {
            char tail[16] = {};
            std::memcpy(tail, text + at, size - at);
            marks = marksOf(tail);
        }
        if (marks.quotes)
            return splitQuoted(line, f);
        for (unsigned commas = marks.commas; commas; commas &= commas - 1) {
            const std::size_t comma = at + std::size_t(std::countr_zero(commas));
            if (field == columnCount - 1)
                return false;  // more fields than the journal's
            f[field++] = std::string_view(text + start, comma - start);
            start = comma + 1;
        }
    }
    if (field != columnCount - 1)
        return false;
    f[field] = std::string_view(text + start, size - start);
    return true;
}

// Room for a line's fields that is not cleared first: each is written
// before it is read.
union FieldRoom {
    FieldRoom() {}
    std::string_view f[columnCount];
};

// A count of 1 to 9 digits and its comma, as countInto reads it, from p on.
template <typename Number>
[[gnu::always_inline]] inline bool countAt(const char*& p, const char* const end, Number& value)
{
    // Nine digits at most, which an int holds: a longer count is read by
    // countInto.
    const char* const start = p;
    const char* const last = end - p > 9 ? p + 9 : end;
    std::int32_t n = 0;
    while (p < last && unsigned(*p - '0') <= 9) {
        n = n * 10 + (*p - '0');
        ++p;
    }
    if (p == start || p == end || *p != ',')
        return false;
    ++p;
    value = Number(n);
    return true;
}

// A flag and its comma.
[[gnu::always_inline]] inline bool flagAt(const char*& p, const char* const end, bool& value)
{
    // One test of both bytes: which of 0 and 1 it is is no branch.
    if (end - p < 2 || (unsigned(p[0] - '0') > 1) | (p[1] != ','))
        return false;
    value = p[0] == '1';
    p += 2;
    return true;
}

// A square's name and its comma.
[[gnu::always_inline]] inline bool squareAt(const char*& p, const char* const end, std::string_view& field)
{
    if (end - p < 3 || unsigned(p[0] - 'a') > 7 || unsigned(p[1] - '1') > 7 || p[2] != ',')
        return false;
    field = std::string_view(p, 2);
    p += 3;
    return true;
}

// An answer's fields after its time, as the game writes them, read in one
// pass with each byte checked where it stands, up to the two empty fields
// that end it: their place, or nothing for a line that is not read so (an
// end, a field out of its usual form), left to the reading field by field.
// Where the line ends with them, the reading field by field takes it, with
// the same values.
[[gnu::always_inline]] inline const char* readAnswerInPlace(const char* p, const char* const end, LineView& v)
{
    const auto left = [&] { return std::size_t(end - p); };
    const auto count = [&](auto& value) { return countAt(p, end, value); };
    const auto flag = [&](bool& value) { return flagAt(p, end, value); };
    const auto square = [&](std::string_view& field) { return squareAt(p, end, field); };
    if (left() >= 6 && sameBytes<6>(p, "click,")) {
        v.game = Game::Click;
        p += 6;
    } else if (left() >= 7 && sameBytes<7>(p, "colour,")) {
        v.game = Game::Colour;
        p += 7;
    } else if (left() >= 5 && sameBytes<5>(p, "tour,")) {
        v.game = Game::Tour;
        p += 5;
    } else {
        return nullptr;
    }
    if (!count(v.level) || !count(v.distance) || !flag(v.turned) || !flag(v.labels))
        return nullptr;
    if (left() < 7 || !sameBytes<7>(p, "answer,"))
        return nullptr;
    p += 7;
    if (!square(v.target))
        return nullptr;
    if (square(v.answer)) {
        if (!square(v.answerSquare))
            return nullptr;
    } else if (left() >= 12 && sameBytes<12>(p, "белое,,")) {
        v.answer = std::string_view(p, 10);
        v.answerSquare = std::string_view(p + 11, 0);
        p += 12;
    } else if (left() >= 14 && sameBytes<14>(p, "чёрное,,")) {
        v.answer = std::string_view(p, 12);
        v.answerSquare = std::string_view(p + 13, 0);
        p += 14;
    } else {
        return nullptr;
    }
    if (!flag(v.right) || !count(v.ms) || left() < 2 || p[0] != ',' || p[1] != ',')
        return nullptr;
    v.event = Event::Answer;
    v.end = End::Won;
    v.score = 0;
    v.path = 0;
    return p;
}

// The game writes a line's id and its time, with the UTC offset, at fixed
// places: where they read, they hold no comma and no quote.
constexpr std::size_t idEnd = 16, timeEnd = 46;

// The id and the instant of a line at those places; false where they are
// not there so.
[[gnu::always_inline]] inline bool readHeadInPlace(std::string_view bytes, std::uint64_t& id, LineView& v)
{
    return bytes.size() > timeEnd && bytes[idEnd] == ',' && bytes[timeEnd] == ','
        && idNumber(bytes.substr(0, idEnd), id) && instantOf(bytes.substr(idEnd + 1, timeEnd - idEnd - 1), v.utcMs);
}

// The rest of a line read in place: its id, its time as written and its date.
[[gnu::always_inline]] inline void keepHead(std::string_view bytes, std::uint64_t id, LineView& v)
{
    v.gameId = id;
    v.time = bytes.substr(idEnd + 1, timeEnd - idEnd - 1);
    v.localDate = v.time.substr(0, 10);
}

}  // namespace

bool readLine(std::string_view line, LineView& v)
{
    FieldRoom room;
    std::string_view* const f = room.f;
    std::uint64_t id;
    // With the id and the time where the game writes them, an answer is read
    // in one pass, and any other line's fields are split from the third on.
    if (readHeadInPlace(line, id, v)) {
        const char* const lineEnd = line.data() + line.size();
        if (readAnswerInPlace(line.data() + timeEnd + 1, lineEnd, v) == lineEnd - 2) {
            keepHead(line, id, v);
            return true;
        }
        f[0] = line.substr(0, idEnd);
        f[1] = line.substr(idEnd + 1, timeEnd - idEnd - 1);
        if (!splitLine(line, f, 2, timeEnd + 1))
            return false;
    } else if (!splitLine(line, f) || !idNumber(f[0], id) || !instantOf(f[1], v.utcMs)) {
        return false;
    }
    const auto game = gameOf(f[2]);
    if (!game || !countInto(f[3], v.level) || !countInto(f[4], v.distance) || !flagInto(f[5], v.turned)
        || !flagInto(f[6], v.labels))
        return false;
    v.gameId = id;
    v.time = f[1];
    v.localDate = f[1].substr(0, 10);
    v.game = *game;
    if (is(f[7], "answer")) {
        const bool answered = isColour(f[9]) ? f[10].empty() : isSquare(f[9]) && isSquare(f[10]);
        if (!isSquare(f[8]) || !answered || !flagInto(f[11], v.right) || !countInto(f[12], v.ms)
            || !f[13].empty() || !f[14].empty() || !f[15].empty())
            return false;
        v.event = Event::Answer;
        v.target = f[8];
        v.answer = f[9];
        v.answerSquare = f[10];
        v.end = End::Won;
        v.score = 0;
        v.path = 0;
        return true;
    }
    if (is(f[7], "end")) {
        const auto endCode = endOfCode(f[13]);
        const auto score = number<double>(f[14]);
        if (!endCode || !score || !std::isfinite(*score) || !countInto(f[15], v.path) || !f[8].empty()
            || !f[9].empty() || !f[10].empty() || !f[11].empty() || !f[12].empty())
            return false;
        v.event = Event::End;
        v.target = v.answer = v.answerSquare = {};
        v.right = false;
        v.ms = 0;
        v.end = *endCode;
        v.score = *score;
        return true;
    }
    return false;
}

std::size_t readAnswerLine(std::string_view bytes, LineView& v)
{
    std::uint64_t id;
    if (!readHeadInPlace(bytes, id, v))
        return 0;
    const char* const end = bytes.data() + bytes.size();
    const char* const tail = readAnswerInPlace(bytes.data() + timeEnd + 1, end, v);
    // The line ends CR LF, as the game writes it, or LF alone.
    if (!tail || end - tail < 3)
        return 0;
    std::size_t length;
    if (tail[2] == '\n')
        length = std::size_t(tail + 2 - bytes.data());
    else if (tail[2] == '\r' && end - tail >= 4 && tail[3] == '\n')
        length = std::size_t(tail + 3 - bytes.data());
    else
        return 0;
    keepHead(bytes, id, v);
    return length;
}

Entry entryOf(const LineView& v)
{
    Entry e;
    e.gameId = gameIdText(v.gameId);
    e.time = std::string(v.time);
    e.game = v.game;
    e.level = v.level;
    e.distance = v.distance;
    e.turned = v.turned;
    e.labels = v.labels;
    e.event = v.event;
    e.target = std::string(v.target);
    e.answer = std::string(v.answer);
    e.answerSquare = std::string(v.answerSquare);
    e.right = v.right;
    e.ms = v.ms;
    e.end = v.end;
    e.score = v.score;
    e.path = v.path;
    return e;
}

// The sign is split off first, since / and % would each keep it on a negative offset: -210 minutes
// becomes "-03:30". The values are not checked for range.
std::string formatTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, int offsetMinutes)
{
    const char sign = offsetMinutes < 0 ? '-' : '+';
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", year,
                  month, day, hour, minute, second, millisecond, sign, offset / 60, offset % 60);
    return buffer;
}

}  // namespace tivirim::journal
