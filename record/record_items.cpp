#include "record/record_items.h"

#include "shell/numbers.h"

namespace tivirim {

namespace {
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view quoteStandIn = "\u201D";  // ”
}  // namespace

std::optional<std::string> readFirstItem(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (text.find_first_not_of(" \t\r\n", i) == std::string_view::npos)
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
    // Control characters are not text: such a file holds no record.
    for (char c : item)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return std::nullopt;
    return std::string(item);
}

std::string numberItemLine(double value)
{
    std::string digits = shownNumber(value);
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

}  // namespace tivirim
