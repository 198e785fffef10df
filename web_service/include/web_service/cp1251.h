#pragma once

#include <string>
#include <string_view>

// The clients speak Windows-1251 on the wire; the service keeps UTF-8 inside. Every conversion
// between the two goes through these two functions.
namespace datelark::web {

// Bytes in Windows-1251 to UTF-8. The one unassigned byte (0x98) becomes "?".
std::string cp1251ToUtf8(std::string_view cp1251);

// UTF-8 to Windows-1251. Characters the code page lacks and malformed UTF-8 become "?".
std::string utf8ToCp1251(std::string_view utf8);

} // namespace datelark::web
