#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the service accepts in the clients' form fields. Everything outside these rules is refused
// before anything is stored.
namespace datelark::web {

// Five digits, "-", five digits: the clients' identity derived from their system volume.
bool isValidHid(std::string_view hid);

// A whole number of SMS: 1 to 9 decimal digits, nothing else (no sign, no blanks).
std::optional<std::int64_t> parseSmsCount(std::string_view text);

// Rubles with "." (or ",") as decimal point and at most two decimals; not negative.
std::optional<double> parseMoney(std::string_view text);

// Shortest form with "." as decimal point: 1.5, 75, 0.75.
std::string formatMoney(double value);

// The same with the Russian decimal comma, for pages people read: 1,5.
std::string formatMoneyRussian(double value);

// A phone as the clients send it: only digits, 10 to 15 of them.
bool isPhoneNumber(std::string_view text);

// E-mail as stored on the account: printable, no ":" (the account answer separates fields by it),
// no double quote (a field that begins with one runs to the next one in the clients' reading), no
// blanks, at most 254 characters. Empty is allowed.
bool isAcceptableEmail(std::string_view text);

// The answers carry fields separated by "|", "~" and ":"; texts stored from the clients must keep
// free of control characters so that a record can never be split in the wrong place.
bool hasControlCharacters(std::string_view text);

} // namespace datelark::web
