#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace datelark {

// Group colours are written as a colour name ("clRed") or "$" and eight upper-case hexadecimal
// digits of the value 0x00BBGGRR; system colours are 0xFF000000 plus their index.
QString colorToText(std::uint32_t color);
// A name (any letter case), a decimal integer or "$" + hexadecimal; nullopt when unreadable.
std::optional<std::uint32_t> textToColor(const QString& text);

// 0x00BBGGRR to 0xAARRGGBB for drawing; system colours map to a plausible desktop value.
std::uint32_t colorToRgb(std::uint32_t color);

}  // namespace datelark
