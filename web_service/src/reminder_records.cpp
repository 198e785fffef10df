/*
 * Parses the plain-text reminder lists that clients send, with records separated by '|' and fields
 * within a record separated by '~'. parseReminderRecords checks every record and stops at the
 * first bad one with a message naming its position. parseReminderSids only checks the field count
 * and collects the ids it can read.
 */
#include "web_service/reminder_records.h"

#include <charconv>

#include "web_service/field_rules.h"

namespace datelark::web {
namespace {

// Always returns at least one piece. An empty text gives one empty view, and "a~~b" gives "a", ""
// and "b".
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Records end with "|", the last one too; a missing final "|" is forgiven.
std::vector<std::string_view> recordTexts(std::string_view txt)
{
    std::vector<std::string_view> records = split(txt, '|');
    // Only one trailing empty piece is dropped. "x||" yields "x" and an empty record, and that
    // record then fails the four-field check.
    if (!records.empty() && records.back().empty())
        records.pop_back();
    return records;
}

std::optional<std::int64_t> parseSid(std::string_view text)
{
    // Eighteen digits at most keeps from_chars inside int64. Trailing characters, zero and
    // negative values all give nothing.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

ReminderRecordsResult parseReminderRecords(std::string_view txt)
{
    ReminderRecordsResult result;
    const auto texts = recordTexts(txt);
    if (texts.empty()) {
        result.error = "no records";
        return result;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string where = "record " + std::to_string(i + 1) + ": ";
        const std::vector<std::string_view> fields = split(texts[i], '~');
        if (fields.size() < 4) {
            result.error = where + "fewer than four fields";
            return result;
        }
        ReminderRecord record;
        // The first field is the send time and the last two are the SMS count and the id.
        // Everything in between is the text.
        const auto sendAt = parseServiceTime(fields.front());
        if (!sendAt) {
            result.error = where + "send time is not YYYY-MM-DD H:MM:SS";
            return result;
        }
        record.sendAt = *sendAt;
        const auto count = parseSmsCount(fields[fields.size() - 2]);
        if (!count || *count < 1) {
            result.error = where + "SMS count is not a positive number";
            return result;
        }
        record.smsCount = *count;
        // An unreadable or empty id is not an error. The record then carries no sid and replaces
        // nothing when it is scheduled.
        record.sid = parseSid(fields.back());
        // The text is taken as one span from the second field through the third from last, so any
        // '~' inside it survives. In "T~a~b~1~5" the text is "a~b".
        const auto textBegin = fields[1].data();
        const auto textEnd = fields[fields.size() - 3].data() + fields[fields.size() - 3].size();
        record.text.assign(textBegin, textEnd);
        if (record.text.empty()) {
            result.error = where + "empty text";
            return result;
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

std::optional<std::vector<std::int64_t>> parseReminderSids(std::string_view txt, std::string* error)
{
    std::vector<std::int64_t> sids;
    const auto texts = recordTexts(txt);
    if (texts.empty()) {
        *error = "no records";
        return std::nullopt;
    }
    // Unlike parseReminderRecords, this skips records without a readable id and checks nothing
    // beyond the field count.
    for (const auto record : texts) {
        const auto fields = split(record, '~');
        if (fields.size() < 4) {
            *error = "record with fewer than four fields";
            return std::nullopt;
        }
        if (const auto sid = parseSid(fields.back()))
            sids.push_back(*sid);
    }
    return sids;
}

} // namespace datelark::web
