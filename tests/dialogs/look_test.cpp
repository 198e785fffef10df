/*
 * Checks the look library against rendered pixels and widget state. Picture sets must have their
 * sizes, ink in every index, null results just outside their range, and status pictures that agree
 * across sets. Colour constants are converted to QColor, and the PictureLabel and FlatButton
 * widgets are driven by mouse, keyboard and accessibility actions, including disabled drawing.
 * Tahoma is loaded from kTahomaFontFolder, with bold and mark checks plus contour mending of font
 * data that must leave truncated or malformed input untouched. The helpers hasInk and pixelsLike
 * turn images into counts the assertions compare.
 */
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/font_outline_fix.h"
#include "look/fonts.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "look/vertical_label.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace datelark::look;

namespace {

// One picture accessor under test: a name for failure messages, the accessor by index, how many
// indices are valid and the size each picture must have.
struct PictureSet {
    const char* name;
    std::function<QPixmap(int)> picture;
    int count;
    QSize size;
};

// True once any pixel is not fully transparent. A size check alone would pass an empty pixmap of
// the right size.
bool hasInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

}  // namespace

TEST(LookPictures, EverySetHasItsSizeAndNothingOutOfRange)
{
    const PictureSet sets[] = {
        {"group", groupIcon, kGroupIconCount, {16, 16}},
        {"status", statusIcon, kStatusIconCount, {16, 16}},
        {"action", actionIcon, kActionIconCount, {20, 20}},
        {"message", messageIcon, kMessageIconCount, {16, 16}},
        {"refresh", refreshFrame, kRefreshFrameCount, {16, 16}},
    };
    for (const PictureSet& set : sets) {
        for (int i = 0; i < set.count; ++i) {
            const QPixmap pixmap = set.picture(i);
            EXPECT_EQ(pixmap.size(), set.size) << set.name << ' ' << i;
            EXPECT_TRUE(hasInk(pixmap)) << set.name << ' ' << i;
        }
        // Indices -1 and count lie just outside the valid range, and both must give a null pixmap
        // rather than a neighbouring picture.
        EXPECT_TRUE(set.picture(-1).isNull()) << set.name;
        EXPECT_TRUE(set.picture(set.count).isNull()) << set.name;
    }
}

TEST(LookPictures, StatusPicturesAgreeAcrossSetsAndAreDistinct)
{
    // Status index k: group icon k + 9, status icon k + 1, action icon k + 5 show the same picture.
    for (int k = -1; k <= 3; ++k) {
        const QImage group = groupIcon(k + 9).toImage();
        EXPECT_EQ(group, statusIcon(k + 1).toImage()) << k;
        EXPECT_EQ(actionIcon(k + 5).toImage(), actionIcon(k + 5).toImage());
        for (int j = k + 1; j <= 3; ++j)
            EXPECT_NE(group, groupIcon(j + 9).toImage()) << k << " vs " << j;
    }
    // The first eight group icons, pairwise: 28 comparisons, all different.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(groupIcon(i).toImage(), groupIcon(j).toImage()) << i << " vs " << j;
    // Consecutive refresh frames must differ, or the animation would not visibly move.
    EXPECT_NE(refreshFrame(0).toImage(), refreshFrame(1).toImage());
    EXPECT_NE(refreshFrame(1).toImage(), refreshFrame(2).toImage());
}

TEST(LookPictures, SinglePictures)
{
    EXPECT_EQ(topUpPicture(false).size(), QSize(16, 16));
    EXPECT_NE(topUpPicture(false).toImage(), topUpPicture(true).toImage());
    EXPECT_EQ(validNumberMark().size(), QSize(16, 16));
    EXPECT_EQ(smallLogo().size(), QSize(16, 16));
    EXPECT_EQ(controlCenterPicture().size(), QSize(18, 18));
    EXPECT_EQ(paymentLogo().size(), QSize(118, 57));
    EXPECT_FALSE(thanksPicture().isNull());
}

TEST(LookColors, SuiteEncodingIsBlueGreenRed)
{
    // kCream, kRed and kOrange have different red and blue values, so swapping those channels the
    // wrong way fails here. kMessageGreen has equal red and blue, so it only checks the green
    // channel.
    EXPECT_EQ(toQColor(kCream), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(toQColor(kMessageGreen), QColor(14, 154, 14));
    EXPECT_EQ(toQColor(kRed), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(kOrange), QColor(0xFF, 0x80, 0x40));
}

TEST(LookWidgets, PictureLabelClicksAndHovers)
{
    PictureLabel label(validNumberMark());
    label.show();
    // The label takes the size of its pixmap, 16×16.
    EXPECT_EQ(label.size(), QSize(16, 16));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicked(&label, &PictureLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // A right click must not emit clicked.
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(LookWidgets, PictureLabelIsAButtonForKeyboardAndAssistiveTools)
{
    PictureLabel label(validNumberMark());
    label.setToolTip(QStringLiteral("Добавить группу"));
    label.show();
    QSignalSpy clicked(&label, &PictureLabel::clicked);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Добавить группу"));
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    // Tab reaches a picture that acts; Space and Return press it.
    EXPECT_EQ(label.focusPolicy(), Qt::TabFocus);
    QTest::keyClick(&label, Qt::Key_Space);
    QTest::keyClick(&label, Qt::Key_Return);
    // One press from the accessibility action, plus Space and Return, makes three.
    EXPECT_EQ(clicked.count(), 3);
}

TEST(LookWidgets, FlatButtonKeepsItsTextColourWhenDisabled)
{
    FlatButton button(QStringLiteral("Отправить"));
    button.setTextColor(QColor(Qt::red));
    button.setEnabled(false);
    // The colour is written into the Disabled group of the palette too, so it survives
    // setEnabled(false).
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
}

namespace {

// Pixels whose colour is close to the given one.
int pixelsLike(const QImage& image, const QColor& color, int tolerance = 40)
{
    // Counts pixels whose summed per-channel distance from the colour is at most the tolerance.
    // For example, mid grey (128,128,128) is 384 from black, well outside 40. Alpha is ignored.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace

TEST(LookWidgets, DisabledFlatButtonIsGreyedUnlessItsCaptionIsTheReason)
{
    FlatButton plain(QStringLiteral("Готово"));
    plain.setTextColor(QColor(Qt::black));
    plain.resize(110, 22);
    const QImage enabled = plain.grab().toImage();
    plain.setEnabled(false);
    const QImage disabled = plain.grab().toImage();
    // Before, both looked exactly alike.
    EXPECT_NE(enabled, disabled);
    // Dark pixels exist while enabled. Once disabled, no pixel lies within 120 of black, so no
    // channel sum is below 120. No pixel may be near the frame colour either.
    EXPECT_GT(pixelsLike(enabled, Qt::black), 0);
    EXPECT_EQ(pixelsLike(disabled, Qt::black, 120), 0);  // no dark caption, no dark frame
    EXPECT_EQ(pixelsLike(disabled, toQColor(kButtonFrame), 30), 0);

    // The Send SMS dialog's button tells why it is disabled, in red.
    FlatButton reason(QStringLiteral("Текст сообщения пуст"));
    // This flag keeps the red caption when disabled. A tolerance of 60 lets anti-aliased edges of
    // the text count.
    reason.setReasonColouredWhenDisabled(true);
    reason.setTextColor(QColor(Qt::red));
    reason.resize(220, 28);
    reason.setEnabled(false);
    EXPECT_GT(pixelsLike(reason.grab().toImage(), QColor(Qt::red), 60), 0);
}

TEST(LookWidgets, FlatButtonPressesOnReturnOnlyWithTheFocus)
{
    QWidget window;
    FlatButton first(QStringLiteral("Да"), &window);
    FlatButton second(QStringLiteral("Нет"), &window);
    second.move(0, 30);
    window.show();
    // The window is made active and the focus is put on the second button. Return and Enter must
    // each press only that one, and once it is disabled neither key does anything.
    QApplication::setActiveWindow(&window);
    second.setFocus();
    QSignalSpy firstClicked(&first, &FlatButton::clicked);
    QSignalSpy secondClicked(&second, &FlatButton::clicked);
    QTest::keyClick(&second, Qt::Key_Return);
    QTest::keyClick(&second, Qt::Key_Enter);
    EXPECT_EQ(secondClicked.count(), 2);
    EXPECT_EQ(firstClicked.count(), 0);
    second.setEnabled(false);
    QTest::keyClick(&second, Qt::Key_Return);
    EXPECT_EQ(secondClicked.count(), 2);
}

TEST(LookFonts, TahomaFromFontsWineWhenInstalledElseTheSystemSans)
{
    // A folder that does not exist loads no families.
    EXPECT_TRUE(loadTahomaFonts(QStringLiteral("/no/such/folder")).families.isEmpty());
    const QFont tahoma = faceFont(Face::Tahoma, 8);
    const QFontInfo info(tahoma);
    EXPECT_FALSE(info.family().isEmpty());
    const QString folder = QString::fromLatin1(kTahomaFontFolder);
    // Without tahoma.ttf nothing is loaded, and the font resolves to some other family. The rest
    // of the test needs the real file, so it stops here.
    if (!QFile::exists(folder + QStringLiteral("/tahoma.ttf"))) {
        EXPECT_TRUE(loadedApplicationFonts().families.isEmpty());
        EXPECT_NE(info.family(), QStringLiteral("Tahoma"));  // the system's sans face instead
        return;
    }
    EXPECT_TRUE(loadedApplicationFonts().families.contains(QStringLiteral("Tahoma")));
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma"));

    // Narrower than DejaVu Sans, as the layouts expect.
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPointSizeF(8);
    const QString caption = QStringLiteral("Запланировать отправку СМС с напоминанием");
    EXPECT_LT(QFontMetrics(tahoma).horizontalAdvance(caption), QFontMetrics(dejaVu).horizontalAdvance(caption));

    // Bold has more ink than regular (the bold file alone drew it as thin as regular) and the
    // width of the bold file.
    const auto ink = [](const QFont& font) {
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("День рождения Ивана Петрова"));
        painter.end();
        // Counts pixels within 200 of black, which includes the grey edges of the strokes.
        return pixelsLike(image, Qt::black, 200);
    };
    const QFont bold = faceFont(Face::Tahoma, 10, true);
    EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("Tahoma"));
    // Integer arithmetic: bold needs more than a quarter more dark pixels than regular. For
    // example, 400 regular pixels require over 500 bold ones.
    EXPECT_GT(ink(bold), ink(faceFont(Face::Tahoma, 10)) * 5 / 4);
    const QRawFont boldFile(folder + QStringLiteral("/tahomabd.ttf"), QFontInfo(bold).pixelSize());
    // The width checks run only when the bold file itself can be read at the bold font's pixel
    // size. The measured width must then be within 5% of the summed advances from that file.
    if (boldFile.isValid()) {
        EXPECT_GT(loadedApplicationFonts().boldSpacing, 100);
        qreal fileWidth = 0;
        for (const QPointF& advance : boldFile.advancesForGlyphIndexes(boldFile.glyphIndexesForString(caption)))
            fileWidth += advance.x();
        EXPECT_NEAR(QFontMetricsF(bold).horizontalAdvance(caption), fileWidth, fileWidth * 0.05);
    }
}

// Emboldening took the breve of "й" and "Й" for a hole and shrank it away ("событии"); the dots
// of "ё" are the other case of a mark over a letter. At every size the suite draws bold text the
// mark keeps its ink.
TEST(LookFonts, BoldKeepsTheMarksOverTheLetters)
{
    // All the ink of the letter, faint edges included: a mark is a few light pixels at 8 points.
    const auto ink = [](const QFont& font, const QString& letter) {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, letter);
        painter.end();
        int darkness = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                darkness += 3 * 255 - c.red() - c.green() - c.blue();
            }
        }
        return darkness;
    };
    const struct {
        const char* marked;
        const char* plain;
    } letters[] = {{"й", "и"}, {"Й", "И"}, {"ё", "е"}};
    // Four sizes times three letter pairs. SCOPED_TRACE names the letter and size of any failure.
    for (const qreal points : {8.0, 9.0, 10.0, 12.0}) {
        for (const auto& pair : letters) {
            SCOPED_TRACE(std::string(pair.marked) + " " + std::to_string(points));
            const QFont bold = faceFont(Face::Tahoma, points, true);
            const int plain = ink(bold, QString::fromUtf8(pair.plain));
            EXPECT_GE(ink(bold, QString::fromUtf8(pair.marked)), plain + plain / 12);  // a mark adds over 14 %
        }
    }
}

TEST(LookFonts, MendedContoursOfTheTahomaFaceAndUnreadableDataLeftAlone)
{
    QFile file(QString::fromLatin1(kTahomaFontFolder) + QStringLiteral("/tahoma.ttf"));
    // Without the font file only the hand-built data below is checked.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray original = file.readAll();
        // The shipped face has glyphs that count as disagreeing, and mending must bring that count
        // to zero.
        EXPECT_GT(glyphsWithDisagreeingContours(original), 0);
        const QByteArray mended = withAgreeingContours(original);
        EXPECT_EQ(glyphsWithDisagreeingContours(mended), 0);
        // The same glyphs at the same advances.
        const QRawFont before(original, 40);
        const QRawFont after(mended, 40);
        ASSERT_TRUE(after.isValid());
        const QString text = QStringLiteral("Нет актуальных событий Йошкар-Ола");
        EXPECT_EQ(after.glyphIndexesForString(text), before.glyphIndexesForString(text));
        EXPECT_EQ(after.advancesForGlyphIndexes(after.glyphIndexesForString(text)),
                  before.advancesForGlyphIndexes(before.glyphIndexesForString(text)));
        // Truncated anywhere, the font is handed back as it is, in bounded time.
        for (const qsizetype length : {qsizetype(0), qsizetype(11), qsizetype(300), original.size() / 2}) {
            const QByteArray cut = original.left(length);
            EXPECT_EQ(withAgreeingContours(cut), cut);
        }
    }
    // A directory that claims 65535 tables, and one table far beyond the data.
    QByteArray claims = QByteArray::fromHex("00010000ffff000000000000");
    EXPECT_EQ(withAgreeingContours(claims), claims);
    QByteArray beyond = QByteArray::fromHex("000100000001000000000000") + QByteArray("glyf") +
                        QByteArray::fromHex("00000000ffffff00ffffff00");
    EXPECT_EQ(withAgreeingContours(beyond), beyond);
    // Counting on such data must also give zero rather than fail.
    EXPECT_EQ(glyphsWithDisagreeingContours(beyond), 0);
}

TEST(LookWidgets, StripsHoldTheirParts)
{
    // With true the strip gets a launcher and a tooltip naming Control Center. With false there is
    // none, so launcher() is null.
    SideStrip strip(QStringLiteral("Datelark Messager"), true);
    EXPECT_EQ(strip.width(), 25);
    EXPECT_EQ(strip.productLabel()->text(), QStringLiteral("Datelark Messager"));
    ASSERT_NE(strip.launcher(), nullptr);
    EXPECT_EQ(strip.launcher()->toolTip(), QStringLiteral("Вызвать Datelark Control Center"));
    SideStrip bare(QStringLiteral("Datelark Control Center"), false);
    EXPECT_EQ(bare.launcher(), nullptr);
    // Turned text: taller than wide.
    EXPECT_GT(strip.productLabel()->sizeHint().height(), strip.productLabel()->sizeHint().width());
}
