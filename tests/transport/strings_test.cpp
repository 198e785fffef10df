// The length-prefixed strings of the transport library's call contract, and the Qt-free
// Windows-1251 code the library encodes with.
#include "platform/bstr.h"
#include "platform/bstr_qstring.h"
#include "platform/text_file.h"
#include "platform/windows1251.h"

#include <cstring>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// The byte count sits in the four bytes just before the pointer. Six UTF-16 units make 12 bytes,
// while bstrLength reports 6 characters, and a zero unit follows the text.
TEST(BStr, LayoutLikeAnOleString)
{
    const OwnedBStr text(std::u16string_view(u"Привет"));
    ASSERT_NE(text.get(), nullptr);
    std::uint32_t byteCount = 0;
    std::memcpy(&byteCount, reinterpret_cast<const char*>(text.get()) - 4, 4);
    EXPECT_EQ(byteCount, 12u);
    EXPECT_EQ(bstrLength(text.get()), 6u);
    EXPECT_EQ(text.get()[6], u'\0');
    EXPECT_EQ(text.view(), u"Привет");
}

// A null string reads as empty, and freeing null is allowed. A constructed empty string is still a
// real allocation, with length 0 and a terminator.
TEST(BStr, NullIsTheEmptyStringAndEmptyIsValid)
{
    EXPECT_EQ(bstrLength(nullptr), 0u);
    EXPECT_TRUE(bstrView(nullptr).empty());
    freeBStr(nullptr);

    const OwnedBStr empty(std::u16string_view{});
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(bstrLength(empty.get()), 0u);
    EXPECT_EQ(empty.get()[0], u'\0');
}

// The length comes from the prefix and not from a terminator, so the zero inside a\0b survives,
// and so does the emoji's surrogate pair.
TEST(BStr, EmbeddedZeroAndNonBmpSurvive)
{
    const std::u16string original = std::u16string(u"a\0b", 3) + u"\U0001F600";
    const OwnedBStr text(original);
    EXPECT_EQ(text.view(), original);
}

// Moving leaves the source null. release() hands the raw string to the caller, who must free it.
// out() gives a callee a slot to fill, which the owner then frees.
TEST(BStr, OwnershipMovesAndReleases)
{
    OwnedBStr first(std::u16string_view(u"x"));
    OwnedBStr second(std::move(first));
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.view(), u"x");
    BStr raw = second.release();
    EXPECT_EQ(second.get(), nullptr);
    freeBStr(raw);

    OwnedBStr out;
    *out.out() = allocBStr(u"filled by a callee");
    EXPECT_EQ(out.view(), u"filled by a callee");
}

// A null QString, plain text and text with an emoji all come back unchanged, and a null BStr gives
// an empty QString.
TEST(BStr, QStringRoundTrip)
{
    for (const QString& text : {QString(), QStringLiteral("CS2:7"), QStringLiteral("Доставлено \U0001F600")}) {
        const OwnedBStr converted = toBStr(text);
        EXPECT_EQ(fromBStr(converted.get()), text);
    }
    EXPECT_EQ(fromBStr(nullptr), QString());
}

// Decoding all 256 byte values must match decodeWindows1251 character by character. Encoding a
// mixed text must match encodeWindows1251, and decoding that text back turns the Chinese character
// into ?.
TEST(Windows1251, QtFreeCodeAgreesWithTheFileCode)
{
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.append(char(b));
    const std::u16string decoded =
        decodeWindows1251Bytes(std::string_view(allBytes.constData(), std::size_t(allBytes.size())));
    EXPECT_EQ(QString::fromStdU16String(decoded), decodeWindows1251(allBytes));

    const QString text = QStringLiteral("Ёлка, ёж, №5 — «тест» €\u4E2D");
    const std::string encoded = encodeWindows1251Bytes(text.toStdU16String());
    EXPECT_EQ(QByteArray::fromStdString(encoded), encodeWindows1251(text));
    EXPECT_EQ(QString::fromStdU16String(decodeWindows1251Bytes(encoded)),
        QStringLiteral("Ёлка, ёж, №5 — «тест» €?"));  // no Chinese in the code page
}

// 0xFF, 0xA8 and 0xC0 are asserted as the positions of я, Ё and А in the code page.
TEST(Windows1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(encodeWindows1251Bytes(u"a\u4E2Db"), "a?b");
    EXPECT_EQ(encodeWindows1251Bytes(u"\uFFFD"), "?");
    EXPECT_EQ(windows1251Byte(u'я'), 0xFF);
    EXPECT_EQ(windows1251Byte(u'Ё'), 0xA8);
    EXPECT_EQ(windows1251Char(0xC0), u'А');
}

}  // namespace
}  // namespace datelark
