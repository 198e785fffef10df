/*
 * Converts between service time text, "YYYY-MM-DD H:MM:SS", and ServiceSeconds, a count of seconds
 * from 1970-01-01 00:00 on the service's own shifted clock. Parsing reads fixed-width fields
 * through readNumber and expect, then checks ranges and turns the date into days with
 * daysFromCivil. Formatting inverts this with civilFromDays, and formatServiceDate keeps only the
 * part before the space. ServiceClock::now supplies the current value on the same scale.
 */
#include "web_service/service_time.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace datelark::web {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day last, so January and February belong to the
    // previous year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked check: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; parseServiceTime tests the month before it calls this, so the table index
    // stays in range.
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly minDigits..maxDigits decimal digits at pos.
std::optional<unsigned> readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits,
                                   std::size_t maxDigits)
{
    // Reading stops after maxDigits, so "123" read as two digits yields 12 and leaves pos on the 3
    // for the next check to reject; pos moves only on success.
    std::size_t end = pos;
    while (end < text.size() && end - pos < maxDigits && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end - pos < minDigits)
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(text.data() + pos, text.data() + end, value);
    pos = end;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<ServiceSeconds> parseServiceTime(std::string_view text)
{
    std::size_t pos = 0;
    const auto year = readNumber(text, pos, 4, 4);
    if (!year || !expect(text, pos, '-'))
        return std::nullopt;
    const auto month = readNumber(text, pos, 2, 2);
    if (!month || !expect(text, pos, '-'))
        return std::nullopt;
    const auto day = readNumber(text, pos, 2, 2);
    if (!day || !expect(text, pos, ' '))
        return std::nullopt;
    // Only the hour may have one digit, matching formatServiceTime, which does not pad it.
    const auto hour = readNumber(text, pos, 1, 2);
    if (!hour || !expect(text, pos, ':'))
        return std::nullopt;
    const auto minute = readNumber(text, pos, 2, 2);
    if (!minute || !expect(text, pos, ':'))
        return std::nullopt;
    const auto second = readNumber(text, pos, 2, 2);
    if (!second || pos != text.size())
        return std::nullopt;
    if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)
        || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    // Example: "1970-01-02 3:04:05" gives 1 * 86400 + 10800 + 240 + 5 = 97445.
    return daysFromCivil(*year, *month, *day) * kSecondsPerDay + *hour * 3600 + *minute * 60
        + *second;
}

std::string formatServiceTime(ServiceSeconds time)
{
    // Floor division keeps rest in 0..86399 for times before 1970: -1 gives days -1 and rest
    // 86399, formatted as 1969-12-31 23:59:59.
    const std::int64_t days = time >= 0 ? time / kSecondsPerDay : (time - kSecondsPerDay + 1) / kSecondsPerDay;
    const std::int64_t rest = time - days * kSecondsPerDay;
    const Civil c = civilFromDays(days);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %lld:%02lld:%02lld",
                  static_cast<long long>(c.year), c.month, c.day, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buffer;
}

std::string formatServiceDate(ServiceSeconds time)
{
    const std::string full = formatServiceTime(time);
    return full.substr(0, full.find(' '));
}

ServiceSeconds ServiceClock::now() const
{
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Adds the fixed service offset and offset_, an atomic that can be changed while other threads
    // read the clock.
    return utc + kServiceUtcOffsetSeconds + offset_.load();
}

} // namespace datelark::web
