// The event dialog as people type into it: dates with dots, numbers pasted whole, Return, and
// what the dialog must leave as it was (a date without a year, the group of an orphan).

#include "editing_fixture.h"

#include "cc_editing/date_field.h"
#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace datelark;
using namespace datelark::cc;
using namespace datelark::test;

namespace {

// Adds only the typing helper to the shared fixture, so every test here starts from SetUp's empty
// model, localized captions and today pinned to 10 March 2026.
class EventFormInputTest : public EditingTest {
protected:
    // Types into the date field as a user does (the field's text selected first, as Tab leaves
    // it) and leaves it with Tab.
    static void typeDate(TForm2& form, const QString& typed)
    {
        // The date is read when the field is left, so the window must be active and the field
        // focused for the closing Tab to move focus away; selecting everything first makes the
        // typed text replace the old date instead of joining it.
        QApplication::setActiveWindow(&form);
        form.RzDateTimeEdit1->setFocus();
        form.RzDateTimeEdit1->selectAll();
        QTest::keyClicks(form.RzDateTimeEdit1, typed);
        QTest::keyClick(form.RzDateTimeEdit1, Qt::Key_Tab);
    }
};

}  // namespace

// The parser is checked on its own, without a dialog; 2026 is passed as the current year, and the
// table shows it reading "5.3.85" as 1985 and "5.3.30" as 2030.
TEST(TypedDate, ReadsDayFirstWithDots)
{
    using State = TypedDate::State;
    // The finished flag separates text still being typed from a field that has been left:
    // "20.11.202" is Partial while typing but Invalid once finished, and "2" or "20." wait as
    // Partial.
    const struct {
        const char* typed;
        bool finished;
        State state;
        const char* text;
    } cases[] = {
        {"20.11.2026", true, State::Complete, "20.11.2026"},
        {"31.12.2025", true, State::Complete, "31.12.2025"},
        {"5.3.2025", true, State::Complete, "05.03.2025"},
        {"5,3,2025", true, State::Complete, "05.03.2025"},  // the Russian keypad's comma
        {"05/03/2025", true, State::Complete, "05.03.2025"},
        {" 1.1.2000 ", true, State::Complete, "01.01.2000"},
        {"5.3.85", true, State::Complete, "05.03.1985"},
        {"5.3.30", true, State::Complete, "05.03.2030"},
        {"24.08", true, State::Complete, "24.08"},         // no year
        {"24.08.", true, State::Complete, "24.08"},
        {"29.02", true, State::Complete, "29.02"},         // a day that leap years have
        {"", true, State::Empty, ""},
        {"2", false, State::Partial, ""},
        {"20.", false, State::Partial, ""},
        {"0", false, State::Partial, ""},
        {"20.1", false, State::Complete, "20.01"},
        {"20.11.", false, State::Partial, ""},
        {"20.11.2", false, State::Partial, ""},
        {"20.11.202", false, State::Partial, ""},
        {"20.11.202", true, State::Invalid, ""},
        {"20", true, State::Invalid, ""},
        {"31.02.2025", true, State::Invalid, ""},
        {"29.02.2025", true, State::Invalid, ""},
        {"32.1.2025", false, State::Invalid, ""},
        {"20.13", false, State::Invalid, ""},
        {"0.5.2025", true, State::Invalid, ""},
        {"5..2025", false, State::Invalid, ""},
        {"5.3.20255", false, State::Invalid, ""},
        {"1.2.3.4", false, State::Invalid, ""},
        {"20 ноября", false, State::Invalid, ""},
        {"123.4", false, State::Invalid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case is read with the same year, so the two-digit cases are compared against one
        // fixed century choice.
        const TypedDate typed = readTypedDate(QString::fromUtf8(c.typed), c.finished, 2026);
        // The enum is compared as int so that a failure prints plain numbers.
        EXPECT_EQ(int(typed.state), int(c.state));
        EXPECT_EQ(typed.text(), QString::fromUtf8(c.text));
    }
}

// Each typed form must be shown zero-padded, must not be marked, and must be stored exactly as
// shown; "24.8" stays yearless as "24.08".
TEST_F(EventFormInputTest, DatesTypedWithDotsAreTakenAsTyped)
{
    const struct {
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"20.11.2026", "20.11.2026", "20.11.2026"},
        {"31.12.2025", "31.12.2025", "31.12.2025"},
        {"5.3.2025", "05.03.2025", "05.03.2025"},
        {"24.8", "24.08", "24.08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The model is reset on every pass so the dialog files into an empty list and the check of
        // exactly one event holds.
        resetModel(QDate(2026, 3, 10));
        addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
        // With no event and the host's default mode "a", the dialog adds a new event.
        TForm2 form(host, nullptr);
        form.show();
        // A description is filled first because, as the Return test shows, the dialog files
        // nothing without one.
        form.RzMemo1->setPlainText(QStringLiteral("Встреча"));
        typeDate(form, QString::fromUtf8(c.typed));
        EXPECT_EQ(form.RzDateTimeEdit1->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(form.RzDateTimeEdit1->marked());
        ASSERT_TRUE(form.RzButton1->isEnabled());
        form.RzButton1Click();
        ASSERT_EQ(Events.EventsList.size(), 1u);
        EXPECT_EQ(Events.EventsList[0]->EventDate, QString::fromUtf8(c.stored));
        // The numeric date kept beside the text must be recomputed from the stored text, not left
        // from an earlier value.
        EXPECT_EQ(Events.EventsList[0]->EventDateNum, Events.EventsList[0]->DateConv());
    }
}

// One dialog is reused: each bad date must stay as typed, turn red with a tooltip and disable
// "Готово", and a later good date must lift all of that.
TEST_F(EventFormInputTest, WhatCannotBeADateIsMarkedAndKeptAsTyped)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Встреча"));
    // An impossible day, a three-digit year, a lone day and month 13 are all Invalid once the
    // field is left, as in the parser table.
    for (const char* typed : {"31.02.2025", "20.11.202", "20", "20.13.2025"}) {
        SCOPED_TRACE(typed);
        typeDate(form, QString::fromUtf8(typed));
        EXPECT_EQ(form.RzDateTimeEdit1->text(), QString::fromUtf8(typed));  // never changed silently
        EXPECT_TRUE(form.RzDateTimeEdit1->marked());
        EXPECT_TRUE(form.RzDateTimeEdit1->toolTip().startsWith(QStringLiteral("Это не дата")));
        EXPECT_EQ(form.RzDateTimeEdit1->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_FALSE(form.RzButton1->isEnabled());
    }
    // Mended, the mark goes and "Готово" comes back.
    typeDate(form, QStringLiteral("28.02.2025"));
    EXPECT_FALSE(form.RzDateTimeEdit1->marked());
    EXPECT_TRUE(form.RzButton1->isEnabled());
}

// Alt+Down opens the calendar on the pinned today; picking a day must close the menu, write the
// date as dd.MM.yyyy and count as a change by the user.
TEST_F(EventFormInputTest, CalendarPicksADate)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    form.RzDateTimeEdit1->setFocus();
    QTest::keyClick(form.RzDateTimeEdit1, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(form.RzDateTimeEdit1->calendarMenu()->isVisible());
    EXPECT_EQ(form.RzDateTimeEdit1->calendar()->selectedDate(), QDate(2026, 3, 10));
    // Emitting the calendar's clicked signal delivers what a click on a day would.
    emit form.RzDateTimeEdit1->calendar()->clicked(QDate(2026, 4, 1));
    EXPECT_FALSE(form.RzDateTimeEdit1->calendarMenu()->isVisible());
    EXPECT_EQ(form.RzDateTimeEdit1->text(), QStringLiteral("01.04.2026"));
    EXPECT_TRUE(form.RzDateTimeEdit1->changedByUser());
}

// Mode "e" and position 0 make the dialogs edit; each block scopes its dialog so it is destroyed
// before the model is checked.
TEST_F(EventFormInputTest, UntouchedFieldsStayAsTheEventHadThem)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
    host.mode = QStringLiteral("e");
    host.position = 0;

    // A date without a year stays without one.
    const TReminderEventPtr yearless = addEvent(QStringLiteral("24.08"), QStringLiteral("2"), QStringLiteral("Юбилей"));
    {
        // Pressing "Готово" without touching the date must not give "24.08" a year.
        TForm2 form(host, yearless);
        form.show();
        EXPECT_EQ(form.RzDateTimeEdit1->text(), QStringLiteral("24.08"));
        form.RzButton1Click();
    }
    EXPECT_EQ(yearless->EventDate, QStringLiteral("24.08"));
    EXPECT_EQ(yearless->EventGroup, QStringLiteral("2"));

    // An event of a deleted group ("Без группы") keeps its group until one is picked.
    const TReminderEventPtr orphan = addEvent(QStringLiteral("01.05.1990"), QStringLiteral("9"), QStringLiteral("Сирота"));
    {
        // Group "9" is not in the list, so the combo has no current item and shows the
        // placeholder, yet "Готово" stays enabled.
        TForm2 form(host, orphan);
        form.show();
        EXPECT_EQ(form.RzImageComboBox1->currentIndex(), -1);
        EXPECT_EQ(form.RzImageComboBox1->placeholderText(), QStringLiteral("Без группы"));
        EXPECT_TRUE(form.RzButton1->isEnabled());
        form.RzMemo1->setPlainText(QStringLiteral("Сирота Петров"));
        form.RzButton1Click();
    }
    EXPECT_EQ(orphan->EventGroup, QStringLiteral("9"));
    EXPECT_EQ(orphan->EventDescription, QStringLiteral("Сирота Петров"));
    {
        TForm2 form(host, orphan);
        form.show();
        // Index 1 is the second group added, id "2", which is why the orphan's group becomes "2".
        form.RzImageComboBox1->setCurrentIndex(1);
        form.RzButton1Click();
    }
    EXPECT_EQ(orphan->EventGroup, QStringLiteral("2"));

    // With every group gone an orphan can still be edited.
    Groups.GroupsList.clear();
    // After the list is cleared, group "1" no longer exists, so this event is an orphan with no
    // group at all to choose from.
    const TReminderEventPtr alone = addEvent(QStringLiteral("02.05.1990"), QStringLiteral("1"), QStringLiteral("Один"));
    TForm2 form(host, alone);
    form.show();
    EXPECT_TRUE(form.RzButton1->isEnabled());
    form.RzMemo1->setPlainText(QStringLiteral("Одна"));
    form.RzButton1Click();
    EXPECT_EQ(alone->EventDescription, QStringLiteral("Одна"));
    EXPECT_EQ(alone->EventGroup, QStringLiteral("1"));
}

// Item 0 of the period combo names the chosen group's period and is rebuilt when the group
// changes, 7 days becoming 3; saving with it stores period 0, not the group's number.
TEST_F(EventFormInputTest, PeriodAsTheGroupFollowsTheChosenGroup)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"), 0, 7);
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"), 0, 3);
    host.position = 0;
    TForm2 form(host, nullptr);
    form.show();
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("как у группы (7 дн.)"));
    form.RzImageComboBox1->setCurrentIndex(1);
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("как у группы (3 дн.)"));
    EXPECT_EQ(form.RzComboBox1->itemText(0), QStringLiteral("как у группы (3 дн.)"));
    form.RzMemo1->setPlainText(QStringLiteral("Отчёт"));
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0]->EventPeriod, 0);

    // A number chosen stays a number, with its "дн." beside it.
    host.mode = QStringLiteral("e");
    // Reopened, the stored 0 selects item 0 again.
    TForm2 again(host, Events.EventsList[0]);
    again.show();
    EXPECT_EQ(again.RzComboBox1->currentIndex(), 0);
    // Index 10 stands for 10 days, as the stored period then shows; the "дн." caption must be
    // visible beside a number.
    again.RzComboBox1->setCurrentIndex(10);
    EXPECT_TRUE(again.DaysCaption->isVisible());
    again.RzButton1Click();
    EXPECT_EQ(Events.EventsList[0]->EventPeriod, 10);
}

TEST_F(EventFormInputTest, PastedPhoneLosesPrefixAndPunctuation)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.Image2Click();
    // Each form, with a +7 or 8 prefix, spaces, dashes or brackets, must reduce to the same ten
    // digits, show Image3 and turn the phone green (0, 128, 0).
    for (const char* pasted : {"+7 (916) 555-44-33", "8 916 555 44 33", "8-916-555-44-33", "+79165554433"}) {
        SCOPED_TRACE(pasted);
        form.RzEdit1->clear();
        form.RzEdit1->insert(QString::fromUtf8(pasted));  // as a paste arrives
        EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("9165554433"));
        EXPECT_TRUE(form.Image3->isVisible());
        EXPECT_EQ(form.phoneColor(), QColor(0, 0x80, 0));
    }
}

// Return must accept both the event dialog and the group dialog, but only when there is something
// to file.
TEST_F(EventFormInputTest, ReturnPressesDoneInBothDialogs)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    host.position = 0;
    {
        TForm2 form(host, nullptr);
        form.show();
        QApplication::setActiveWindow(&form);
        form.RzMemo1->setFocus();
        form.RzMemo1->setPlainText(QStringLiteral("Встреча"));
        // Return in the memo accepts the dialog rather than adding a line break, since the stored
        // description is "Встреча" unchanged.
        QTest::keyClick(form.RzMemo1, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        ASSERT_EQ(Events.EventsList.size(), 1u);
        EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Встреча"));
    }
    {
        // From a date just typed: the date is read first, then "Готово" pressed.
        TForm2 form(host, nullptr);
        form.show();
        form.RzMemo1->setPlainText(QStringLiteral("Отпуск"));
        QApplication::setActiveWindow(&form);
        form.RzDateTimeEdit1->setFocus();
        form.RzDateTimeEdit1->selectAll();
        QTest::keyClicks(form.RzDateTimeEdit1, QStringLiteral("1.7.2026"));
        // Return straight from the date field first reads "1.7.2026" as 01.07.2026, then accepts,
        // so the second event carries the typed date.
        QTest::keyClick(form.RzDateTimeEdit1, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        ASSERT_EQ(Events.EventsList.size(), 2u);
        EXPECT_EQ(Events.EventsList[1]->EventDate, QStringLiteral("01.07.2026"));
    }
    {
        // Nothing to file yet: Return does nothing.
        TForm2 form(host, nullptr);
        form.show();
        QApplication::setActiveWindow(&form);
        form.RzMemo1->setFocus();
        // With the memo empty, the dialog stays open and the list keeps its two events.
        QTest::keyClick(form.RzMemo1, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Events.EventsList.size(), 2u);
    }
    // The group dialog must behave the same; its group comes second, after the one added at the
    // start.
    TGroupAForm group(host, nullptr);
    group.show();
    QApplication::setActiveWindow(&group);
    group.RzEdit1->setFocus();
    group.RzEdit1->setText(QStringLiteral("Работа"));
    QTest::keyClick(group.RzEdit1, Qt::Key_Return);
    EXPECT_EQ(group.result(), QDialog::Accepted);
    ASSERT_EQ(Groups.GroupsList.size(), 2u);
    EXPECT_EQ(Groups.GroupsList[1]->GroupName, QStringLiteral("Работа"));
}
