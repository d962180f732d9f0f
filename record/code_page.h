// The Windows-1251 (Cyrillic) code page of the record files, compiled in:
// the same on every system, and nothing about it can fail at run time.
#pragma once

#include <string>
#include <string_view>

namespace tivirim {

// Bytes of the code page to UTF-8. The one byte without a character (0x98)
// reads as the stand-in character U+FFFD.
std::string fromCodePage(std::string_view bytes);

// A file's bytes without the UTF-8 byte-order mark (EF BB BF) that an editor
// may have put at their start, to be left out before they are read as the
// code page (where the mark's bytes are the letters "п»ї"); bytes that do
// not start with the whole mark are as they are.
std::string_view withoutByteOrderMark(std::string_view bytes);

// UTF-8 to bytes of the code page: one "?" for each character the code page
// lacks, and for each byte of the text that is no UTF-8.
std::string toCodePage(std::string_view text);

}  // namespace tivirim
