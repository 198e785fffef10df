/*
 * Checks text length and SMS count on a table of texts, twice for each case. The first pass uses
 * CalculateMesLength on the QString, the second uses countSmsUtf8 on the same text as UTF-8, so
 * the client's count and the web service's count must agree. Each row gives the counted length,
 * the number of messages and the segment size. Separate tests cover malformed UTF-8 bytes and the
 * room left in the last segment.
 */
#include "service/sms_length.h"
#include "sms_count/sms_count.h"

#include <gtest/gtest.h>

namespace {

// Holds the expected counted length, number of messages and characters per message for one text;
// name labels failures.
struct LengthCase {
    const char* name;
    QString text;
    int length;
    int count;
    int segment;
};

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

class CalculateMesLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CalculateMesLengthTest, CountsSmsAndSegment)
{
    const LengthCase& c = GetParam();
    // The out parameters start at -1, so a call that never writes them fails the checks.
    int count = -1;
    int segment = -1;
    EXPECT_EQ(CalculateMesLength(c.text, count, segment), c.length) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(segment, c.segment) << c.name;

    // The reference web service counts the text again, from UTF-8, before it charges: it must
    // come to the same figures.
    const QByteArray utf8 = c.text.toUtf8();
    const auto again = datelark::sms::countSmsUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    EXPECT_EQ(again.length, c.length) << c.name;
    EXPECT_EQ(again.count, c.count) << c.name;
    EXPECT_EQ(again.segment, c.segment) << c.name;
}

// Each of the three bad bytes counts as one character alongside a, b and c, which gives a length
// of 6 and one 160-character message.
TEST(CountSmsUtf8, MalformedBytesCountOneEach)
{
    // A lone continuation byte, a lead byte without its continuation, a byte no UTF-8 uses.
    const auto sms = datelark::sms::countSmsUtf8("a\x80" "b\xD0" "c\xFF");
    EXPECT_EQ(sms.length, 6);
    EXPECT_EQ(sms.count, 1);
    EXPECT_EQ(sms.segment, 160);
}

// Lets gtest show a case by its name in parameter descriptions.
void PrintTo(const LengthCase& c, std::ostream* out)
{
    *out << c.name;
}

// One Russian letter and one Latin letter, repeated to reach the boundary lengths.
const QString kRu = QStringLiteral("ж");
const QString kLatin = QStringLiteral("x");

// Latin text fits 160 characters in one message and 153 per part beyond that, so 306 makes two
// parts and 307 makes three. Text with a Russian letter fits 70 characters, then 67 per part, so
// 134 makes two and 135 three. A single Russian letter after 158 or 159 Latin ones switches the
// whole text to the 67 size, making three parts. Outer blanks are not counted, and an emoji counts
// as two.
INSTANTIATE_TEST_SUITE_P(Table, CalculateMesLengthTest,
    ::testing::Values(
        LengthCase{"empty", QString(), 0, 0, 160},
        LengthCase{"blank", QStringLiteral(" \t\r\n "), 0, 0, 160},
        LengthCase{"Cyrillic 70", repeated(kRu, 70), 70, 1, 70},
        LengthCase{"Cyrillic 71", repeated(kRu, 71), 71, 2, 67},
        LengthCase{"Cyrillic 134", repeated(kRu, 134), 134, 2, 67},
        LengthCase{"Cyrillic 135", repeated(kRu, 135), 135, 3, 67},
        LengthCase{"Reminder + 60 Russian letters",
            QStringLiteral("Reminder: ") + repeated(QStringLiteral("д"), 60), 70, 1, 70},
        LengthCase{"Latin 160", repeated(kLatin, 160), 160, 1, 160},
        LengthCase{"Latin 161", repeated(kLatin, 161), 161, 2, 153},
        LengthCase{"Latin 306", repeated(kLatin, 306), 306, 2, 153},
        LengthCase{"Latin 307", repeated(kLatin, 307), 307, 3, 153},
        LengthCase{"Reminder + 14 Latin", QStringLiteral("Reminder: Birthday party"), 24, 1, 160},
        LengthCase{"158 Latin and one Cyrillic at the end", repeated(kLatin, 158) + QStringLiteral("я"), 159, 3, 67},
        LengthCase{"159 Latin and one Cyrillic at the end", repeated(kLatin, 159) + QStringLiteral("я"), 160, 3, 67},
        LengthCase{"upper case", repeated(QStringLiteral("Ж"), 71), 71, 2, 67},
        LengthCase{"yo lower", QStringLiteral("ё"), 1, 1, 70},
        LengthCase{"yo upper", QStringLiteral("Ё"), 1, 1, 70},
        LengthCase{"short i", QStringLiteral("Й"), 1, 1, 70},
        // Not in the Russian set: Ukrainian letters, Greek, Chinese.
        LengthCase{"other Cyrillic", QStringLiteral("ґїє"), 3, 1, 160},
        LengthCase{"Chinese", QStringLiteral("中文"), 2, 1, 160},
        LengthCase{"outer blanks do not count, inner do", QStringLiteral("  a b  "), 3, 1, 160},
        LengthCase{"emoji counts two", QStringLiteral("a\U0001F600"), 3, 1, 160},
        LengthCase{"emoji in a Cyrillic text", repeated(kRu, 69) + QStringLiteral("\U0001F600"), 71, 2, 67}));

// segment * count - length is the room left: 160 * 1 - 24 = 136 for the Latin text, and 67 * 3 -
// 159 = 42 for the mixed one.
TEST(CalculateMesLength, RoomLeftInTheLastSegment)
{
    int count = 0;
    int segment = 0;
    const int length = CalculateMesLength(QStringLiteral("Reminder: Birthday party"), count, segment);
    EXPECT_EQ(segment * count - length, 136);
    const int mixed = CalculateMesLength(QString(158, u'x') + QStringLiteral("я"), count, segment);
    EXPECT_EQ(segment * count - mixed, 42);
}

}  // namespace
