/*
 * Converts colour values to and from the text the files hold, and to displayable RGB. Values are
 * 0x00BBGGRR, or 0xFF0000nn for system colour nn. colorToText and textToColor try the named table
 * first, then clDefault, then a "$" hexadecimal number.
 */
#include "model/color_text.h"

#include "model/whole_number.h"

#include <array>

namespace datelark {
namespace {

struct NamedColor {
    const char* name;
    std::uint32_t value;
};

// The top byte that marks a system colour; the low byte is its index into kSystemColorRgb.
constexpr std::uint32_t kSystemColor = 0xFF000000u;

// The table is searched in order, so the first entry with a matching value or name wins. Index 25
// has no name, and clNone's top byte 0x1F belongs to neither colour form.
constexpr std::array<NamedColor, 51> kNamedColors = {{
    {"clBlack", 0x00000000u}, {"clMaroon", 0x00000080u}, {"clGreen", 0x00008000u},
    {"clOlive", 0x00008080u}, {"clNavy", 0x00800000u}, {"clPurple", 0x00800080u},
    {"clTeal", 0x00808000u}, {"clGray", 0x00808080u}, {"clSilver", 0x00C0C0C0u},
    {"clRed", 0x000000FFu}, {"clLime", 0x0000FF00u}, {"clYellow", 0x0000FFFFu},
    {"clBlue", 0x00FF0000u}, {"clFuchsia", 0x00FF00FFu}, {"clAqua", 0x00FFFF00u},
    {"clWhite", 0x00FFFFFFu}, {"clMoneyGreen", 0x00C0DCC0u}, {"clSkyBlue", 0x00F0CAA6u},
    {"clCream", 0x00F0FBFFu}, {"clMedGray", 0x00A4A0A0u},
    {"clScrollBar", kSystemColor + 0}, {"clBackground", kSystemColor + 1},
    {"clActiveCaption", kSystemColor + 2}, {"clInactiveCaption", kSystemColor + 3},
    {"clMenu", kSystemColor + 4}, {"clWindow", kSystemColor + 5},
    {"clWindowFrame", kSystemColor + 6}, {"clMenuText", kSystemColor + 7},
    {"clWindowText", kSystemColor + 8}, {"clCaptionText", kSystemColor + 9},
    {"clActiveBorder", kSystemColor + 10}, {"clInactiveBorder", kSystemColor + 11},
    {"clAppWorkSpace", kSystemColor + 12}, {"clHighlight", kSystemColor + 13},
    {"clHighlightText", kSystemColor + 14}, {"clBtnFace", kSystemColor + 15},
    {"clBtnShadow", kSystemColor + 16}, {"clGrayText", kSystemColor + 17},
    {"clBtnText", kSystemColor + 18}, {"clInactiveCaptionText", kSystemColor + 19},
    {"clBtnHighlight", kSystemColor + 20}, {"cl3DDkShadow", kSystemColor + 21},
    {"cl3DLight", kSystemColor + 22}, {"clInfoText", kSystemColor + 23},
    {"clInfoBk", kSystemColor + 24}, {"clHotLight", kSystemColor + 26},
    {"clGradientActiveCaption", kSystemColor + 27}, {"clGradientInactiveCaption", kSystemColor + 28},
    {"clMenuHighlight", kSystemColor + 29}, {"clMenuBar", kSystemColor + 30},
    {"clNone", 0x1FFFFFFFu},
}};
constexpr NamedColor kDefaultColor = {"clDefault", 0x20000000u};

// Typical desktop values of the system colours, 0xRRGGBB by index.
constexpr std::array<std::uint32_t, 31> kSystemColorRgb = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

}  // namespace

QString colorToText(std::uint32_t color)
{
    for (const NamedColor& named : kNamedColors) {
        if (named.value == color)
            return QString::fromLatin1(named.name);
    }
    if (color == kDefaultColor.value)
        return QString::fromLatin1(kDefaultColor.name);
    // Any other value becomes "$" and eight upper-case hexadecimal digits: 0x00123456 gives
    // "$00123456".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint32_t> textToColor(const QString& text)
{
    for (const NamedColor& named : kNamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    if (text.compare(QLatin1String(kDefaultColor.name), Qt::CaseInsensitive) == 0)
        return kDefaultColor.value;
    // Names match ignoring case. Otherwise the text is read as a decimal or "$" number, and a
    // negative wrap casts back to the same bits: "$FF000005" gives 0xFF000005, the value of
    // clWindow.
    if (const auto value = readWholeNumber(text))
        return static_cast<std::uint32_t>(*value);
    return std::nullopt;
}

std::uint32_t colorToRgb(std::uint32_t color)
{
    // System colours map through the typical-value table by their low byte, and an index past the
    // table gives black. Every result carries 0xFF in its top byte.
    if ((color & 0xFF000000u) == kSystemColor) {
        const std::uint32_t index = color & 0xFFu;
        const std::uint32_t rgb = index < kSystemColorRgb.size() ? kSystemColorRgb[index] : 0;
        return 0xFF000000u | rgb;
    }
    // Other values swap from 0x00BBGGRR to 0xRRGGBB and ignore the top byte. clRed 0x000000FF
    // becomes 0xFFFF0000, and clNone 0x1FFFFFFF becomes opaque white.
    const std::uint32_t red = color & 0xFF;
    const std::uint32_t green = (color >> 8) & 0xFF;
    const std::uint32_t blue = (color >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace datelark
