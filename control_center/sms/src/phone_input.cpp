/*
 * Classifies the typed phone text by its digits and picks the color the SMS page shows it in.
 */
#include "sms/phone_input.h"

#include "dialogs/dialog_text.h"
#include "look/colors.h"

namespace datelark {

PhoneInput readPhoneInput(const QString& text)
{
    PhoneInput input;
    input.digits = phoneDigits(text);
    // The count left is clamped at 0; 7 digits give 3 left. Only exactly 10 digits leave
    // Incomplete, and then the first digit decides between Mobile and Other.
    input.digitsLeft = std::max(0, 10 - int(input.digits.size()));
    if (input.digits.size() != 10) {
        input.kind = PhoneInput::Kind::Incomplete;
        input.color = look::toQColor(look::kRed);
    } else if (input.digits.startsWith(u'9')) {
        input.kind = PhoneInput::Kind::Mobile;
        input.color = look::toQColor(look::kGreen);
    } else {
        input.kind = PhoneInput::Kind::Other;
        input.color = look::toQColor(look::kOrange);
    }
    return input;
}

}  // namespace datelark
