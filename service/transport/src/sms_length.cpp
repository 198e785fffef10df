/*
 * Hands the text to the shared SMS counter as UTF-16 and returns its length, count and segment
 * size through the old signature.
 */
#include "service/sms_length.h"

#include "sms_count/sms_count.h"

int CalculateMesLength(const QString& Mes, int& SMSCnt, int& SMSLth)
{
    const QStringView text(Mes);
    const auto sms = datelark::sms::countSms(std::u16string_view(text.utf16(), std::size_t(text.size())));
    SMSCnt = int(sms.count);
    SMSLth = sms.segment;
    return int(sms.length);
}
