// The rows that the reminder window, the tray notifier and the gadget share, in each program's style.

#include "look/fonts.h"
#include "look/picture_label.h"
#include "model/events.h"
#include "platform/clock.h"
#include "reminders/description_label.h"
#include "reminders/event_row.h"
#include "reminders/event_row_list.h"
#include "reminders/row_actions.h"
#include "reminders/row_scroll_box.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// The date has a year, so rows built from this event can show an age. DayBefore is 2, which
// appears as "(+2)" in the date label.
TReminderEvent eventWith(const QString& description, const QString& phone = {})
{
    TReminderEvent event;
    event.EventDate = QStringLiteral("12.03.1980");
    event.EventDescription = description;
    event.Phone = phone;
    event.DayBefore = 2;
    return event;
}

}  // namespace

TEST(ReminderRows, GeometryAndFontsFollowEachProgramsStyle)
{
    // Each program style fixes the left column width, the row and description point sizes, and the
    // frame. The description is bold in all three styles, and every row is 50 pixels high for a
    // short text.
    const struct {
        const char* name;
        const RowStyle& style;
        int leftWidth;
        int rowPoints;
        int descriptionPoints;
        look::Panel::Border frame;
    } cases[] = {
        {"reminder window", RowStyle::reminderWindow(), 100, 10, 10, look::Panel::Border::Grooved},
        {"tray notifier", RowStyle::trayNotifier(), 100, 10, 9, look::Panel::Border::Grooved},
        {"gadget", RowStyle::gadget(), 80, 8, 8, look::Panel::Border::FlatRounded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first constructor argument ends up as the status picture's "tag" property, checked
        // below as 3.
        EventRow row(3, eventWith(QStringLiteral("Событие")), c.style, nullptr);
        EXPECT_EQ(row.height(), 50);
        EXPECT_EQ(row.border(), c.frame);
        EXPECT_EQ(row.font().pointSize(), c.rowPoints);
        EXPECT_TRUE(row.description()->font().bold());
        EXPECT_EQ(row.description()->font().pointSize(), c.descriptionPoints);
        EXPECT_EQ(row.dateLabel()->parentWidget()->width(), c.leftWidth);
        // The year is dropped from the date, then the day count follows in brackets, ending in a
        // trailing space.
        EXPECT_EQ(row.dateLabel()->text(), QStringLiteral("12.03 (+2) "));
        EXPECT_EQ(row.statusPicture()->property("tag").toInt(), 3);
    }
}

// Only the gadget style grows with its text. Up to 60 characters it stays at 50; 61 to 90
// characters give 66; each further started block of 30 adds 22 (91 → 88, 150 → 110). The other two
// styles stay at 50 for any length.
TEST(ReminderRows, GadgetRowsGrowBy22PixelsPerStartedBlockOf30Characters)
{
    const struct {
        int length;
        int gadgetHeight;
    } cases[] = {{0, 50}, {30, 50}, {60, 50}, {61, 66}, {90, 66}, {91, 88}, {150, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QString description(c.length, u'ж');
        EXPECT_EQ(RowStyle::gadget().heightFor(description), c.gadgetHeight);
        EXPECT_EQ(RowStyle::reminderWindow().heightFor(description), 50);
        EXPECT_EQ(RowStyle::trayNotifier().heightFor(description), 50);
    }
    // A row takes its height from its style's heightFor, so 61 characters make a gadget row 66
    // pixels high.
    EventRow row(0, eventWith(QString(61, u'ж')), RowStyle::gadget(), nullptr);
    EXPECT_EQ(row.height(), 66);
}

// In the gadget style the four pictures have fixed positions, regardless of the text.
TEST(ReminderRows, GadgetPicturesSitAtTheirFixedPlaces)
{
    EventRow row(0, eventWith(QStringLiteral("Событие")), RowStyle::gadget(), nullptr);
    EXPECT_EQ(row.groupPicture()->pos(), QPoint(2, 3));
    EXPECT_EQ(row.statusPicture()->pos(), QPoint(17, 1));
    EXPECT_EQ(row.emailPicture()->pos(), QPoint(37, 2));
    EXPECT_EQ(row.smsPicture()->pos(), QPoint(58, 2));
}

// Status −1 means nothing is planned, 0 means queued and 1 means sent. Status 2 and unknown codes
// have no hint, shown as an empty string. Only the gadget's "sent" hint differs between refresh
// and click.
TEST(ReminderRows, StatusHintsByProgramAndMoment)
{
    const QString notSetUp = QStringLiteral("СМС оповещение не настроено. Настроить?");
    const struct {
        const char* name;
        const StatusHints& hints;
        int status;
        const char* refresh;
        const char* afterClick;
    } cases[] = {
        {"window none", StatusHints::reminderWindow(), -1, "СМС оповещение не запланировано. Запланировать?",
         "СМС оповещение не запланировано. Запланировать?"},
        {"window queued", StatusHints::reminderWindow(), 0, "СМС оповещение запланировано. Отменить?",
         "СМС оповещение запланировано. Отменить?"},
        {"window sent", StatusHints::reminderWindow(), 1,
         "СМС о событии Вам отправлено. Запланировать следующее оповещение?",
         "СМС о событии Вам отправлено. Запланировать следующее оповещение?"},
        {"window failed", StatusHints::reminderWindow(), 2, "", ""},
        {"window unknown", StatusHints::reminderWindow(), 3, "", ""},
        {"gadget none", StatusHints::gadget(), -1, "СМС не запланировано. Запланировать?",
         "СМС не запланировано. Запланировать?"},
        {"gadget queued", StatusHints::gadget(), 0, "СМС оповещение запланировано. Отменить?",
         "СМС оповещение запланировано. Отменить?"},
        {"gadget sent", StatusHints::gadget(), 1, "СМС Вам отправлено. Запланировать следующее?",
         "СМС о Вам отправлено. Запланировать следующее?"},
        {"gadget failed", StatusHints::gadget(), 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hints.forStatus(c.status), QString::fromUtf8(c.refresh));
        EXPECT_EQ(c.hints.afterClick(c.status), QString::fromUtf8(c.afterClick));
        EXPECT_EQ(c.hints.notSetUp, notSetUp);
    }

    // A new row offers to set SMS up; a status that keeps its hint keeps that one.
    EventRow row(0, eventWith(QStringLiteral("Событие")), RowStyle::gadget(), nullptr);
    // A new row starts with the "not set up" hint.
    EXPECT_EQ(row.statusPicture()->toolTip(), notSetUp);
    // Status 2 has an empty hint, so the tooltip keeps its previous text instead of being cleared.
    row.showStatus(2);
    EXPECT_EQ(row.statusPicture()->toolTip(), notSetUp);
    // After a click, the afterClick wording is used, which for the gadget's "sent" status differs
    // from the refresh wording.
    row.showStatusAfterClick(1);
    EXPECT_EQ(row.statusPicture()->toolTip(), QStringLiteral("СМС о Вам отправлено. Запланировать следующее?"));
}

TEST(ReminderRows, SharedActionParts)
{
    // Without a rule, any non-empty phone counts as set up. With MobileOnly, the number starting
    // with 9 passes and the one starting with 8 does not.
    EXPECT_FALSE(smsSetUp(QString()));
    EXPECT_TRUE(smsSetUp(QStringLiteral("8021234567")));
    EXPECT_TRUE(smsSetUp(QStringLiteral("9021234567"), PhoneRule::MobileOnly));
    EXPECT_FALSE(smsSetUp(QStringLiteral("8021234567"), PhoneRule::MobileOnly));
    EXPECT_FALSE(smsSetUp(QString(), PhoneRule::MobileOnly));

    EXPECT_EQ(smsLauncherArguments(eventWith({}, QStringLiteral("9021234567"))),
              QStringList{QStringLiteral("9021234567")});
    // A blank or whitespace-only phone is passed to the launcher as "0".
    EXPECT_EQ(smsLauncherArguments(eventWith({}, QStringLiteral("  "))), QStringList{QStringLiteral("0")});
    EXPECT_EQ(smsLauncherArguments(eventWith({})), QStringList{QStringLiteral("0")});

    TReminderEvent event = eventWith({});
    event.Email = QStringLiteral("a b@x.ru");
    // The address and subject are joined without percent-encoding, so the space in the address
    // stays as it is.
    EXPECT_EQ(mailtoAddress(event, QStringLiteral("Datelark 3.2016.1201.3")),
              QStringLiteral("mailto:a b@x.ru?subject=Datelark 3.2016.1201.3"));
}

TEST(ReminderRows, DescriptionWrapsAndElidesItsLastLine)
{
    QFont font = QApplication::font();
    font.setPointSize(10);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    const QString words = QStringLiteral("Поздравить с днём рождения и купить подарок заранее ");
    const struct {
        const char* name;
        QString text;
        int maxLines;
        bool cut;
    } cases[] = {
        {"empty", QString(), 3, false},
        {"one short line", QStringLiteral("Завтра"), 3, false},
        {"exactly fits", words.repeated(1).trimmed(), 6, false},
        {"longer than three lines", words.repeated(6), 3, true},
        {"one line only", words.repeated(2), 1, true},
        {"a word longer than the line", QString(80, u'ж'), 2, true},
        {"line breaks inside", QStringLiteral("а\nб\nв\nг\nд"), 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag starts at the opposite of the expected value, which proves that layoutLines
        // writes it in every case.
        bool cut = !c.cut;
        // Lines are laid out for a 150-pixel width and may not exceed maxLines. When the text does
        // not fit, the last allowed line is elided with "…".
        const QStringList lines = DescriptionLabel::layoutLines(c.text, font, 150, c.maxLines, &cut);
        EXPECT_EQ(cut, c.cut);
        EXPECT_LE(lines.size(), c.maxLines);
        // Every line, including an elided one, must fit within the 150 pixels; a word longer than
        // a line is broken or elided, never allowed to overflow.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 150) << line.toStdString();
        if (c.cut) {
            ASSERT_EQ(lines.size(), c.maxLines);
            EXPECT_TRUE(lines.last().endsWith(ellipsis)) << lines.last().toStdString();
        } else if (!c.text.isEmpty()) {
            // An uncut layout must keep every word, so the lines rejoined must equal the input up
            // to whitespace.
            EXPECT_EQ(lines.join(u' ').simplified(), c.text.simplified());
        }
    }
}

// The marks over "Ё" and "Й" of the bold description rise above the face's ascent; the first
// line leaves room for them instead of cutting them off at the label's top.
TEST(ReminderRows, MarksOverCapitalsAtTheTopOfADescriptionAreWhole)
{
    // Each word is drawn with and without the mark above its first capital. If the top of the
    // label clipped the mark, both images would come out identical.
    for (const int points : {8, 9, 10}) {
        SCOPED_TRACE(points);
        const auto drawn = [points](const QString& text) {
            DescriptionLabel label(text, nullptr);
            label.setFont(look::faceFont(look::Face::Tahoma, points, true));
            label.resize(200, 40);
            return label.grab().toImage();
        };
        EXPECT_NE(drawn(QStringLiteral("Ёлка")), drawn(QStringLiteral("Елка")));
        EXPECT_NE(drawn(QStringLiteral("Йошкар")), drawn(QStringLiteral("Иошкар")));
    }
}

TEST(ReminderRows, CutDescriptionGivesTheWholeTextAsHint)
{
    // With today set to 10 March 2026, an event dated 12.03.1980 reaches age 46, and that age
    // appears in the caption.
    Clock::setToday(QDate(2026, 3, 10));
    const QString longText = QStringLiteral("Поздравить с днём рождения и купить подарок заранее ").repeated(6).trimmed();
    for (const RowStyle* style : {&RowStyle::reminderWindow(), &RowStyle::trayNotifier()}) {
        EventRow row(0, eventWith(longText), *style, nullptr);
        row.resize(280, row.height());
        row.show();
        DescriptionLabel* description = row.description();
        EXPECT_EQ(description->text(), longText);
        // The full text is far too long for three lines in a 280-pixel row, so the label reports
        // that it is cut.
        EXPECT_TRUE(description->isCut());
        // The age the event reaches follows the description, also in the hint.
        EXPECT_EQ(description->toolTip(), longText + QStringLiteral(" — 46 лет"));
        const QStringList lines = description->visibleLines();
        ASSERT_GE(lines.size(), 2);
        // The caption goes after the ellipsis on the last visible line, and that line must still
        // fit the contents width.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026) + QStringLiteral(" — 46 лет"))) << lines.last().toStdString();
        EXPECT_LE(QFontMetrics(description->font()).horizontalAdvance(lines.last()), description->contentsRect().width());
        // All visible lines together must fit the contents height.
        EXPECT_LE(lines.size() * QFontMetrics(description->font()).lineSpacing(), description->contentsRect().height());

        EventRow shortRow(1, eventWith(QStringLiteral("Завтра")), *style, nullptr);
        shortRow.resize(280, shortRow.height());
        shortRow.show();
        EXPECT_FALSE(shortRow.description()->isCut());
        EXPECT_TRUE(shortRow.description()->toolTip().isEmpty());
        // A text that fits is not cut, gets no tooltip, and shows the caption on the same line.
        EXPECT_EQ(shortRow.description()->visibleLines(), QStringList{QStringLiteral("Завтра — 46 лет")});
    }
    // The fixed date is global, so it is reset before later tests read the clock.
    Clock::reset();
}

TEST(ReminderRows, AgeFollowsTheDescriptionInTheRowsLighterColour)
{
    Clock::setToday(QDate(2026, 3, 10));
    // Groups is global, so it is initialised before the test adds its group and again when the
    // test ends.
    Groups.Init();
    // Group colour 0x000000FF has its lowest byte set, which is red, so the description below must
    // be pure red.
    Groups.GroupsList.push_back(std::make_shared<TReminderGroup>(TReminderGroup{QStringLiteral("1"), QStringLiteral("Друзья"),
                                                                                0x000000FF, 3, 0}));
    for (const RowStyle* style : {&RowStyle::reminderWindow(), &RowStyle::trayNotifier(), &RowStyle::gadget()}) {
        TReminderEvent aged = eventWith(QStringLiteral("Иван"));
        aged.EventGroup = QStringLiteral("1");
        EventRow row(0, aged, *style, nullptr);
        row.resize(300, row.height());
        row.show();
        DescriptionLabel* description = row.description();
        EXPECT_EQ(description->text(), QStringLiteral("Иван"));
        EXPECT_EQ(description->caption(), QStringLiteral("— 46 лет"));
        EXPECT_EQ(description->visibleLines(), QStringList{QStringLiteral("Иван — 46 лет")});
        const QColor text = description->palette().color(QPalette::WindowText);
        EXPECT_EQ(text, QColor(0xFF, 0, 0));
        // The caption keeps the red channel at 0xFF and only gets lighter.
        const QColor lighter = description->captionColour();
        EXPECT_GT(lighter.lightness(), text.lightness());
        EXPECT_EQ(lighter.red(), 0xFF);
        // The tooltip and the accessible name carry the text and caption joined, the way they
        // appear on screen.
        EXPECT_EQ(row.toolTip(), QStringLiteral("Иван — 46 лет"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(description)->text(QAccessible::Name), QStringLiteral("Иван — 46 лет"));

        TReminderEvent withoutYear = eventWith(QStringLiteral("Пётр"));
        // Without a year no age can be worked out, so there is no caption and no tooltip, and the
        // accessible name is just the text.
        withoutYear.EventDate = QStringLiteral("12.03");
        EventRow plain(1, withoutYear, *style, nullptr);
        EXPECT_TRUE(plain.description()->caption().isEmpty());
        EXPECT_TRUE(plain.toolTip().isEmpty());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(plain.description())->text(QAccessible::Name), QStringLiteral("Пётр"));
    }
    Groups.Init();
    Clock::reset();
}

TEST(ReminderRows, WheelOverTheScrollBoxReportsNotchesAndScrollsNothingItself)
{
    QScrollArea box;
    box.resize(300, 120);
    // The helper installs an EventRowList as the scroll area's widget, sets wheel focus, and turns
    // the horizontal bar off.
    EventRowList* rows = setUpRowScrollBox(&box, RowStyle::trayNotifier());
    EXPECT_EQ(box.widget(), rows);
    EXPECT_EQ(rows->objectName(), QStringLiteral("ScrollBox1Rows"));
    EXPECT_EQ(box.focusPolicy(), Qt::WheelFocus);
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    std::vector<TReminderEventPtr> events;
    for (int i = 0; i < 20; ++i)
        events.push_back(std::make_shared<TReminderEvent>(eventWith(QStringLiteral("Событие %1").arg(i))));
    rows->setEvents(events);
    box.show();
    QScrollBar* bar = box.verticalScrollBar();
    // Twenty rows overflow the 120-pixel box by more than 30 pixels, enough room for the two
    // 15-pixel steps below.
    ASSERT_GT(bar->maximum(), 30);

    RowWheelWatcher wheel(&box);
    QStringList turns;
    QObject::connect(&wheel, &RowWheelWatcher::turnedDown, [&] { turns << QStringLiteral("down"); });
    QObject::connect(&wheel, &RowWheelWatcher::turnedUp, [&] { turns << QStringLiteral("up"); });
    const auto turn = [&](int delta) {
        const QPointF at(10, 10);
        QWheelEvent event(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        return QApplication::sendEvent(box.viewport(), &event);
    };
    // sendEvent returning true means the watcher consumed the wheel event. A negative delta
    // reports "down" and a positive one reports "up".
    EXPECT_TRUE(turn(-120));
    EXPECT_TRUE(turn(120));
    // A zero delta is also consumed but reports nothing, so only two turns are recorded.
    EXPECT_TRUE(turn(0));  // taken, and no notch
    EXPECT_EQ(turns, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
    // The watcher only reports notches; the bar stays at 0 because scrolling is left to whoever
    // handles the signals.
    EXPECT_EQ(bar->value(), 0);

    // At the top, scrolling up is clamped at 0.
    scrollRowsUp(&box, 15);
    EXPECT_EQ(bar->value(), 0);
    scrollRowsDown(&box, 15);
    scrollRowsDown(&box, 15);
    EXPECT_EQ(bar->value(), 30);
    // Stepping down ends at the maximum (the loop is bounded at 1000 steps), and one more step
    // leaves the bar there.
    for (int i = 0; i < 1000 && bar->value() < bar->maximum(); ++i)
        scrollRowsDown(&box, 15);
    EXPECT_EQ(bar->value(), bar->maximum());
    scrollRowsDown(&box, 15);
    EXPECT_EQ(bar->value(), bar->maximum());
}
