/*
 * Tests mailtoUrl, which builds a mailto URL from an address, a subject and a body. The URL must
 * be pure ASCII: the texts are percent-encoded as UTF-8, blanks become %20, and characters that
 * could end or split a field are encoded. QUrl and QUrlQuery must decode the fields back to the
 * given texts. The address is trimmed, and empty fields are left out along with their separator.
 */
#include "platform/mailto.h"
#include "test_support.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace datelark {
namespace {

TEST(MailtoTest, SubjectAndBodyArePercentEncodedAndDecodeToTheTextsGiven)
{
    const QString subject = QStringLiteral("Запрос службе поддержки :: Datelark Control Center :: 3.2016.1201.3 :: 12345-67890");
    const QString body = QStringLiteral("День добрый!");
    const QString url = mailtoUrl(QStringLiteral("support@lumaris.example"), subject, body);

    // The field names are written capitalized as Subject and Body.
    EXPECT_TRUE(url.startsWith(QStringLiteral("mailto:support@lumaris.example?Subject=%D0%97")));
    EXPECT_TRUE(url.contains(QStringLiteral("%20%3A%3A%20Datelark%20Control%20Center")));
    EXPECT_TRUE(url.contains(QStringLiteral("&Body=%D0%94")));
    for (const QChar c : url)
        EXPECT_LT(c.unicode(), 128) << url.toStdString();
    EXPECT_FALSE(url.contains(u' '));

    const QUrl parsed(url);
    ASSERT_TRUE(parsed.isValid());
    EXPECT_EQ(parsed.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(parsed.path(), QStringLiteral("support@lumaris.example"));
    const QUrlQuery query(parsed);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), body);
}

TEST(MailtoTest, CharactersThatWouldEndAFieldAreEncoded)
{
    const QString url = mailtoUrl(QStringLiteral(" a@b.example "), QStringLiteral("x&Body=y?#%+"), QStringLiteral("1\n2"));
    // &, =, ?, # and % are encoded, since unencoded they would end or start a field. + is encoded
    // too, so that decoders reading + as a blank keep it.
    EXPECT_EQ(url, QStringLiteral("mailto:a@b.example?Subject=x%26Body%3Dy%3F%23%25%2B&Body=1%0A2"));
    // An empty subject is omitted entirely, so the query starts with Body.
    EXPECT_EQ(mailtoUrl(QStringLiteral("a@b.example"), {}, QStringLiteral("hi")), QStringLiteral("mailto:a@b.example?Body=hi"));
    // With both fields empty, no ? is appended.
    EXPECT_EQ(mailtoUrl(QStringLiteral("a@b.example"), {}, {}), QStringLiteral("mailto:a@b.example"));
}

}  // namespace
}  // namespace datelark
