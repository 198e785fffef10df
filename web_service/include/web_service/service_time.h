#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The service runs on Moscow time (UTC+3) whatever the machine's zone. Times are kept as seconds
// of that wall clock counted from 1970-01-01 00:00:00, which makes them easy to compare and to
// write back in the clients' "YYYY-MM-DD H:MM:SS".
namespace datelark::web {

using ServiceSeconds = std::int64_t;

constexpr ServiceSeconds kServiceUtcOffsetSeconds = 3 * 3600;

// "2025-03-05 7:00:00" or "2025-03-05 07:00:00"; nothing for anything else, invalid dates too.
std::optional<ServiceSeconds> parseServiceTime(std::string_view text);

// "2025-03-05 7:00:00": the hour without a leading zero, as the clients write it.
std::string formatServiceTime(ServiceSeconds time);

// "2025-03-05".
std::string formatServiceDate(ServiceSeconds time);

// The service's idea of now. Tests and demos move it forward to let reminders fall due.
class ServiceClock final {
public:
    explicit ServiceClock(std::int64_t offsetSeconds = 0) : offset_(offsetSeconds) {}
    ServiceClock(const ServiceClock&) = delete;
    ServiceClock& operator=(const ServiceClock&) = delete;

    ServiceSeconds now() const;
    void advance(std::int64_t seconds) { offset_ += seconds; }
    std::int64_t offset() const { return offset_; }

private:
    std::atomic<std::int64_t> offset_;
};

} // namespace datelark::web
