/*
 * Converts text between Windows-1251 and UTF-8 one character at a time. Bytes below 0x80 are the
 * same in both, and 0xC0 to 0xFF map by offset to U+0410 to U+044F. The bytes 0x80 to 0xBF go
 * through kUpperHalf in both directions. Anything that cannot be represented comes out as "?".
 */
#include "web_service/cp1251.h"

#include <array>
#include <cstdint>

namespace datelark::web {
namespace {

// Marks the one table slot with no character; since a NUL byte also maps to 0, callers must tell
// the two apart.
constexpr char32_t kUnassigned = 0;

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are the contiguous Cyrillic А to я.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    kUnassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

char32_t codePointOf(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // For example 0xC1 gives 0x0410 + 1 = 0x0411.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// Writes only one- to three-byte forms, enough for every code point codePointOf yields, the
// highest in the table being 0x2122.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For 0x0411: 0xC0 | 0x10 = 0xD0 and 0x80 | 0x11 = 0x91, giving D0 91.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char byteOf(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == cp && cp != kUnassigned)
            return static_cast<char>(0x80 + i);
    }
    // Characters the code page lacks, including any outside the Basic Multilingual Plane, end
    // here.
    return '?';
}

// Reads one code point at pos and advances pos; malformed input yields nothing and skips a byte.
bool nextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    // Leads 0xC0 and 0xC1, which could only start overlong ASCII, and leads above 0xF4, beyond
    // U+10FFFF, fall to the last branch and are refused.
    if (lead < 0x80) {
        cp = lead;
    } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
        cp = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
        cp = lead & 0x07;
        extra = 3;
    } else {
        ++pos;
        return false;
    }
    // The sequence needs extra bytes after pos; if they run past the end, only the lead byte is
    // skipped.
    if (pos + extra >= s.size() && extra > 0) {
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the next call rereads the bad byte as a possible lead
            // of its own.
            ++pos;
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += extra + 1;
    return true;
}

} // namespace

std::string cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    // Two bytes per input byte covers the Cyrillic letters; the three-byte punctuation marks may
    // grow the string further.
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        const char32_t cp = codePointOf(static_cast<unsigned char>(c));
        // Separates the unassigned 0x98, which also yields 0, from a real NUL byte, which is kept.
        if (cp == kUnassigned && c != '\0')
            out += '?';
        else
            appendUtf8(out, cp);
    }
    return out;
}

std::string utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // Each malformed position yields one "?" and moves on by a single byte.
        out += nextCodePoint(utf8, pos, cp) ? byteOf(cp) : '?';
    }
    return out;
}

} // namespace datelark::web
