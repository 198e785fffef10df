/*
 * Checks and converts the clients' form fields. Every numeric parser accepts digits only, with a
 * length cap that keeps the value in range. The money functions read and write amounts of at most
 * two decimals. The remaining checks refuse characters that would break the answers' field
 * separators.
 */
#include "web_service/field_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace datelark::web {
namespace {

bool allDigits(std::string_view text)
{
    // Empty text is never all digits, so every check built on this refuses empty input.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool isValidHid(std::string_view hid)
{
    // For example "12345-67890": 11 characters, "-" at index 5, five digits on each side.
    return hid.size() == 11 && hid[5] == '-' && allDigits(hid.substr(0, 5)) && allDigits(hid.substr(6));
}

std::optional<std::int64_t> parseSmsCount(std::string_view text)
{
    // At most nine digits keep the value below 10^9, so from_chars cannot overflow; "0" is
    // accepted as 0.
    if (!allDigits(text) || text.size() > 9)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<double> parseMoney(std::string_view text)
{
    const auto point = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Whole and fraction must each be digits, so ".5", "5." and "-1" all fail.
    if (!allDigits(whole) || whole.size() > 9)
        return std::nullopt;
    if (point != std::string_view::npos && (!allDigits(fraction) || fraction.size() > 2))
        return std::nullopt;
    double value = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), value);
    if (!fraction.empty()) {
        double cents = 0;
        std::from_chars(fraction.data(), fraction.data() + fraction.size(), cents);
        // A single decimal means tenths: "1,5" gives 1 + 5/10 = 1.5, while "1.05" gives 1 + 5/100
        // = 1.05.
        value += cents / (fraction.size() == 1 ? 10.0 : 100.0);
    }
    return value;
}

std::string formatMoney(double value)
{
    // Amounts are whole kopecks; rounding first keeps 0.1 + 0.2 from showing its binary tail.
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back the same value, so 75.0
    // prints "75".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::string(buffer, result.ptr);
}

std::string formatMoneyRussian(double value)
{
    std::string text = formatMoney(value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

bool isPhoneNumber(std::string_view text)
{
    return allDigits(text) && text.size() >= 10 && text.size() <= 15;
}

bool isAcceptableEmail(std::string_view text)
{
    return text.size() <= 254 && std::none_of(text.begin(), text.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               // "|" and "~" are refused as well, being answer separators too; u <= ' ' covers
               // blanks and control bytes.
               return u <= ' ' || u == 0x7F || c == ':' || c == '|' || c == '~' || c == '"';
           });
}

bool hasControlCharacters(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are not flagged, so Cyrillic text passes.
        return u < ' ' || u == 0x7F;
    });
}

} // namespace datelark::web
