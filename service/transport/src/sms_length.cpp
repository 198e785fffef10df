#include "service/sms_length.h"

#include "service/answer_split.h"

namespace {

// The 33 letters of the Russian alphabet in both cases: "а" to "я" (which include "й") and "ё".
bool isCyrillicLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

constexpr int kLatinSingle = 160;
constexpr int kLatinPart = 153;
constexpr int kCyrillicSingle = 70;
constexpr int kCyrillicPart = 67;

}  // namespace

int CalculateMesLength(const QString& Mes, int& SMSCnt, int& SMSLth)
{
    const QString text = datelark::TrimAnswer(Mes);
    const int length = int(text.size());
    int segment = kLatinSingle;
    for (QChar c : text) {
        if (isCyrillicLetter(c)) {
            segment = kCyrillicSingle;
            break;
        }
    }
    if (segment < length)
        segment = segment == kCyrillicSingle ? kCyrillicPart : kLatinPart;
    SMSCnt = length / segment + (length % segment != 0 ? 1 : 0);
    SMSLth = segment;
    return length;
}
