#pragma once

#include <cstdint>
#include <string_view>

// The SMS count of a text, by the rule of the mobile networks in simplified form: a text with a
// Russian letter goes in UCS-2 (70 characters in one SMS, 67 per part of a longer one), any other
// in the 7-bit alphabet (160 in one SMS, 153 per part).
namespace datelark::sms {

struct SmsLength {
    std::int64_t length = 0;  // characters of the trimmed text, in UTF-16 code units
    std::int64_t count = 0;   // SMS; 0 for an empty text
    int segment = 160;        // 160, 153, 70 or 67
};

// Leading and trailing blanks and control characters (anything up to the space) do not count.
SmsLength countSms(std::u16string_view text);

// The same for UTF-8 text, counted as its UTF-16 code units would be (a character beyond the
// basic plane counts 2). Malformed bytes count one each.
SmsLength countSmsUtf8(std::string_view text);

}  // namespace datelark::sms
