#include "service/answer_split.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

struct SplitCase {
    const char* text;
    char separator;
    QStringList fields;
};

class SplitAnswerTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAnswerTest, SplitsLikeTheSuite)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitAnswer(QString::fromUtf8(c.text), QLatin1Char(c.separator)), c.fields) << c.text;
}

// Control characters escaped, so that the case reads on one line in test listings.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << '[';
    for (const char* p = c.text; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20)
            *out << "\\x" << std::hex << int(*p) << std::dec;
        else
            *out << *p;
    }
    *out << "] at " << c.separator;
}

INSTANTIATE_TEST_SUITE_P(Table, SplitAnswerTest,
    ::testing::Values(
        SplitCase{"", ':', {}},
        SplitCase{"   \r\n", ':', {}},
        SplitCase{"CS2", ':', {"CS2"}},
        SplitCase{"CS2:0", ':', {"CS2", "0"}},
        SplitCase{"CS2:3.2017.0101.1\r\n", ':', {"CS2", "3.2017.0101.1"}},
        // Blanks and control characters end a field like the separator does.
        SplitCase{"a b", ':', {"a", "b"}},
        SplitCase{"a\tb\r\nc", ':', {"a", "b", "c"}},
        // A run of blanks next to a separator belongs to that one boundary.
        SplitCase{"a : b", ':', {"a", "b"}},
        SplitCase{"a  :\r\n b", ':', {"a", "b"}},
        // Leading and trailing runs are ignored.
        SplitCase{"  a:b  ", ':', {"a", "b"}},
        // Empty fields between separators stay; a separator at the very end adds one.
        SplitCase{"a::b", ':', {"a", "", "b"}},
        SplitCase{"a:", ':', {"a", ""}},
        SplitCase{"a :", ':', {"a", ""}},
        SplitCase{":a", ':', {"", "a"}},
        SplitCase{":", ':', {"", ""}},
        SplitCase{"::", ':', {"", "", ""}},
        SplitCase{"901|902|", '|', {"901", "902", ""}},
        // The separator followed by trailing blanks is not at the very end: no empty field.
        SplitCase{"a: ", ':', {"a"}},
        // Quoted fields keep separators and blanks; a doubled quote stands for one.
        SplitCase{"\"a:b c\":d", ':', {"a:b c", "d"}},
        SplitCase{"\"say \"\"hi\"\"\"|x", '|', {"say \"hi\"", "x"}},
        SplitCase{"\"\":x", ':', {"", "x"}},
        SplitCase{"\"unterminated:rest", ':', {"unterminated:rest"}},
        SplitCase{"\"ab\"cd:e", ':', {"ab", "cd", "e"}},
        // A quote inside a field is an ordinary character.
        SplitCase{"a\"b:c", ':', {"a\"b", "c"}},
        // Other separators, and the "++" trick of the status records.
        SplitCase{"0~Reminder:++Day~2016-12-01++10:00:00~123", '~',
            {"0", "Reminder:++Day", "2016-12-01++10:00:00", "123"}},
        SplitCase{"CS2:a:b:c:7:75.5:x:y:mail:z:w:9021234567:4321", ':',
            {"CS2", "a", "b", "c", "7", "75.5", "x", "y", "mail", "z", "w", "9021234567", "4321"}},
        SplitCase{"Привет:мир", ':', {"Привет", "мир"}}));

TEST(TrimAnswer, RemovesBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(TrimAnswer(QStringLiteral(" 57\r\n")), QStringLiteral("57"));
    EXPECT_EQ(TrimAnswer(QStringLiteral("\t\x01" "a b\x1f")), QStringLiteral("a b"));
    EXPECT_EQ(TrimAnswer(QStringLiteral(" \r\n ")), QString());
    EXPECT_EQ(TrimAnswer(QString()), QString());
    EXPECT_EQ(TrimAnswer(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
}

}  // namespace
}  // namespace datelark
