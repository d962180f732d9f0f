#include <gtest/gtest.h>

#include "record/record_items.h"

namespace tivirim {
namespace {

// The first item of a file is read as text: a quoted item to its closing
// quote, commas included; an unquoted one to a comma or the line's end.
TEST(RecordItems, ReadFirstItem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0\r\n", "0"},
        {"1190\r\n", "1190"},
        {"\"НЕИЗВЕСТНЫЙ\"\r\n", "НЕИЗВЕСТНЫЙ"},
        {"\"\"\r\n", ""},
        {"\"Петя, Вася\"\r\n", "Петя, Вася"},
        {"  \"Игрок\",\"x\"\r\n", "Игрок"},
        {"12,34\r\n", "12"},
        {"word\r\nsecond line\r\n", "word"},
        {"\"no closing quote", "no closing quote"},
        {"\"open to the line end\r\n\"next\"\r\n", "open to the line end"},
        {"\ttab", "\ttab"},
        {"   42", "42"},
        {"-5\r\n", "-5"},
    };
    for (const auto& [text, item] : cases)
        EXPECT_EQ(readFirstItem(text), std::optional<std::string>(item)) << text;
    for (const char* empty : {"", "\r\n", "   ", " \r\n\r\n"})
        EXPECT_EQ(readFirstItem(empty), std::nullopt) << '"' << empty << '"';
    // Control bytes are not text.
    for (std::string_view binary : {std::string_view("\0\0\0", 3), std::string_view("12\x1a\r\n"),
                                    std::string_view("\"a\x01" "b\"\r\n"), std::string_view("\x7f\x05")})
        EXPECT_EQ(readFirstItem(binary), std::nullopt);
}

// A number item is its digits alone; a text item goes between quotes; both
// lines end with CR LF.
TEST(RecordItems, WriteLines)
{
    EXPECT_EQ(numberItemLine(0), "0\r\n");
    EXPECT_EQ(numberItemLine(1190), "1190\r\n");
    EXPECT_EQ(numberItemLine(-20), "-20\r\n");
    EXPECT_EQ(textItemLine("НЕИЗВЕСТНЫЙ"), "\"НЕИЗВЕСТНЫЙ\"\r\n");
    EXPECT_EQ(textItemLine(""), "\"\"\r\n");
    EXPECT_EQ(textItemLine("Петя, Вася"), "\"Петя, Вася\"\r\n");
}

// A name with double quotes reads back whole, each quote as "”".
TEST(RecordItems, NameWithQuotesReadsBackWhole)
{
    const std::string line = textItemLine("Саша \"Конь\", 3 класс");
    EXPECT_EQ(line, "\"Саша ”Конь”, 3 класс\"\r\n");
    EXPECT_EQ(readFirstItem(line), std::optional<std::string>("Саша ”Конь”, 3 класс"));
}

}  // namespace
}  // namespace tivirim
