#include "record/record_items.h"

#include "record/code_page.h"
#include "shell/numbers.h"

namespace tivirim {

namespace {
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view quoteStandIn = "\u201D";  // ”

// The length of the control character at text[i] (C0, DEL, C1, and the
// line and paragraph separators), or 0 when none starts there.
std::size_t controlAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F)
        return 1;
    const std::string_view rest = text.substr(i);
    // C1 characters are 0xC2 and then 0x80..0x9F in UTF-8. The range must stop there: 0xC2 0xA0 is
    // the no-break space, which is kept.
    if (c == 0xC2 && rest.size() >= 2 && static_cast<unsigned char>(rest[1]) >= 0x80
        && static_cast<unsigned char>(rest[1]) <= 0x9F)
        return 2;
    if (rest.starts_with("\u2028") || rest.starts_with("\u2029"))
        return 3;
    return 0;
}
// Each run of control characters as one blank, none at either end.
std::string withoutControls(std::string_view text)
{
    std::string kept;
    bool blankOwed = false;  // a run of control characters since the last letter
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = controlAt(text, i)) {
            // A run at the start owes no blank, and one at the end is never followed by a letter
            // that would add it: "\tA\r\nB\t" gives "A B".
            blankOwed = !kept.empty();
            i += length;
            continue;
        }
        if (blankOwed)
            kept += ' ';
        blankOwed = false;
        kept += text[i];
        ++i;
    }
    return kept;
}
}  // namespace

std::optional<std::string> readFirstItem(std::string_view text)
{
    // Blanks, tabs and empty lines before the item, as an editor may leave
    // them, are no part of it.
    const std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos)
        return std::nullopt;
    std::string_view item;
    if (text[i] == '"') {
        // To the closing quote; a quote left open ends with its line.
        const std::size_t close = text.find_first_of("\"\r\n", i + 1);
        item = text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos
                                                                  : close - i - 1);
    } else {
        const std::size_t end = text.find_first_of(",\r\n", i);
        item = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    }
    return std::string(item);
}

std::optional<std::string> readScoreItem(std::string_view text)
{
    auto item = readFirstItem(text);
    if (!item)
        return std::nullopt;
    for (std::size_t i = 0; i < item->size(); ++i)
        if (controlAt(*item, i)) {
            if (i == 0)
                return std::nullopt;
            // "12\t5" reads as "12".
            item->resize(i);
            break;
        }
    return item;
}

std::optional<std::string> readNameItem(std::string_view text)
{
    const auto item = readFirstItem(text);
    if (!item)
        return std::nullopt;
    return withoutControls(*item);
}

std::string numberItemLine(double value)
{
    std::string digits = shownNumber(value);
    // shownNumber's text may begin with a blank, which has no place in the file's line.
    if (!digits.empty() && digits.front() == ' ')
        digits.erase(0, 1);
    return digits + std::string(lineEnd);
}

std::string textItemLine(std::string_view text)
{
    std::string line = "\"";
    for (char c : text) {
        if (c == '"')
            line += quoteStandIn;
        else
            line += c;
    }
    line += '"';
    line += lineEnd;
    return line;
}

std::string storedName(std::string_view typed)
{
    std::string name;
    for (char c : withoutControls(typed)) {
        if (c == '"')
            name += quoteStandIn;
        else
            name += c;
    }
    return fromCodePage(toCodePage(name));
}

}  // namespace tivirim
