// The one-line delimited form of the record files: a number item as its
// digits, a text item between double quotes, the line ended by CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tivirim {

// The first item of a file's text: after leading blanks, tabs and empty
// lines, a quoted item up to its closing quote (or the end of its line), or
// else the text up to the first comma or the end of the line. A text with
// no item at all (nothing but blanks, tabs and line ends) has none. A byte-
// order mark is left out of the file's bytes before they are read as text
// (withoutByteOrderMark).
std::optional<std::string> readFirstItem(std::string_view text);

// The score of "record.dat": its first item up to the first control
// character, so that an item that starts with the score reads as that
// score. An item that starts with a control character is no score.
std::optional<std::string> readScoreItem(std::string_view text);

// The name of "name.dat": its first item with each run of control
// characters read as one blank (none at either end), as a typed name is
// kept.
std::optional<std::string> readNameItem(std::string_view text);

// A line holding one number item: "1190\r\n".
std::string numberItemLine(double value);

// A line holding one text item: "\"Игрок\"\r\n". The form has no escape for
// a double quote inside the text, so each one is written as "”", which
// reads back whole.
std::string textItemLine(std::string_view text);

// A typed name as it will read back from its one-line file: each run of
// line breaks, tabs and other control characters becomes one blank (none
// at either end), each double quote "”", and each character outside the
// code page "?".
std::string storedName(std::string_view typed);

}  // namespace tivirim
