#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "record/code_page.h"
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
        {"\ttab", "tab"},
        {"   42", "42"},
        {"-5\r\n", "-5"},
    };
    for (const auto& [text, item] : cases)
        EXPECT_EQ(readFirstItem(text), std::optional<std::string>(item)) << text;
    for (const char* empty : {"", "\r\n", "   ", " \r\n\r\n", "\t", " \t\r\n\t \n\r"})
        EXPECT_EQ(readFirstItem(empty), std::nullopt) << '"' << empty << '"';
}

// What follows a good first item never loses it: in "record.dat" the score
// is the item up to its first control byte, and no score when the item
// starts with one; in "name.dat" each run of control bytes is one blank, as
// in a typed name.
TEST(RecordItems, ControlBytesInTheFirstItem)
{
    const struct {
        std::string_view text;
        std::optional<std::string> score, name;
    } cases[] = {
        {std::string_view("700\x01\r\n"), "700", "700"},
        {std::string_view("12\x1a" "34\r\n"), "12", "12 34"},
        {std::string_view("\"a\x01\x02" "b\"\r\n"), "a", "a b"},
        {std::string_view("\"\x00\"\r\n", 5), std::nullopt, ""},
        {std::string_view("\x7f\x05"), std::nullopt, ""},
        {std::string_view("\0\x01\x02\xff", 4), std::nullopt, "\xff"},
        {std::string_view("\"\tМаша\t\"\r\n"), std::nullopt, "Маша"},
        {std::string_view("\"\"\r\n"), "", ""},
        {std::string_view("\r\n"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readScoreItem(c.text), c.score) << c.text;
        EXPECT_EQ(readNameItem(c.text), c.name) << c.text;
    }
}

// A file saved from an editor keeps its item: the bytes lose a leading
// UTF-8 byte-order mark before they are read as the code page, and the
// reading skips the blanks, tabs and empty lines before the first item. A
// file of nothing else still has no item, and the mark counts only whole
// and at the very start.
TEST(RecordItems, WhatAnEditorPutsBeforeTheItem)
{
    const struct {
        std::string_view bytes;  // the file as on the disk, in the code page
        std::optional<std::string> score, name;
    } cases[] = {
        {"\xEF\xBB\xBF" "1190\r\n", "1190", "1190"},
        {"\t1190", "1190", "1190"},
        {"\r\n\r\n1190\r\n", "1190", "1190"},
        {"\n \t\n700", "700", "700"},
        {" \t \r\n\"\xC8\xEC\xFF\"\r\n", "Имя", "Имя"},
        {"\xEF\xBB\xBF\"\xC8\xEC\xFF\"\r\n", "Имя", "Имя"},
        {"\xEF\xBB\xBF\r\n\t\"\xC8\xEC\xFF\"", "Имя", "Имя"},
        {"\xEF\xBB\xBF", std::nullopt, std::nullopt},
        {"\xEF\xBB\xBF \t\r\n", std::nullopt, std::nullopt},
        {" \t\r\n\t\r\n  ", std::nullopt, std::nullopt},
        {"\xEF\xBB" "5", "п»5", "п»5"},
        {" \xEF\xBB\xBF" "5", "п»ї5", "п»ї5"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "5", "п»ї5", "п»ї5"},
    };
    for (const auto& c : cases) {
        const std::string text = fromCodePage(withoutByteOrderMark(c.bytes));
        EXPECT_EQ(readScoreItem(text), c.score) << c.bytes;
        EXPECT_EQ(readNameItem(text), c.name) << c.bytes;
    }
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

// The compiled-in code page agrees with the system's converter on every one
// of the 256 bytes, and a byte the converter has no character for reads as
// U+FFFD.
TEST(CodePage, AgreesWithTheSystemConverter)
{
    const iconv_t converter = iconv_open("UTF-8", "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the system has no converter for the code page";
    int withoutCharacter = 0;
    for (int b = 0; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* source = in;
        char* target = out;
        std::size_t left = 1;
        std::size_t room = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const bool converted = iconv(converter, &source, &left, &target, &room) != static_cast<std::size_t>(-1);
        const std::string expected = converted ? std::string(out, target) : "\uFFFD";
        withoutCharacter += converted ? 0 : 1;
        EXPECT_EQ(fromCodePage(std::string(1, in[0])), expected) << "byte " << b;
        // And back: each character is its one byte again.
        EXPECT_EQ(toCodePage(expected), converted ? std::string(1, in[0]) : "?") << "byte " << b;
    }
    iconv_close(converter);
    EXPECT_EQ(withoutCharacter, 1);
}

// Writing, each character the code page lacks is one "?", and so is each
// byte that is no UTF-8 at all.
TEST(CodePage, CharactersOutsideAreQuestionMarks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Ёё№”", "\xA8\xB8\xB9\x94"},
        {"a\U0001F600b", "a?b"},
        {"\U0001F600 \u0401\u0436", "? \xA8\xE6"},
        {"Я中\U0001F34Cz", "\xDF??z"},
        {"\u0438\u0306", "\xE8?"},          // a combining mark is a character of its own
        {"\xD0", "?"},                       // a sequence cut short
        {"\xFF\xC0\xAFx", "???x"},           // bytes that start nothing, an overlong form
        {"\xED\xA0\x80", "???"},             // a surrogate
        {"", ""},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(toCodePage(text), bytes) << text;
}

}  // namespace
}  // namespace tivirim
