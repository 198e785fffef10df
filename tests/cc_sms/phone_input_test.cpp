/*
 * Checks readPhoneInput, which turns typed phone text into its digits, a kind, the count of digits
 * still missing and a colour. The cases run through one table.
 */
#include "look/colors.h"
#include "sms/phone_input.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

TEST(PhoneInputTest, DigitsOfTheFirstTenCharactersDecideKindCounterAndColour)
{
    struct Case {
        const char* typed;
        const char* digits;
        PhoneInput::Kind kind;
        int left;
        std::uint32_t color;
    } const cases[] = {
        {"", "", PhoneInput::Kind::Incomplete, 10, look::kRed},
        {"9", "9", PhoneInput::Kind::Incomplete, 9, look::kRed},
        {"9021234567", "9021234567", PhoneInput::Kind::Mobile, 0, look::kGreen},
        {"  9021234567  ", "9021234567", PhoneInput::Kind::Mobile, 0, look::kGreen},
        {"4951234567", "4951234567", PhoneInput::Kind::Other, 0, look::kOrange},
        {"902-123-45-67", "9021234567", PhoneInput::Kind::Mobile, 0, look::kGreen},  // ten digits from 9, however spaced
        {"90212345678", "9021234567", PhoneInput::Kind::Mobile, 0, look::kGreen},
        {"+7902123456", "790212345", PhoneInput::Kind::Incomplete, 1, look::kRed},
        {"абв9", "9", PhoneInput::Kind::Incomplete, 9, look::kRed},
        // A whole number pasted with its country prefix and punctuation.
        {"+7 (916) 555-44-33", "9165554433", PhoneInput::Kind::Mobile, 0, look::kGreen},
        {"8 (495) 123-45-67", "4951234567", PhoneInput::Kind::Other, 0, look::kOrange},
    };
    // Fewer than ten digits gives Incomplete, red, with 10 minus the count left. For example,
    // "+7902123456" gives nine digits and 1 left. Ten digits beginning with 9 give Mobile in
    // green; other ten-digit numbers give Other in orange. A pasted "+7 (916) 555-44-33" or "8
    // (495) 123-45-67" loses its leading 7 or 8 and its punctuation. Extra trailing digits are
    // dropped.
    for (const Case& c : cases) {
        const PhoneInput input = readPhoneInput(QString::fromUtf8(c.typed));
        EXPECT_EQ(input.digits, QString::fromLatin1(c.digits)) << c.typed;
        EXPECT_EQ(input.kind, c.kind) << c.typed;
        EXPECT_EQ(input.digitsLeft, c.left) << c.typed;
        EXPECT_EQ(input.color, look::toQColor(c.color)) << c.typed;
    }
}

}  // namespace
}  // namespace datelark
