// The event dialog's fields, checks and colours, adding and editing through the real dialog.

#include "editing_fixture.h"

#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"
#include "dialogs/typed_fields.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "modal_driver.h"

#include <QComboBox>
#include "cc_editing/date_field.h"
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace datelark;
using namespace datelark::test;

namespace {

const QColor kRedColor(255, 0, 0);
const QColor kGreenColor(0, 0x80, 0);
const QColor kOrangeColor(0xFF, 0x80, 0x40);

// Each event-dialog test builds its own groups and events with the fixture's addGroup and addEvent
// before constructing TForm2, and reads the results back from Events, Groups and host.
class EventFormTest : public EditingTest {};

}  // namespace

TEST_F(EventFormTest, OpensForAddingWithTheCurrentTabsGroup)
{
    // The third argument becomes the group's picture index, as the group tests show. With
    // host.position 1, the dialog preselects the second group (index 1) in RzImageComboBox1, so
    // the host's current tab decides the group of a new event.
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"), 0);
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"), 4);
    host.position = 1;
    TForm2 form(host, nullptr);
    form.show();
    // With no event passed, the dialog opens in adding mode at width 412 and collapsed height. The
    // footer shows the program label only while some group exists; the no-group test shows the
    // other footer text.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Новое событие"));
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark  3.2016.1201.3 "));
    EXPECT_EQ(form.size(), QSize(412, TForm2::kCollapsedHeight));
    EXPECT_EQ(form.RzDateTimeEdit1->date(), QDate(2026, 3, 10));
    ASSERT_EQ(form.RzImageComboBox1->count(), 2);
    EXPECT_EQ(form.RzImageComboBox1->itemText(0), QStringLiteral("Дни рождения"));
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 1);
    // A new event warns as its group does: period 0, shown with the group's days.
    ASSERT_EQ(form.RzComboBox1->count(), 61);
    EXPECT_EQ(form.RzComboBox1->itemText(0), QStringLiteral("как у группы (7 дн.)"));
    EXPECT_EQ(form.RzComboBox1->itemText(1), QStringLiteral("1"));
    EXPECT_EQ(form.RzComboBox1->itemText(60), QStringLiteral("60"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("как у группы (7 дн.)"));
    EXPECT_FALSE(form.DaysCaption->isVisible());
    ASSERT_EQ(form.RzImageComboBox2->count(), 2);
    EXPECT_EQ(form.RzImageComboBox2->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(form.RzImageComboBox2->itemText(1), QStringLiteral("Запланировано"));
    // A new event has no SMS choice preselected, so SmsState stays kSmsNone. The adding test shows
    // that saving then leaves SID and Status empty.
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), -1);
    EXPECT_EQ(form.SmsState, TForm2::kSmsNone);
    EXPECT_FALSE(form.RzButton1->isEnabled());  // no text yet
    EXPECT_EQ(form.memoColor(), kRedColor);
    // Contacts start hidden. Clicking Image2 opens them, which the phone tests below need before
    // the phone field and its counter can be visible.
    EXPECT_FALSE(form.contactsShown());
    EXPECT_FALSE(form.ContactsPanel->isVisible());
}

TEST_F(EventFormTest, DialogsAreModalOverTheHostsWindow)
{
    // A dialog is parented to whatever host.parent points at. A group dialog opened from an event
    // dialog takes the event dialog as its parent.
    QWidget window;
    host.parent = &window;
    TForm2 form(host, nullptr);
    EXPECT_EQ(form.parentWidget(), &window);
    TGroupAForm groupForm(host, nullptr, &form);
    EXPECT_EQ(groupForm.parentWidget(), &form);
}

TEST_F(EventFormTest, AddsAnEventThroughTheDialog)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
    host.position = 0;
    TForm2 form(host, nullptr);
    form.show();
    // The description and e-mail carry surrounding spaces to show that saving trims them. Period
    // index 14 becomes a stored period of 14 by the index-equals-days rule.
    form.RzDateTimeEdit1->setDate(QDate(1980, 5, 21));
    form.RzImageComboBox1->setCurrentIndex(1);
    form.RzMemo1->insertPlainText(QStringLiteral("  Сдать отчёт  "));
    form.RzComboBox1->setCurrentIndex(14);
    form.RzEdit2->setText(QStringLiteral(" boss@mail.ru "));
    form.RzEdit1->setText(QStringLiteral("9031234567"));
    ASSERT_TRUE(form.RzButton1->isEnabled());
    // A real mouse click rather than a direct RzButton1Click call, so the enabled state and the
    // click connection are exercised too.
    QTest::mouseClick(form.RzButton1, Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    const TReminderEvent& event = *Events.EventsList[0];
    // E1 ends up pointing at the very object it appended to Events.EventsList.
    EXPECT_EQ(form.E1.get(), &event);
    // The date is stored as day.month.year text with two-digit, zero-padded day and month and a
    // four-digit year. EventDateNum must agree with DateConv computed from that text.
    EXPECT_EQ(event.EventDate, QStringLiteral("21.05.1980"));
    EXPECT_EQ(event.EventDateNum, event.DateConv());
    EXPECT_EQ(event.EventGroup, QStringLiteral("2"));
    EXPECT_EQ(event.EventPeriod, 14);
    EXPECT_EQ(event.EventDescription, QStringLiteral("Сдать отчёт"));
    EXPECT_EQ(event.Email, QStringLiteral("boss@mail.ru"));
    EXPECT_EQ(event.Phone, QStringLiteral("9031234567"));
    EXPECT_TRUE(event.SID.isEmpty());
    EXPECT_TRUE(event.Status.isEmpty());
    // Saving asks the host to redraw its groups once.
    EXPECT_EQ(host.showGroupsCalls, 1);
}

TEST_F(EventFormTest, EditsTheEventInPlace)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
    // addEvent takes date text, group id and description. Period, contacts and service id are set
    // afterwards on the shared pointer that the dialog edits.
    const TReminderEventPtr event = addEvent(QStringLiteral("15.03.1980"), QStringLiteral("2"), QStringLiteral("Иван"));
    event->EventPeriod = 5;
    event->Email = QStringLiteral("ivan@mail.ru");
    event->Phone = QStringLiteral("9021234567");
    event->SID = QStringLiteral("77");
    host.position = 0;
    // Mode "e" makes the dialog edit: fields are read from the passed event, and the group comes
    // from the event rather than the current tab.
    host.mode = QStringLiteral("e");
    TForm2 form(host, event);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование события"));
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 1);  // its own group, not the tab's
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form.RzComboBox1->currentIndex(), 5);  // its entry, highlighted in the list
    EXPECT_EQ(form.RzDateTimeEdit1->date(), QDate(1980, 3, 15));
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("Иван"));
    EXPECT_EQ(form.RzEdit2->text(), QStringLiteral("ivan@mail.ru"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("9021234567"));
    // An edited event starts at kSmsNo, not at the unset state a new event shows.
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TForm2::kSmsNo);
    EXPECT_EQ(form.memoColor(), kGreenColor);
    EXPECT_TRUE(form.RzButton1->isEnabled());

    // Change the group and the text, then click Готово. The same pointer must remain the only list
    // entry, with its fields overwritten in place.
    form.RzImageComboBox1->setCurrentIndex(0);
    form.RzMemo1->setPlainText(QStringLiteral("Иван Петров"));
    QTest::mouseClick(form.RzButton1, Qt::LeftButton);
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0], event);
    EXPECT_EQ(event->EventGroup, QStringLiteral("1"));
    EXPECT_EQ(event->EventDescription, QStringLiteral("Иван Петров"));
    EXPECT_EQ(event->SID, QStringLiteral("77"));  // SMS fields untouched without a choice
    // Saving an edit without an SMS choice raises no message box.
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(EventFormTest, EditingReadsWhatTheEventHolds)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
    host.mode = QStringLiteral("e");
    // Each case holds the stored date text, group id and period, followed by the date, group entry
    // and period text the dialog should then show.
    const struct {
        const char* date;
        const char* group;
        int period;
        QDate shown;
        int groupEntry;
        const char* periodText;
    } cases[] = {
        {"01.12.1999", "2", 60, QDate(1999, 12, 1), 1, "60"},
        {"24.08", "1", 0, QDate(2026, 8, 24), 0, "как у группы (7 дн.)"},  // imported without a year
        {"", "9", 90, QDate(2026, 3, 10), -1, "90"},             // no date; a deleted group
        {"31.02.2000", "1", 3, QDate(2026, 3, 10), 0, "3"},       // unreadable date
    };
    // Each pass adds another event and opens a fresh dialog on it. Earlier events stay in the list
    // but are not the one being edited.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const TReminderEventPtr event = addEvent(QString::fromLatin1(c.date), QString::fromLatin1(c.group),
                                                 QStringLiteral("x"));
        event->EventPeriod = c.period;
        TForm2 form(host, event);
        form.show();
        // Dates that cannot be read, such as 31 February or empty text, fall back to the same
        // default date a new event shows. Day-and-month text takes that default's year.
        EXPECT_EQ(form.RzDateTimeEdit1->date(), c.shown);
        // A group id not found among the groups leaves the group box with no selection (-1)
        // instead of picking a group.
        EXPECT_EQ(form.RzImageComboBox1->currentIndex(), c.groupEntry);
        // A period beyond the sixty listed entries, such as 90, is still shown as the box's edit
        // text.
        EXPECT_EQ(form.RzComboBox1->currentText(), QString::fromUtf8(c.periodText));
    }
}

TEST_F(EventFormTest, TwoGroupsOfOneNameKeepTheChosenOne)
{
    // The two groups share a name, so the dialog must map the chosen index, not the name, to the
    // stored group id ("2").
    addGroup(QStringLiteral("1"), QStringLiteral("Семья"));
    addGroup(QStringLiteral("2"), QStringLiteral("Семья"));
    TForm2 form(host, nullptr);
    form.show();
    form.RzImageComboBox1->setCurrentIndex(1);
    form.RzMemo1->setPlainText(QStringLiteral("Свадьба"));
    // RzButton1Click is called directly and stores the event the same way a click does.
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0]->EventGroup, QStringLiteral("2"));
}

TEST_F(EventFormTest, TextLosesQuotesAndLineBreaksAndColoursItsFrame)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    // Keys pass through the memo's filter as they arrive: Return and the double quote are dropped.
    // So typing "ab", Return, "c\"d" leaves "abcd", with the cursor after the last character at
    // position 4.
    QTest::keyClicks(form.RzMemo1, QStringLiteral("ab"));
    QTest::keyClick(form.RzMemo1, Qt::Key_Return);
    QTest::keyClicks(form.RzMemo1, QStringLiteral("c\"d"));
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("abcd"));
    EXPECT_EQ(form.RzMemo1->textCursor().position(), 4);
    EXPECT_EQ(form.memoColor(), kGreenColor);
    // The frame border, the text colour and memoColor change together.
    EXPECT_EQ(form.RzMemo1Frame->borderColor(), kGreenColor);
    EXPECT_EQ(form.RzMemo1->palette().color(QPalette::Text), kGreenColor);
    EXPECT_TRUE(form.RzButton1->isEnabled());

    // Text set in one go is filtered too. The quotes and the CR/LF pair go, leaving two spaces;
    // with only whitespace left, everything turns red and Готово is disabled.
    form.RzMemo1->setPlainText(QStringLiteral("\"\r\n  \""));
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("  "));
    EXPECT_EQ(form.memoColor(), kRedColor);
    EXPECT_EQ(form.RzMemo1Frame->borderColor(), kRedColor);
    EXPECT_FALSE(form.RzButton1->isEnabled());
}

TEST_F(EventFormTest, ReminderRecordSeparatorsStayInTheText)
{
    // "~" and "|" separate the service's records; the service client takes care of them when
    // sending, the event keeps the text as typed.
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Мама ~ папа | бабушка"));
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    EXPECT_EQ(Events.EventsList[0]->EventDescription, QStringLiteral("Мама ~ папа | бабушка"));
}

TEST_F(EventFormTest, PhoneEditKeepsDigitsAndColoursByKind)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    // Each case: the text put into the phone field, the digits kept, the expected colour, whether
    // the Image3 mark shows, and whether and with what text the RzLabel9 counter shows.
    const struct {
        const char* typed;
        const char* kept;
        QColor color;
        bool mark;
        bool counterShown;
        const char* counter;
    } cases[] = {
        {"", "", kRedColor, false, true, "0"},
        {"ab", "", kRedColor, false, true, "0"},
        {"+7 (902)123-45-67", "9021234567", kGreenColor, true, false, "10"},  // a whole number, pasted
        {" 902 123 45 67", "9021234567", kGreenColor, true, false, "10"},  // ten digits from 9, however spaced
        {"9021234567", "9021234567", kGreenColor, true, false, "10"},
        {"90212345678", "9021234567", kGreenColor, true, false, "10"},
        {"8902123456", "8902123456", kOrangeColor, false, true, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TForm2 form(host, nullptr);
        form.show();
        form.Image2Click();
        // setText runs the same filter as typing. Non-digits go, a leading +7 goes with them, and
        // more than ten digits are cut to ten: "90212345678" keeps "9021234567".
        form.RzEdit1->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.RzEdit1->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(form.phoneColor(), c.color);
        EXPECT_EQ(form.RzEdit1Frame->borderColor(), c.color);
        EXPECT_EQ(form.RzEdit1->palette().color(QPalette::Text), c.color);
        // The counter label takes the field's colour. With green it hides and Image3 appears
        // instead; with red or orange it stays, showing the digit count.
        EXPECT_EQ(form.RzLabel9->palette().color(QPalette::WindowText), c.color);
        EXPECT_EQ(form.Image3->isVisible(), c.mark);
        EXPECT_EQ(form.RzLabel9->isVisible(), c.counterShown);
        EXPECT_EQ(form.RzLabel9->text(), QString::fromLatin1(c.counter));
    }
}

TEST_F(EventFormTest, TypedPhoneIsFilteredKeyByKey)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.Image2Click();
    // keyClicks sends one key at a time. Brackets, the space and "a" are refused, leaving "90212"
    // and a counter of 5.
    QTest::keyClicks(form.RzEdit1, QStringLiteral("(902) 1a2"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("90212"));
    EXPECT_EQ(form.RzLabel9->text(), QStringLiteral("5"));
    QTest::keyClicks(form.RzEdit1, QStringLiteral("34567"));
    // Ten digits starting with 9 complete the number: the counter hides and the mark shows.
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("9021234567"));
    EXPECT_TRUE(form.Image3->isVisible());
    EXPECT_FALSE(form.RzLabel9->isVisible());
    EXPECT_EQ(form.RzEdit1->maxLength(), kPhoneEditMaxLength);  // room for a pasted "+7 (916) 555-44-33"
}

TEST_F(EventFormTest, PeriodThatIsNotANumberGoesBackToOne)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    // setEditText triggers the same check as typing; "12" passes untouched.
    form.RzComboBox1->setEditText(QStringLiteral("12"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("12"));
    // Text that is not a whole number is replaced by "1" as a whole, not just stripped of its bad
    // characters.
    form.RzComboBox1->setEditText(QStringLiteral("1x"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("1"));

    // Emptied to type a new number: left alone while typing, "1" once editing ends.
    form.RzComboBox1->lineEdit()->clear();
    EXPECT_EQ(form.RzComboBox1->currentText(), QString());
    QTest::keyClicks(form.RzComboBox1->lineEdit(), QStringLiteral("45"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("45"));
    form.RzComboBox1->lineEdit()->clear();
    // Emitting editingFinished by hand stands for focus leaving the field. Only at that point does
    // empty text become "1".
    emit form.RzComboBox1->lineEdit()->editingFinished();
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("1"));

    // "Готово" with an empty period stores 1.
    form.RzComboBox1->lineEdit()->clear();
    form.RzMemo1->setPlainText(QStringLiteral("Отпуск"));
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    // The empty period from above is saved as 1, not 0.
    EXPECT_EQ(Events.EventsList[0]->EventPeriod, 1);
}

TEST_F(EventFormTest, ContactsToggleShowsAndHidesTheRows)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    // The height switches between kCollapsedHeight and kExpandedHeight. The contact rows'
    // visibility and Image2's tool tip follow it.
    EXPECT_EQ(form.height(), TForm2::kCollapsedHeight);
    EXPECT_FALSE(form.RzEdit1->isVisible());
    EXPECT_EQ(form.Image2->toolTip(), QStringLiteral("Показать контакты"));
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    EXPECT_TRUE(form.contactsShown());
    EXPECT_EQ(form.height(), TForm2::kExpandedHeight);
    EXPECT_TRUE(form.RzEdit1->isVisible());
    EXPECT_TRUE(form.RzEdit2->isVisible());
    EXPECT_EQ(form.Image2->toolTip(), QStringLiteral("Скрыть контакты"));
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    EXPECT_EQ(form.height(), TForm2::kCollapsedHeight);
    EXPECT_FALSE(form.RzEdit1->isVisible());
}

TEST_F(EventFormTest, EscapeAndCancelChangeNothing)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    const TReminderEventPtr event = addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
    host.mode = QStringLiteral("e");
    // Both ways out run on the same event in turn, and the event must come out unchanged each
    // time.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Отмена");
        TForm2 form(host, event);
        int ticksBefore = 0;
        // The callback runs inside form.exec() once the dialog is modal. It edits the widgets,
        // waits up to five seconds for two host ticks to show the host's timer still fires in the
        // modal loop, then leaves.
        whenModalOpens([&](QWidget* modal) {
            ASSERT_EQ(modal, &form);
            form.RzMemo1->setPlainText(QStringLiteral("Другой текст"));
            form.RzDateTimeEdit1->setDate(QDate(2001, 1, 1));
            ticksBefore = host.ticks;
            QTest::qWaitFor([&] { return host.ticks >= ticksBefore + 2; }, 5000);
            if (escape)
                QTest::keyClick(form.RzMemo1, Qt::Key_Escape);
            else
                QTest::mouseClick(form.RzButton2, Qt::LeftButton);
        });
        // Edits made only in the widgets are discarded. Nothing reaches the event, and the host is
        // never asked to redraw.
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        EXPECT_GE(host.ticks, ticksBefore + 2);
        EXPECT_EQ(event->EventDescription, QStringLiteral("Иван"));
        EXPECT_EQ(event->EventDate, QStringLiteral("15.03.1980"));
        EXPECT_EQ(Events.EventsList.size(), 1u);
        EXPECT_EQ(host.showGroupsCalls, 0);
    }
}

TEST_F(EventFormTest, WithoutAnyGroupDoneStaysOffAndTheFooterSaysWhy)
{
    // No group is added, so the group box is empty.
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Встреча"));
    EXPECT_FALSE(form.RzButton1->isEnabled());
    // The footer holds the reason instead of the program label. The next test shows the label
    // returning once a group is added.
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Сначала добавьте группу "));
    form.RzButton1Click();  // even when reached some other way: nothing is stored
    EXPECT_TRUE(Events.EventsList.empty());
}

TEST_F(EventFormTest, AddGroupPictureAddsAGroupFromInsideTheDialog)
{
    // No group yet; the group dialog is filled and confirmed from inside its modal loop after the
    // host's timer has fired there.
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Встреча"));
    int ticksInside = 0;
    // The callback runs inside the group dialog's own loop, which the Image1 click below starts.
    // It checks the host switched to mode "a", waits two ticks, then names the group and confirms.
    whenModalOpens(
        [&](QWidget* modal) {
            auto* groupForm = qobject_cast<TGroupAForm*>(modal);
            ASSERT_NE(groupForm, nullptr);
            EXPECT_EQ(groupForm->windowTitle(), QStringLiteral("Новая группа"));
            EXPECT_EQ(host.mode, QStringLiteral("a"));
            const int start = host.ticks;
            QTest::qWaitFor([&] { return host.ticks >= start + 2; }, 5000);
            ticksInside = host.ticks - start;
            groupForm->RzEdit1->setText(QStringLiteral("Встречи"));
            QTest::mouseClick(groupForm->RzButton1, Qt::LeftButton);
        },
        &form);
    // mouseClick returns only after the nested group dialog has closed, so the checks below
    // already see the new group.
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    EXPECT_GE(ticksInside, 2);
    ASSERT_EQ(Groups.GroupsList.size(), 1u);
    EXPECT_EQ(form.RzImageComboBox1->count(), 1);
    EXPECT_EQ(form.RzImageComboBox1->currentText(), QStringLiteral("Встречи"));
    // The new group gets one host tab and one redraw. The event dialog rebuilds its group list
    // with the new group selected, enables Готово and restores the footer label.
    EXPECT_EQ(host.appendedTabs, QStringList{QStringLiteral("Встречи")});
    EXPECT_EQ(host.showGroupsCalls, 1);
    EXPECT_TRUE(form.RzButton1->isEnabled());
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark  3.2016.1201.3 "));
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);
    // The event joins the new group through its generated id.
    EXPECT_EQ(Events.EventsList[0]->EventGroup, Groups.GroupsList[0]->GroupId);
}

TEST_F(EventFormTest, AddingAGroupWhileEditingStillUpdatesTheEvent)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
    const TReminderEventPtr event = addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
    host.mode = QStringLiteral("e");
    TForm2 form(host, event);
    form.show();

    // Cancelled: the group choice stays where it was.
    form.RzImageComboBox1->setCurrentIndex(1);
    // Rejecting the nested group dialog keeps the manual choice of index 1. It also gives the host
    // back its "e" mode.
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }, &form);
    form.Image1Click();
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 1);
    EXPECT_EQ(host.mode, QStringLiteral("e"));

    whenModalOpens(
        [](QWidget* modal) {
            auto* groupForm = qobject_cast<TGroupAForm*>(modal);
            groupForm->RzEdit1->setText(QStringLiteral("Друзья"));
            groupForm->RzButton1Click();
        },
        &form);
    form.Image1Click();
    // Adding a group switches host.mode to "a" while the group dialog is open. Afterwards both the
    // host and the form must be back to "e", and Готово then updates the event, as checked below.
    EXPECT_EQ(host.mode, QStringLiteral("e"));
    EXPECT_EQ(form.editMode(), QStringLiteral("e"));
    // The new group is appended third, at index 2, and becomes the selection.
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 2);
    form.RzButton1Click();
    ASSERT_EQ(Events.EventsList.size(), 1u);  // updated, not added
    EXPECT_EQ(Events.EventsList[0], event);
    EXPECT_EQ(event->EventGroup, Groups.GroupsList[2]->GroupId);
}

TEST_F(EventFormTest, FooterButtonsTurnBlueUnderTheMouse)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TForm2 form(host, nullptr);
    form.show();
    form.RzMemo1->setPlainText(QStringLiteral("Встреча"));  // "Готово" lights up only when enabled
    for (look::FlatButton* button : {form.RzButton1, form.RzButton2}) {
        // The resting colour is read first, so the check holds whatever the normal colour is.
        // Enter turns the button blue and Leave restores it.
        const QColor rest = button->textColor();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->textColor(), QColor(0, 0, 255));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->textColor(), rest);
    }
}
