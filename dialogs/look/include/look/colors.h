#pragma once

#include <QColor>
#include <cstdint>

namespace datelark::look {

// Colours in the suite's own encoding 0x00BBGGRR (low byte red), as the stored files and the
// message markup write them.
inline constexpr std::uint32_t kCream = 0x00F0FBFF;        // panels and window backgrounds
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kBlack = 0x00000000;
inline constexpr std::uint32_t kRed = 0x000000FF;
inline constexpr std::uint32_t kGreen = 0x00008000;        // clGreen
inline constexpr std::uint32_t kOrange = 0x004080FF;       // a number that is not a mobile one
inline constexpr std::uint32_t kBalanceOrange = 0x000080FF;
inline constexpr std::uint32_t kNavy = 0x00800000;
inline constexpr std::uint32_t kBlue = 0x00FF0000;         // clBlue
inline constexpr std::uint32_t kMoneyGreen = 0x00C0DCC0;
inline constexpr std::uint32_t kMedGray = 0x00A4A0A0;
inline constexpr std::uint32_t kButtonFace = 0x00F0F4F4;
inline constexpr std::uint32_t kButtonFrame = 0x00743C00;
inline constexpr std::uint32_t kMessageGreen = 0x000E9A0E;  // call to action in messages

// 0x00BBGGRR (or a system colour) to a drawable colour.
QColor toQColor(std::uint32_t encoded);

}  // namespace datelark::look
