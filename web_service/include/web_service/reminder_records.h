#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web_service/service_time.h"

// The records of the scheduling scripts' "txt=" field: send time ~ text ~ SMS count ~ SID, each
// closed by "|".
namespace datelark::web {

struct ReminderRecord {
    ServiceSeconds sendAt = 0;
    std::string text;
    std::int64_t smsCount = 0;
    std::optional<std::int64_t> sid; // the reminder this record replaces, when the client had one
};

struct ReminderRecordsResult {
    std::vector<ReminderRecord> records;
    std::string error; // empty on success
};

// Parses the whole field; one unreadable record fails the whole request. A "~" inside the text is
// kept (the text is everything between the first and the last two separators). A SID that is not
// a number is treated as no SID: it cannot name one of ours.
ReminderRecordsResult parseReminderRecords(std::string_view txt);

// For cancellation only the SIDs matter; records without a usable SID are skipped.
std::optional<std::vector<std::int64_t>> parseReminderSids(std::string_view txt, std::string* error);

} // namespace datelark::web
