/*
 * Exercises the message box in three layers: parsing of its colour-prefixed markup and the size
 * estimate drawn from it, the layout that TMsgBoxForm::Prepare builds from that markup, and the
 * modal path through MMessageBox. On the modal path, whenModalOpens hands each opening box to a
 * callback that presses its buttons or keys, so that the blocking call can return. The fixture
 * clears MessageBoxSeam and sets ApplicationInfo before every test and resets both afterwards, so
 * answerers, recorded calls and titles never leak from one test into the next. Many tests go
 * through TMsgBoxForm::shared(), the form MMessageBox opens for a call that is not nested, so they
 * also check that nothing from an earlier call survives into the next one.
 */
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "dialogs/message_markup.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/strips.h"
#include "modal_driver.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace datelark;
using datelark::test::whenModalOpens;

namespace {

// Fixture for the tests that build or open a real form; the pure markup tests below use plain TEST
// instead.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset on both sides of each test, so that an answerer installed by one test never
        // answers the boxes of another.
        MessageBoxSeam::reset();
        // The caption and footer tests compare against exactly this title and version.
        ApplicationInfo::set(QStringLiteral("Datelark 3.2016.1201.3"), QStringLiteral("3.2016.1201.3"));
    }
    void TearDown() override
    {
        MessageBoxSeam::reset();
        ApplicationInfo::reset();
    }

    // Looks the button up by its object name; findChild returns nullptr when no child has that
    // name, so a renamed button makes the calling test crash instead of fail.
    QPushButton* button(QWidget* box, const char* name) { return box->findChild<QPushButton*>(QLatin1String(name)); }
};

// Paragraph colour is read from the label's palette, because that is where Prepare puts it rather
// than in rich text.
QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

TEST(MessageMarkup, ColourIntegers)
{
    // A "$" prefix reads hexadecimal and a plain number reads decimal. Negative decimals come back
    // as their 32-bit two's complement: 2^32 − 16777201 = 0xFF00000F. Decimals above 2147483647
    // and hex wider than 32 bits fail, as does a trailing space, while a leading space is
    // accepted.
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    } const cases[] = {
        {"0", true, 0},
        {"$0", true, 0},
        {"255", true, 255},
        {"$000E9A0E", true, 0x000E9A0E},
        {"$ff", true, 0xFF},
        {" 255", true, 255},
        {"-16777201", true, 0xFF00000F},  // a system colour
        {"2147483647", true, 0x7FFFFFFF},
        {"2147483648", false, 0},
        {"$1FFFFFFFF", false, 0},
        {"255 ", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"red", false, 0},
        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        // The value is only compared on success, so whatever the parser leaves in it after a
        // failure is deliberately not asserted.
        std::uint32_t value = 12345;
        EXPECT_EQ(parseMarkupInteger(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(MessageMarkup, LinesAndDisplayCount)
{
    // Lines may end in "\r\n", "\r" or "\n", and a final line break adds no empty paragraph, which
    // leaves three paragraphs. Only the first "=" splits colour from text, so "255=b=c" keeps
    // "b=c", and "$0=" gives an empty text in colour 0.
    const MessageMarkup m = parseMessageMarkup(QStringLiteral("0=a\r\n255=b=c\r$0=\n"));
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.paragraphs.size(), 3);
    EXPECT_EQ(m.paragraphs[1].text, QStringLiteral("b=c"));
    EXPECT_EQ(m.paragraphs[1].color, 255u);
    EXPECT_EQ(m.paragraphs[2].text, QString());

    struct Case {
        int length;
        int lines;
    } const counts[] = {{0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}};
    for (const Case& c : counts)
        EXPECT_EQ(displayLineCount({{0, QString(c.length, QLatin1Char('x'))}}), c.lines) << c.length;
    // Each estimated line adds 15 pixels to a base of 83: 83 + 3 × 15 = 128.
    EXPECT_EQ(messageBoxHeight(0), 83);
    EXPECT_EQ(messageBoxHeight(3), 128);
}

TEST(MessageMarkup, UnreadableLines)
{
    // The bad inputs are a line with no "=", an empty line between two good ones, a colour that is
    // not a number, a lone line break, and a colourless line after a good one.
    const char* const bad[] = {"Просто текст", "0=a\n\n0=b", "слово=текст", "\n", "0=a\nтекст без цвета"};
    for (const char* text : bad) {
        const MessageMarkup m = parseMessageMarkup(QString::fromUtf8(text));
        EXPECT_FALSE(m.ok) << text;
        // A failure keeps no partial result: paragraphs already read before the bad line are
        // dropped too.
        EXPECT_TRUE(m.paragraphs.isEmpty()) << text;
        EXPECT_GE(m.errorLine, 0) << text;
    }
    // Empty markup is valid and simply has no paragraphs.
    EXPECT_TRUE(parseMessageMarkup(QString()).ok);
}

TEST_F(MessageBoxTest, ParagraphsInColourAndOrder)
{
    TMsgBoxForm box;
    // In the first and last lines, "$0" and "0" are both black, and the last text keeps its inner
    // "=" signs.
    ASSERT_TRUE(box.Prepare(0, 0,
                            QStringLiteral("$0=Отправка сообщений выполнена:\n$000E9A0E=Произвести обновление?\n"
                                           "255=Список событий пуст\n0=a=b=c")));
    const QList<QLabel*> labels = box.paragraphLabels();
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Отправка сообщений выполнена:"));
    EXPECT_EQ(textColor(labels[0]), QColor(Qt::black));
    // 0x000E9A0E splits into bytes 0x0E, 0x9A and 0x0E, which are 14, 154 and 14. The next line
    // shows that the lowest byte is red, since 255 gives pure red.
    EXPECT_EQ(textColor(labels[1]), QColor(14, 154, 14));
    EXPECT_EQ(textColor(labels[2]), QColor(255, 0, 0));
    EXPECT_EQ(labels[3]->text(), QStringLiteral("a=b=c"));
    // Labels are stacked in markup order, and each starts at or below the bottom of the one before
    // it, so no paragraph overlaps another.
    for (int i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i]->y(), labels[i - 1]->y() + labels[i - 1]->height()) << i;
    EXPECT_TRUE(labels[0]->wordWrap());
    // Each paragraph wraps inside a fixed 238-pixel column, independent of its text length.
    EXPECT_EQ(labels[0]->width(), 238);
}

TEST_F(MessageBoxTest, HeightFollowsTheCharacterEstimate)
{
    struct Case {
        QString text;
        int height;
    } const cases[] = {
        {QString(), 83},
        {QStringLiteral("0="), 83},
        {QStringLiteral("0=") + QString(30, QChar(u'ж')), 98},
        {QStringLiteral("0=") + QString(31, QChar(u'ж')), 113},
        {QStringLiteral("0=Да\n255=Нет"), 113},
    };
    // Heights follow messageBoxHeight(displayLineCount(...)). The bare "0=" counts as no line, 30
    // characters count as one line (98), and 31 characters count as two (113). Two short
    // paragraphs also give two lines (113), while the width stays 272 in every case.
    for (const Case& c : cases) {
        TMsgBoxForm box;
        ASSERT_TRUE(box.Prepare(1, 1, c.text));
        EXPECT_EQ(box.height(), c.height) << c.text.toStdString();
        EXPECT_EQ(box.width(), 272);
    }
}

TEST_F(MessageBoxTest, ManyShortParagraphsAreNotCutOff)
{
    QStringList lines;
    // Twelve one-line paragraphs give an estimate of 83 + 12 × 15 = 263 pixels, which the real
    // layout must not exceed.
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("0=строка %1").arg(i);
    TMsgBoxForm box;
    ASSERT_TRUE(box.Prepare(0, 0, lines.join(QLatin1Char('\n'))));
    box.show();
    const QLabel* last = box.paragraphLabels().last();
    // The bottom of the last label, mapped into the form, must not reach the top of RzGroupBox1,
    // or that paragraph would be hidden behind the footer.
    const QPoint bottom = last->mapTo(&box, QPoint(0, last->height()));
    EXPECT_LE(bottom.y(), box.RzGroupBox1->y());
    EXPECT_GE(box.frameGeometry().height(), messageBoxHeight(12));
}

TEST_F(MessageBoxTest, FooterAndCaption)
{
    TMsgBoxForm box;
    ASSERT_TRUE(box.Prepare(0, 0, QStringLiteral("0=x")));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Datelark 3.2016.1201.3"));
    EXPECT_EQ(box.RzLabel1->text(), QStringLiteral(" Datelark 3.2016.1201.3 v.3.2016.1201.3 "));
    // The footer style takes effect through the next Prepare, which is why the markup is prepared
    // again before the caption is read. The title-only caption keeps its leading space but drops
    // the version and the trailing space.
    box.setFooterStyle(TMsgBoxForm::Footer::TitleOnly);
    ASSERT_TRUE(box.Prepare(0, 0, QStringLiteral("0=x")));
    EXPECT_EQ(box.RzLabel1->text(), QStringLiteral(" Datelark 3.2016.1201.3"));
}

TEST_F(MessageBoxTest, ButtonSets)
{
    struct Case {
        int BT;
        const char* first;
        const char* second;  // nullptr: hidden
    } const cases[] = {
        {0, "Закрыть", nullptr}, {1, "Да", "Нет"},           {2, "Закрыть", nullptr},
        {3, "Переместить", "Копировать"}, {4, "Далее", "Отмена"}, {-7, "Закрыть", nullptr},
    };
    // One form serves every case, so each Prepare must also show again or hide the second button
    // that the previous case left behind.
    TMsgBoxForm box;
    for (const Case& c : cases) {
        // Codes without a button set of their own, such as −7, fall back to a lone "Закрыть", the
        // same as 0 and 2.
        ASSERT_TRUE(box.Prepare(1, c.BT, QStringLiteral("0=?")));
        EXPECT_EQ(box.RzButton1->text(), QString::fromUtf8(c.first)) << c.BT;
        EXPECT_EQ(box.RzButton2->isVisibleTo(&box), c.second != nullptr) << c.BT;
        if (c.second)
            EXPECT_EQ(box.RzButton2->text(), QString::fromUtf8(c.second)) << c.BT;
        // The first button is always the bold one, whichever pair of labels it shows.
        EXPECT_TRUE(box.RzButton1->font().bold());
        EXPECT_FALSE(box.RzButton2->font().bold());
    }
}

TEST_F(MessageBoxTest, RealButtonsAnswer)
{
    struct Case {
        int BT;
        const char* press;
        int result;
    } const cases[] = {{1, "RzButton1", 0}, {1, "RzButton2", 1}, {2, "RzButton1", 0}, {4, "RzButton2", 1}};
    for (const Case& c : cases) {
        bool seenOpen = false;
        // The callback runs while MMessageBox is blocked in the modal loop; clicking a button is
        // what lets that call return.
        whenModalOpens([&](QWidget* modal) {
            seenOpen = true;
            EXPECT_EQ(modal, &TMsgBoxForm::shared());
            button(modal, c.press)->click();
        });
        EXPECT_EQ(MMessageBox(1, c.BT, QStringLiteral("0=Отправить SMS?")), c.result) << c.BT << c.press;
        EXPECT_TRUE(seenOpen);
        // After the call the shared form still holds the answer in C and is hidden again.
        EXPECT_EQ(TMsgBoxForm::shared().C, c.result);
        EXPECT_FALSE(TMsgBoxForm::shared().isVisible());
    }
}

TEST_F(MessageBoxTest, KeysActOnTheFocusedButtonAndTheFirstHasTheFocusAtOpening)
{
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        int result;
    } const cases[] = {
        {"Return", {Qt::Key_Return}, 0},
        {"Space", {Qt::Key_Space}, 0},
        {"Tab, Return", {Qt::Key_Tab, Qt::Key_Return}, 1},  // before: "Да", whatever had the focus
        {"Tab, Enter", {Qt::Key_Tab, Qt::Key_Enter}, 1},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}, 1},
        {"Tab, Tab, Return", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, 0},
    };
    // Return, Enter and Space press the focused button, and Tab moves the focus. One Tab selects
    // the second button (answer 1), and two Tabs wrap back to the first (answer 0).
    for (const Case& c : cases) {
        // The shared form is reused, and an earlier case may have left the focus on the second
        // button. Checking the focus at each opening proves it is reset to the first.
        bool firstFocused = false;
        bool closedByKeys = false;
        whenModalOpens([&](QWidget* modal) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            firstFocused = QApplication::focusWidget() == button(modal, "RzButton1");
            for (const Qt::Key key : c.keys) {
                // Keys go to whichever widget has the focus, falling back to the box itself while
                // nothing has it yet.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
                QTest::keyClick(target, key);
            }
            closedByKeys = !modal->isVisible();
            // If the keys did not close the box, it is ended by a click so the blocking call
            // returns, and closedByKeys then fails the case.
            if (!closedByKeys)
                button(modal, "RzButton2")->click();
        });
        // Each box opens afresh with the focus on its first button, whatever the last one had.
        EXPECT_EQ(MMessageBox(1, 1, QStringLiteral("0=Отменить запланированное оповещение?")), c.result) << c.name;
        EXPECT_TRUE(firstFocused) << c.name;
        EXPECT_TRUE(closedByKeys) << c.name;
    }
}

TEST_F(MessageBoxTest, TheFocusedButtonIsVisiblyMarked)
{
    // The buttons are grabbed as images before and after one Tab; the images must differ, so the
    // focus change is visible and not only internal.
    QImage firstFocused, secondUnfocused, firstUnfocused, secondFocused;
    whenModalOpens([&](QWidget* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        firstFocused = button(modal, "RzButton1")->grab().toImage();
        secondUnfocused = button(modal, "RzButton2")->grab().toImage();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_Tab);
        firstUnfocused = button(modal, "RzButton1")->grab().toImage();
        secondFocused = button(modal, "RzButton2")->grab().toImage();
        button(modal, "RzButton2")->click();
    });
    MMessageBox(1, 1, QStringLiteral("0=Вопрос"));
    ASSERT_FALSE(firstFocused.isNull());
    EXPECT_NE(firstFocused, firstUnfocused);
    EXPECT_NE(secondFocused, secondUnfocused);
}

TEST_F(MessageBoxTest, OpenBoxHasTheEstimatedOuterHeight)
{
    int outer = 0;
    whenModalOpens([&](QWidget* modal) {
        outer = modal->frameGeometry().height();
        button(modal, "RzButton1")->click();
    });
    // Empty markup with BT 0 gives the smallest box. Its outer frame height must equal the
    // 83-pixel estimate, not 83 plus the window decoration.
    MMessageBox(0, 0, QString());
    EXPECT_EQ(outer, 83);
}

TEST_F(MessageBoxTest, EscapeAndCloseDoNotAnswer)
{
    bool stillOpen = false;
    whenModalOpens([&](QWidget* modal) {
        // Neither Escape nor closing the window answers a yes/no question. The box stays open
        // until one of its own buttons is pressed.
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
        stillOpen = modal->isVisible();
        button(modal, "RzButton2")->click();
    });
    EXPECT_EQ(MMessageBox(1, 1, QStringLiteral("0=Вопрос")), 1);
    EXPECT_TRUE(stillOpen);
}

// The window manager's close button, where one is drawn in spite of the frame asked for, answers
// a box that has only "Закрыть"; a question waits for its own buttons (above).
TEST_F(MessageBoxTest, FrameAsksForNoTitleBarButtonsAndCloseEndsANotice)
{
    int answered = -1;
    whenModalOpens([&](QWidget* modal) {
        // Only the title bar hint is requested together with CustomizeWindowHint, so that no
        // system menu, minimise, maximise, close or help buttons are asked for.
        const Qt::WindowFlags flags = modal->windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
        modal->close();
    });
    answered = MMessageBox(0, 0, QStringLiteral("0=События обработаны"));
    // Closing a notice that has only "Закрыть" counts as pressing it, so the answer is 0.
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(TMsgBoxForm::shared().isVisible());
}

// The footer's caption (title and version) stands above the buttons, not over them.
TEST_F(MessageBoxTest, FooterCaptionClearsTheButtons)
{
    // A longer title than the fixture's gives the caption a wider text to fit above the buttons.
    ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
    for (int BT : {0, 1}) {
        SCOPED_TRACE(BT);
        QRect caption;
        QRect first;
        int outer = 0;
        whenModalOpens([&](QWidget* modal) {
            auto* box = static_cast<TMsgBoxForm*>(modal);
            caption = QRect(box->RzLabel1->mapTo(box, QPoint(0, 0)), box->RzLabel1->size());
            first = QRect(box->RzButton1->mapTo(box, QPoint(0, 0)), box->RzButton1->size());
            outer = modal->frameGeometry().height();
            button(modal, "RzButton1")->click();
        });
        MMessageBox(0, BT, QStringLiteral("0=x"));
        // The caption's last pixel row must lie above the first button's top row, both for the
        // lone "Закрыть" and for the yes/no pair.
        EXPECT_LE(caption.bottom(), first.top() - 1) << caption.bottom() << " " << first.top();
        EXPECT_GE(outer, 83);
    }
}

// A long path wraps after its separators, not inside a folder's name; what is read stays the same.
TEST_F(MessageBoxTest, LongPathsWrapAtTheirSeparators)
{
    const QString path = QStringLiteral("/home/пользователь/Документы/Напоминания/Data/events.txt");
    TMsgBoxForm box;
    ASSERT_TRUE(box.Prepare(2, 0, QStringLiteral("255=Не удалось сохранить ") + path + QStringLiteral("\n0=Короткая строка")));
    const QList<QLabel*> labels = box.paragraphLabels();
    ASSERT_EQ(labels.size(), 2);
    QString shown = labels[0]->text();
    // A zero-width space (U+200B) follows each "/" so that the label can wrap there. Folder names
    // themselves get no break points.
    EXPECT_TRUE(shown.contains(QStringLiteral("/\u200BДокументы/\u200B")));
    // With the break points removed, the text must match the input exactly, so nothing else was
    // added or dropped.
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, QStringLiteral("Не удалось сохранить ") + path);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Короткая строка"));  // short words are left alone
}

TEST_F(MessageBoxTest, SecondCallShowsOnlyItsOwnParagraphs)
{
    TMsgBoxForm& box = TMsgBoxForm::shared();
    // The first box holds three paragraphs, which the second call must discard.
    whenModalOpens([&](QWidget* modal) { button(modal, "RzButton1")->click(); });
    MMessageBox(0, 0, QStringLiteral("0=первый\n255=второй\n0=третий"));
    QStringList seen;
    whenModalOpens([&](QWidget* modal) {
        // Only visible labels are collected, so a hidden leftover label would not fail this check
        // on its own; the size check after the call covers that case.
        for (const QLabel* label : box.paragraphLabels())
            if (label->isVisible())
                seen << label->text();
        button(modal, "RzButton1")->click();
    });
    MMessageBox(2, 0, QStringLiteral("255=единственный"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("единственный")});
    EXPECT_EQ(box.paragraphLabels().size(), 1);
}

TEST_F(MessageBoxTest, UnreadableMarkupShowsNothingAndKeepsTheBox)
{
    TMsgBoxForm& box = TMsgBoxForm::shared();
    ASSERT_TRUE(box.Prepare(0, 1, QStringLiteral("0=прежний")));
    const int height = box.height();
    bool opened = false;
    // The callback must never run here. Its returned guard is cleared before the test ends, so
    // that it does not act on a box opened later.
    auto guard = whenModalOpens([&](QWidget* modal) {
        opened = true;
        button(modal, "RzButton1")->click();
    });
    // The bad second line makes the call return kMessageBoxMarkupError without opening any box.
    EXPECT_EQ(MMessageBox(2, 0, QStringLiteral("0=хорошо\nплохая строка")), kMessageBoxMarkupError);
    // The short wait gives any queued opening a chance to happen before the test asserts that none
    // did.
    QTest::qWait(50);
    EXPECT_FALSE(opened);
    // The form still holds what the earlier Prepare built: the same paragraph, the same height,
    // and BT 1's "Нет" on the second button.
    ASSERT_EQ(box.paragraphLabels().size(), 1);
    EXPECT_EQ(box.paragraphLabels()[0]->text(), QStringLiteral("прежний"));
    EXPECT_EQ(box.height(), height);
    EXPECT_EQ(box.RzButton2->text(), QStringLiteral("Нет"));
    *guard = false;
}

TEST_F(MessageBoxTest, NestedCallGetsABoxOfItsOwn)
{
    TMsgBoxForm& shared = TMsgBoxForm::shared();
    int nestedResult = -5;
    QStringList sharedWhileNested;
    whenModalOpens([&](QWidget* outer) {
        // Registered from inside the outer box's callback, so it fires for the box that the nested
        // MMessageBox opens.
        whenModalOpens(
            [&](QWidget* inner) {
                // The nested call gets a form of its own, while the shared one stays on screen
                // with the outer text.
                EXPECT_NE(inner, &shared);
                for (const QLabel* label : shared.paragraphLabels())
                    sharedWhileNested << label->text();
                button(inner, "RzButton2")->click();
            },
            outer);
        nestedResult = MMessageBox(1, 1, QStringLiteral("0=вложенный"));
        button(outer, "RzButton1")->click();
    });
    EXPECT_EQ(MMessageBox(1, 1, QStringLiteral("0=внешний")), 0);
    EXPECT_EQ(nestedResult, 1);
    // The shared form still shows only the outer paragraph while the nested box is open, so the
    // nested call never touched it.
    EXPECT_EQ(sharedWhileNested, QStringList{QStringLiteral("внешний")});
}

TEST_F(MessageBoxTest, SeamAnswersAndRecords)
{
    int asked = 0;
    // With an answerer installed, MMessageBox returns its value in place of opening a box.
    MessageBoxSeam::setAnswerer([&](int T, int BT, const QString& Txt) {
        ++asked;
        return Txt.contains(QStringLiteral("SMS")) && T == 1 && BT == 1 ? 1 : 0;
    });
    EXPECT_EQ(MMessageBox(1, 1, QStringLiteral("0=Отправить SMS?")), 1);
    EXPECT_EQ(MMessageBox(0, 0, QStringLiteral("0=Готово")), 0);
    // Markup is checked before the answerer is asked, so this call gets kMessageBoxMarkupError and
    // the count stays at 2.
    EXPECT_EQ(MMessageBox(2, 0, QStringLiteral("без цвета")), kMessageBoxMarkupError);
    EXPECT_EQ(asked, 2);
    const QList<MessageBoxCall>& calls = MessageBoxSeam::calls();
    // Every call is recorded, including the one that failed on its markup, together with its
    // arguments and result.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].T, 1);
    EXPECT_EQ(calls[0].result, 1);
    EXPECT_EQ(calls[2].Txt, QStringLiteral("без цвета"));
    EXPECT_EQ(calls[2].result, kMessageBoxMarkupError);
    EXPECT_FALSE(TMsgBoxForm::shared().isVisible());
}

TEST_F(MessageBoxTest, PlainMessageSeam)
{
    // In record mode, ShowPlainMessage stores its text for the test instead of showing it.
    PlainMessageSeam::record();
    ShowPlainMessage(QStringLiteral("Ошибка в процессе освобождения памяти занятой объектами схемы"));
    ASSERT_EQ(PlainMessageSeam::messages().size(), 1);
    EXPECT_EQ(PlainMessageSeam::messages()[0], QStringLiteral("Ошибка в процессе освобождения памяти занятой объектами схемы"));
    // reset also empties the recorded messages.
    PlainMessageSeam::reset();
    EXPECT_TRUE(PlainMessageSeam::messages().isEmpty());
}
