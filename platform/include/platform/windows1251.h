#pragma once

#include <string>
#include <string_view>

namespace datelark {

// Windows-1251 without Qt, for code that must stay light (the transport library Dll/001.dll).
// A character that the code page cannot hold becomes "?"; byte 0x98, which holds no character,
// decodes as U+FFFD.

// The byte of a UTF-16 code unit, or -1 when Windows-1251 has none.
int windows1251Byte(char16_t unit);
char16_t windows1251Char(unsigned char byte);

std::string encodeWindows1251Bytes(std::u16string_view text);
std::u16string decodeWindows1251Bytes(std::string_view bytes);

}  // namespace datelark
