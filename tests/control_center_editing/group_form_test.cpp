// The group dialog: adding, editing, checks, colours and the SMS scheduling of a group's events.

#include "editing_fixture.h"

#include "cc_editing/color_edit.h"
#include "cc_editing/group_form.h"
#include "cc_editing/icon_choice.h"
#include "look/panel.h"
#include "model/status_words.h"
#include "modal_driver.h"
#include "service/message_statuses.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>

using namespace datelark;
using namespace datelark::test;

namespace {

// Message texts as MessageBoxSeam records them, with a "0=" prefix in front of the visible text.
// The service tests compare BoxAnswerer's texts against shown() of these constants.
const QString kBalanceShort = QStringLiteral(
    "0=Ваш баланс недостаточен для отправки СМС напоминаний в полном объеме (для всех событий группы), либо "
    "отсутствует соединение с Интернет");
const QString kPartialQuestion =
    QStringLiteral("0=Запланировать частичную отправку СМС с напоминанием о событиях в день их наступления (в 10:00)?");
const QString kFullQuestion =
    QStringLiteral("0=Запланировать отправку СМС с напоминанием о событиях в день их наступления (в 10:00)?");

// Returns the text after the first '=', so "0=Да" gives "Да". Text without '=' comes back whole,
// because indexOf gives -1 and mid(0) keeps everything.
QString shown(const QString& markup)
{
    return markup.mid(markup.indexOf(u'=') + 1);
}

// Group-dialog tests that need no SMS service.
class GroupFormTest : public EditingTest {};

// Tests that need the SMS service. Each starts it with startService before building groups, and
// reads back what it received.
class GroupSmsServiceTest : public EditingServiceTest {
protected:
    // A group of four events: two of one SMS each, one queued already, one more of one SMS.
    TReminderGroupPtr groupWithEvents()
    {
        // Group 1 holds Иван, Мария (queued, SID 5), Коля and Ольга; Отчёт is in group 2.
        // Scheduling group 1 should therefore reach Иван, Коля and Ольга in that list order.
        const TReminderGroupPtr group = addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
        addGroup(QStringLiteral("2"), QStringLiteral("Работа"));
        addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
        addEvent(QStringLiteral("16.03.1980"), QStringLiteral("2"), QStringLiteral("Отчёт"));
        addEvent(QStringLiteral("17.03.1980"), QStringLiteral("1"), QStringLiteral("Мария"), kStatusQueued)->SID =
            QStringLiteral("5");
        addEvent(QStringLiteral("18.03.1980"), QStringLiteral("1"), QStringLiteral("Коля"));
        addEvent(QStringLiteral("19.03.1980"), QStringLiteral("1"), QStringLiteral("Ольга"));
        return group;
    }

    // Opens the group for editing, chooses "Запланировать" (the boxes answered inside their
    // loops) and presses "Готово".
    QStringList scheduleFromDialog(const TReminderGroupPtr& group, QList<int> answers)
    {
        MessageBoxSeam::reset();
        // BoxAnswerer gives the message boxes the listed answers in order. It records their
        // visible texts and the host ticks counted while each was open.
        BoxAnswerer answerer(host, std::move(answers));
        host.mode = QStringLiteral("e");
        TGroupAForm form(host, group);
        form.show();
        form.RzImageComboBox2->setCurrentIndex(TGroupAForm::kSmsSchedule);
        // Each box must have stayed open for at least two host ticks, which shows the host's timer
        // runs inside the box loops.
        EXPECT_TRUE(pressDoneAndWaitForAnswer(form));
        for (int ticks : answerer.ticksWhileOpen)
            EXPECT_GE(ticks, 2);
        return answerer.texts;
    }

    static QStringList sidsOf(const QStringList& descriptions)
    {
        QStringList sids;
        for (const QString& description : descriptions)
            sids << Events.EventsList[std::size_t(Events.IndexOfByDescription(description))]->SID;
        return sids;
    }

    static QStringList serviceTexts()
    {
        QStringList texts;
        // Collects one text per record the service reports, in the order returned.
        for (const StatusRecord& record : QueryMessageStatuses().records)
            texts << record.text;
        return texts;
    }
};

}  // namespace

TEST_F(GroupFormTest, OpensForAdding)
{
    TGroupAForm form(host, nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Новая группа"));
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark  3.2016.1201.3 "));
    EXPECT_EQ(form.size(), QSize(412, 308));
    // Sixty period entries where index n holds n+1, with "1" selected.
    EXPECT_EQ(form.RzComboBox1->count(), 60);
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.RzImageComboBox1->count(), 13);
    EXPECT_TRUE(form.RzImageComboBox1->itemText(0).isEmpty());
    // Colours keep red in the lowest byte, so 0x000000FF is red. The colour-dialog test below
    // turns #123456 into 0x00563412.
    EXPECT_EQ(form.RzColorEdit1->colorValue(), 0x000000FFu);  // red
    ASSERT_EQ(form.RzImageComboBox2->count(), 2);
    EXPECT_EQ(form.RzImageComboBox2->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(form.RzImageComboBox2->itemText(1), QStringLiteral("Запланировать"));
    EXPECT_EQ(form.RzImageComboBox2->currentIndex(), TGroupAForm::kSmsNo);
    EXPECT_FALSE(form.RzButton1->isEnabled());
    // An empty name gives a red frame, and Готово stays disabled.
    EXPECT_EQ(form.nameFrameColor(), QColor(255, 0, 0));
}

TEST_F(GroupFormTest, AddsAGroupWithItsTab)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    TGroupAForm form(host, nullptr);
    form.show();
    // A name with spaces around it. Any valid text turns the frame navy, and the stored name is
    // trimmed.
    form.RzEdit1->setText(QStringLiteral("  Работа "));
    EXPECT_EQ(form.nameFrameColor(), QColor(0, 0, 0x80));  // navy
    EXPECT_EQ(form.RzEdit1Frame->borderColor(), QColor(0, 0, 0x80));
    form.RzColorEdit1->setColorValue(0x00FF0000);
    form.RzImageComboBox1->setCurrentIndex(11);
    // Index 29 stores a period of 30, since entry n holds n+1.
    form.RzComboBox1->setCurrentIndex(29);
    QTest::mouseClick(form.RzButton1, Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(Groups.GroupsList.size(), 2u);
    const TReminderGroup& group = *Groups.GroupsList[1];
    EXPECT_EQ(form.G1.get(), &group);
    EXPECT_EQ(group.GroupName, QStringLiteral("Работа"));
    EXPECT_EQ(group.GroupColor, 0x00FF0000u);
    EXPECT_EQ(group.ImageIndex, 11);
    EXPECT_EQ(group.GroupPeriod, 30);
    // A fresh id is generated, different from the existing "1".
    EXPECT_FALSE(group.GroupId.isEmpty());
    EXPECT_NE(group.GroupId, QStringLiteral("1"));
    EXPECT_EQ(host.appendedTabs, QStringList{QStringLiteral("Работа")});
    // The host gets the new tab by name. Its label is then set as "index:name" at position 1, the
    // group's place in the list.
    EXPECT_EQ(host.tabsSet, QStringList{QStringLiteral("1:Работа")});
}

TEST_F(GroupFormTest, GroupsAddedUnderOneClockReadingGetTheirOwnIds)
{
    // Three groups are saved back to back without showing the dialogs, so their ids may be made
    // under one clock reading. Every pair of ids must still differ.
    for (const char* name : {"Первая", "Вторая", "Третья"}) {
        TGroupAForm form(host, nullptr);
        form.RzEdit1->setText(QString::fromUtf8(name));
        form.RzButton1Click();
    }
    ASSERT_EQ(Groups.GroupsList.size(), 3u);
    EXPECT_NE(Groups.GroupsList[0]->GroupId, Groups.GroupsList[1]->GroupId);
    EXPECT_NE(Groups.GroupsList[1]->GroupId, Groups.GroupsList[2]->GroupId);
    EXPECT_NE(Groups.GroupsList[0]->GroupId, Groups.GroupsList[2]->GroupId);
}

TEST_F(GroupFormTest, EditsTheGroupAndItsTab)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    const TReminderGroupPtr group = addGroup(QStringLiteral("2"), QStringLiteral("Работа"), 4, 45);
    group->GroupColor = 0x00123456;  // not among the named colours
    host.mode = QStringLiteral("e");
    TGroupAForm form(host, group);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Редактирование группы"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("Работа"));
    EXPECT_EQ(form.RzColorEdit1->colorValue(), 0x00123456u);
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 4);
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("45"));

    form.RzEdit1->setText(QStringLiteral("Служба"));
    form.RzButton1Click();
    ASSERT_EQ(Groups.GroupsList.size(), 2u);
    EXPECT_EQ(group->GroupId, QStringLiteral("2"));
    EXPECT_EQ(group->GroupName, QStringLiteral("Служба"));
    EXPECT_EQ(group->GroupColor, 0x00123456u);  // kept as it was
    EXPECT_EQ(group->GroupPeriod, 45);
    // Editing relabels the group's existing tab and appends none.
    EXPECT_TRUE(host.appendedTabs.isEmpty());
    EXPECT_EQ(host.tabsSet, QStringList{QStringLiteral("1:Служба")});
}

TEST_F(GroupFormTest, BlankNameDoesNothingAndTheDialogStaysOpen)
{
    TGroupAForm form(host, nullptr);
    bool openAfter = false;
    // The callback runs inside exec. A blank name keeps Готово disabled, a direct click stores
    // nothing and leaves the dialog visible, and reject ends the loop.
    whenModalOpens([&](QWidget*) {
        form.RzEdit1->setText(QStringLiteral("   "));
        EXPECT_FALSE(form.RzButton1->isEnabled());
        form.RzButton1Click();
        openAfter = form.isVisible();
        form.reject();
    });
    form.exec();
    EXPECT_TRUE(openAfter);
    EXPECT_TRUE(Groups.GroupsList.empty());
    EXPECT_TRUE(host.appendedTabs.isEmpty());
}

TEST_F(GroupFormTest, PeriodThatIsNotANumberGoesBackToOne)
{
    TGroupAForm form(host, nullptr);
    form.show();
    // Non-numeric text is replaced by "1"; a number such as "33" stays.
    form.RzComboBox1->setEditText(QStringLiteral("дн"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("1"));
    form.RzComboBox1->setEditText(QStringLiteral("33"));
    EXPECT_EQ(form.RzComboBox1->currentText(), QStringLiteral("33"));
}

TEST_F(GroupFormTest, EscapeChangesNothing)
{
    const TReminderGroupPtr group = addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    host.mode = QStringLiteral("e");
    TGroupAForm form(host, group);
    whenModalOpens([&](QWidget*) {
        form.RzEdit1->setText(QStringLiteral("Другое"));
        const int start = host.ticks;
        // Two host ticks pass inside the modal loop before Escape, showing the host's timer keeps
        // running.
        QTest::qWaitFor([&] { return host.ticks >= start + 2; }, 5000);
        QTest::keyClick(form.RzEdit1, Qt::Key_Escape);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(group->GroupName, QStringLiteral("Дни рождения"));
    // The rejected dialog sets no tab label and leaves the name unchanged.
    EXPECT_TRUE(host.tabsSet.isEmpty());
}

TEST_F(GroupFormTest, OtherColourComesFromTheColourDialog)
{
    TGroupAForm form(host, nullptr);
    form.show();
    // The last colour entry is the one that opens the colour dialog.
    const int other = form.RzColorEdit1->count() - 1;
    ASSERT_EQ(form.RzColorEdit1->itemText(other), QStringLiteral("Другой цвет..."));

    // The real colour dialog, answered inside its loop after the host's timer fired there.
    int ticksInside = 0;
    // The callback runs inside QColorDialog's loop, which emitting activated() below opens. After
    // two ticks it picks a colour and accepts.
    whenModalOpens(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            const int start = host.ticks;
            QTest::qWaitFor([&] { return host.ticks >= start + 2; }, 5000);
            ticksInside = host.ticks - start;
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        },
        &form);
    emit form.RzColorEdit1->activated(other);
    EXPECT_GE(ticksInside, 2);
    // The picked colour is stored with red in the low byte: 0x12, 0x34, 0x56 becomes 0x00563412.
    // The box shows it as "#123456".
    EXPECT_EQ(form.RzColorEdit1->colorValue(), 0x00563412u);
    EXPECT_EQ(form.RzColorEdit1->currentText(), QStringLiteral("#123456"));

    // Cancelled: the colour stays.
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }, &form);
    // Rejecting the colour dialog keeps the earlier colour value and its text.
    emit form.RzColorEdit1->activated(form.RzColorEdit1->count() - 1);
    EXPECT_EQ(form.RzColorEdit1->colorValue(), 0x00563412u);
    EXPECT_EQ(form.RzColorEdit1->currentText(), QStringLiteral("#123456"));
}

TEST_F(GroupFormTest, FooterButtonsTurnGreenUnderTheMouse)
{
    TGroupAForm form(host, nullptr);
    form.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form.RzButton2, &enter);
    EXPECT_EQ(form.RzButton2->textColor(), QColor(0, 0x80, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.RzButton2, &leave);
    // At rest this dialog's footer text is black, and green while under the mouse.
    EXPECT_EQ(form.RzButton2->textColor(), QColor(0, 0, 0));
}

TEST_F(GroupFormTest, SchedulingQuestionsByBalance)
{
    addGroup(QStringLiteral("1"), QStringLiteral("Дни рождения"));
    addEvent(QStringLiteral("15.03.1980"), QStringLiteral("1"), QStringLiteral("Иван"));
    addEvent(QStringLiteral("16.03.1980"), QStringLiteral("1"), QStringLiteral("Мария"));
    // One of the three events is already queued, so scheduling needs two messages.
    addEvent(QStringLiteral("17.03.1980"), QStringLiteral("1"), QStringLiteral("Коля"), kStatusQueued);
    host.mode = QStringLiteral("e");
    const struct {
        int balance;
        int answer;
        QStringList boxes;
        int kept;
    } cases[] = {
        {2, 0, {kFullQuestion}, TGroupAForm::kSmsSchedule},    // the queued one does not count
        {2, 1, {kFullQuestion}, TGroupAForm::kSmsNo},
        {1, 0, {kBalanceShort, kPartialQuestion}, TGroupAForm::kSmsSchedule},
        {0, 1, {kBalanceShort, kPartialQuestion}, TGroupAForm::kSmsNo},
    };
    // Each case sets a balance and one answer for every box. Balance 2 covers both unqueued events
    // and brings only the full question. Balance 1 or 0 brings the balance warning first, then the
    // partial question.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        accountState().balance = c.balance;
        MessageBoxSeam::answerAlways(c.answer);
        MessageBoxSeam::clearCalls();
        TGroupAForm form(host, Groups.GroupsList[0]);
        form.show();
        form.RzImageComboBox2->setCurrentIndex(TGroupAForm::kSmsSchedule);
        QStringList boxes;
        // The seam's calls hold the raw "0=" markup, so they are compared with the prefixed
        // constants.
        for (const MessageBoxCall& call : MessageBoxSeam::calls())
            boxes << call.Txt;
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(MessageBoxSeam::calls().last().BT, 1);
        // Answer 0 keeps the schedule choice; answer 1 puts the box back to kSmsNo.
        EXPECT_EQ(form.RzImageComboBox2->currentIndex(), c.kept);
    }
}

TEST_F(GroupSmsServiceTest, SchedulesEveryEventOfTheGroupThatIsNotQueued)
{
    startService(10);
    const TReminderGroupPtr group = groupWithEvents();
    // With enough balance, one answer suffices: the full question is the only box.
    const QStringList boxes = scheduleFromDialog(group, {0});
    EXPECT_EQ(boxes, QStringList{shown(kFullQuestion)});
    const QStringList sids = sidsOf({QStringLiteral("Иван"), QStringLiteral("Коля"), QStringLiteral("Ольга")});
    for (const QString& sid : sids)
        EXPECT_FALSE(sid.isEmpty());
    // The scheduled events get three distinct, non-empty SIDs.
    EXPECT_EQ(QSet<QString>(sids.begin(), sids.end()).size(), 3);
    // No override cursor may remain once sending is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Мария keeps the SID she had, and Отчёт, in the other group, gets none.
    EXPECT_EQ(sidsOf({QStringLiteral("Мария")}), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(sidsOf({QStringLiteral("Отчёт")})[0].isEmpty());
    // The service receives one "Reminder: " text per scheduled event, in list order.
    EXPECT_EQ(serviceTexts(), (QStringList{QStringLiteral("Reminder: Иван"), QStringLiteral("Reminder: Коля"),
                                           QStringLiteral("Reminder: Ольга")}));
}

TEST_F(GroupSmsServiceTest, SchedulesWhatTheBalanceCoversWhenItIsShort)
{
    startService(2);
    const TReminderGroupPtr group = groupWithEvents();
    // Two answers: accept the balance warning, then agree to partial sending. With
    // startService(2), only the first two unqueued events in list order, Иван and Коля, are sent;
    // Ольга gets no SID.
    const QStringList boxes = scheduleFromDialog(group, {0, 0});
    EXPECT_EQ(boxes, (QStringList{shown(kBalanceShort), shown(kPartialQuestion)}));
    const QStringList sids = sidsOf({QStringLiteral("Иван"), QStringLiteral("Коля"), QStringLiteral("Ольга")});
    EXPECT_FALSE(sids[0].isEmpty());
    EXPECT_FALSE(sids[1].isEmpty());
    EXPECT_TRUE(sids[2].isEmpty());
    EXPECT_EQ(serviceTexts(), (QStringList{QStringLiteral("Reminder: Иван"), QStringLiteral("Reminder: Коля")}));
}

TEST_F(GroupSmsServiceTest, NoAnswersNothingSent)
{
    startService(10);
    const TReminderGroupPtr group = groupWithEvents();
    // Answer 1 to the full question sends nothing, and Иван's SID stays empty.
    const QStringList boxes = scheduleFromDialog(group, {1});
    EXPECT_EQ(boxes, QStringList{shown(kFullQuestion)});
    EXPECT_TRUE(serviceTexts().isEmpty());
    EXPECT_TRUE(sidsOf({QStringLiteral("Иван")})[0].isEmpty());
}
