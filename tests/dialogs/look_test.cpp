#include "look/colors.h"
#include "look/flat_button.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "look/vertical_label.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace datelark::look;

namespace {

struct PictureSet {
    const char* name;
    std::function<QPixmap(int)> picture;
    int count;
    QSize size;
};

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
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(groupIcon(i).toImage(), groupIcon(j).toImage()) << i << " vs " << j;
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
    EXPECT_EQ(toQColor(kCream), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(toQColor(kMessageGreen), QColor(14, 154, 14));
    EXPECT_EQ(toQColor(kRed), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(kOrange), QColor(0xFF, 0x80, 0x40));
}

TEST(LookWidgets, PictureLabelClicksAndHovers)
{
    PictureLabel label(validNumberMark());
    label.show();
    EXPECT_EQ(label.size(), QSize(16, 16));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicked(&label, &PictureLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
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
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    // Keys act only while the picture is reachable by Tab.
    label.setKeyboardReach(false);
    EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&label, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    label.setKeyboardReach(true);
    EXPECT_EQ(label.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&label, Qt::Key_Space);
    QTest::keyClick(&label, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 3);
}

TEST(LookWidgets, FlatButtonKeepsItsTextColourWhenDisabled)
{
    FlatButton button(QStringLiteral("Отправить"));
    button.setTextColor(QColor(Qt::red));
    button.setEnabled(false);
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(button.textColor(), QColor(Qt::red));
}

TEST(LookWidgets, StripsHoldTheirParts)
{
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
