// The short answers: latest version, SMS sent, invoice number.

#include "service/invoice.h"
#include "service/send_sms.h"
#include "service/version_query.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

// A "CS2:" answer gives code 1 and stores the text after the colon, with a trailing CRLF stripped.
// "ERR:" also gives code 1 but keeps the stored version. Empty or blank answers give code 0. "CS2"
// without a colon gives -2.
TEST(LastVersionAnswer, AnyAnswerEndsTheRequestTheTagDecidesTheVersion)
{
    struct Row {
        QString answer;
        int code;
        QString latestVersion;
        bool updateAvailable;
    };
    const std::vector<Row> table = {
        {QStringLiteral("CS2:0"), 1, QStringLiteral("0"), false},
        {QStringLiteral("CS2:3.2017.0101.1\r\n"), 1, QStringLiteral("3.2017.0101.1"), true},
        {QStringLiteral("ERR:3.2017.0101.1"), 1, QStringLiteral("previous"), true},
        {QString(), 0, QStringLiteral("previous"), true},  // stays in flight: the poll runs out of ticks
        {QStringLiteral(" \r\n"), 0, QStringLiteral("previous"), true},
        {QStringLiteral("CS2"), -2, QStringLiteral("previous"), true},
    };
    for (const Row& row : table) {
        const VersionAnswer answer = parseLastVersionAnswer(row.answer);
        EXPECT_EQ(answer.code, row.code) << row.answer.toStdString();
        // The state starts at "previous", so a row that leaves the version untouched is visible as
        // "previous".
        AccountState state;
        state.latestVersion = QStringLiteral("previous");
        applyLastVersionAnswer(answer, state);
        EXPECT_EQ(state.latestVersion, row.latestVersion) << row.answer.toStdString();
        // In these rows only "0" and, below, the empty string mean no update. Any other stored
        // text, even "previous", reports an update.
        EXPECT_EQ(isUpdateAvailable(state.latestVersion), row.updateAvailable) << row.answer.toStdString();
    }
    EXPECT_FALSE(isUpdateAvailable(QString()));
}

TEST(SendSmsAnswer, AnEqualsSignAnywhereIsSuccess)
{
    // Any '=' anywhere yields 1, even with nothing after it. A text without '=' and the empty
    // answer both yield -2.
    EXPECT_EQ(parseSendSmsAnswer(QStringLiteral("OK=1")), 1);
    EXPECT_EQ(parseSendSmsAnswer(QStringLiteral("status =")), 1);
    EXPECT_EQ(parseSendSmsAnswer(QStringLiteral("OK")), -2);
    EXPECT_EQ(parseSendSmsAnswer(QString()), -2);
}

TEST(SendSmsAnswer, AnEmptyTextIsNotSent)
{
    // Returns before any request is built, so no service is needed.
    EXPECT_EQ(SendSms(adHocSms(QStringLiteral("9031112233"), QString(), 0)), -2);
    // A text that is only a line break counts as empty, because line breaks are removed from
    // values.
    EXPECT_EQ(SendSms(adHocSms(QStringLiteral("9031112233"), QStringLiteral("\r\n"), 0)), -2);
}

TEST(InvoiceAnswer, DigitsAfterLeadingSpacesAndNothingElse)
{
    struct Row {
        QString answer;
        QString number; // empty: unreadable
    };
    // This token has 39 digits, beyond any 64-bit integer, so the answer is returned as digit text
    // rather than parsed into a number.
    const QString token = QStringLiteral("340282366920938463463374607431768211455");
    // Leading spaces are allowed, but not tabs. One leading '+' is allowed, and leading zeros are
    // dropped. A value of zero is unreadable. Anything after the digits, even CRLF or a space,
    // makes the answer unreadable. Up to 64 digits are accepted; 65 are rejected.
    const std::vector<Row> table = {
        {QStringLiteral("57"), QStringLiteral("57")},
        {QStringLiteral(" 57"), QStringLiteral("57")},
        {QStringLiteral("   1"), QStringLiteral("1")},
        {QStringLiteral("+57"), QStringLiteral("57")},
        {QStringLiteral("0057"), QStringLiteral("57")},
        {QStringLiteral("57\r\n"), QString()},
        {QStringLiteral("57 "), QString()},
        {QStringLiteral("\t57"), QString()},
        {QStringLiteral("0"), QString()},
        {QStringLiteral("000"), QString()},
        {QStringLiteral("-5"), QString()},
        {QStringLiteral("+"), QString()},
        {QStringLiteral("5 7"), QString()},
        {QStringLiteral("57a"), QString()},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral(" "), QString()},
        {QString(), QString()},
        // Numbers no integer holds: the reference service's invoice tokens of 128 random bits.
        {QStringLiteral("99999999999"), QStringLiteral("99999999999")},
        {token, token},
        {QString(64, u'9'), QString(64, u'9')},
        {QString(65, u'9'), QString()},
    };
    // The answer is quoted in the failure message so that leading and trailing spaces show.
    for (const Row& row : table)
        EXPECT_EQ(parseInvoiceAnswer(row.answer), row.number) << '"' << row.answer.toStdString() << '"';
}

}  // namespace
}  // namespace datelark
