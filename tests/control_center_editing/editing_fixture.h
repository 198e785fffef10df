#pragma once

#include "cc_editing/editing_host.h"
#include "cc_editing/editing_widgets.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "dialogs/msg_box_form.h"
#include "look/flat_button.h"
#include "model/events.h"
#include "model/report_list.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "reference_service.h"
#include "service/account_state.h"
#include "service/client_identity.h"
#include "service/service_request.h"
#include "service/transport.h"
#include "temporary_installation.h"
#include "test_support.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace datelark::test {

// The main window as the dialogs see it: it records what they ask of it, and its 100 ms timer
// keeps firing (also inside every modal loop), rebuilding a groups list from the model each time,
// as the main window's polls do.
class FakeHost final : public cc::EditingHost {
public:
    FakeHost()
    {
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            Rows rows;
            Groups.ShowGroups(rows);
        });
        timer.start();
    }

    QWidget* dialogParent() override { return parent; }
    int currentGroupTabPosition() const override { return position; }
    void showGroups() override { ++showGroupsCalls; }
    void appendGroupTab(const TReminderGroup& group) override { appendedTabs << group.GroupName; }
    void setGroupTab(int groupPosition, const TReminderGroup& group) override
    {
        tabsSet << QString::number(groupPosition) + u':' + group.GroupName;
    }
    QString editMode() const override { return mode; }
    void setEditMode(const QString& m) override
    {
        mode = m;
        modesSet << m;
    }

    QWidget* parent = nullptr;
    int position = -1;
    QString mode = QStringLiteral("a");
    QStringList modesSet;
    int showGroupsCalls = 0;
    QStringList appendedTabs;
    QStringList tabsSet;
    int ticks = 0;
    QTimer timer;

private:
    struct Rows final : TReportList {
        void Clear() override {}
        void AddRow(const TReportRow&) override {}
    };
};

// Answers the real message boxes one after the other from inside their modal loops, each only
// after the host's timer has fired twice while it was open. Records the text of every box.
class BoxAnswerer final : public QObject {
public:
    BoxAnswerer(FakeHost& host, QList<int> answers)
        : m_host(host)
        , m_answers(std::move(answers))
    {
        TMsgBoxForm::shared().installEventFilter(this);
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }
    ~BoxAnswerer() override { TMsgBoxForm::shared().removeEventFilter(this); }

    QStringList texts;         // the paragraphs of each box, joined by "\n"
    QList<bool> twoButtons;    // whether each box offered a second button
    QList<int> ticksWhileOpen; // host timer ticks seen inside each box before the answer

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++m_shows;
            m_ticksAtShow = m_host.ticks;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void poll()
    {
        TMsgBoxForm& box = TMsgBoxForm::shared();
        if (m_shows == m_answered || !box.isVisible() || m_host.ticks < m_ticksAtShow + 2)
            return;
        m_answered = m_shows;
        QStringList lines;
        for (QLabel* label : box.paragraphLabels())
            lines << label->text();
        texts << lines.join(u'\n');
        twoButtons << box.RzButton2->isVisible();
        ticksWhileOpen << m_host.ticks - m_ticksAtShow;
        const int answer = m_answers.isEmpty() ? 1 : m_answers.takeFirst();
        (answer == 0 ? box.RzButton1 : box.RzButton2)->click();
    }

    FakeHost& m_host;
    QList<int> m_answers;
    QTimer m_poll;
    int m_shows = 0;
    int m_answered = 0;
    int m_ticksAtShow = 0;
};

// "Готово" of an event or group dialog, then the wait for the answer of the SMS request it sent
// on a worker, if it sent one.
template <typename Dialog>
bool pressDoneAndWaitForAnswer(Dialog& form)
{
    form.RzButton1Click();
    return eventuallyProcessing([&form] { return !form.smsRequest().inFlight(); });
}

// Each test: an installation of its own with the localized captions, an empty model, today
// pinned to 10 March 2026, the message box answered "Да" by the seam unless a test shows real
// boxes, no account.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.ready());
        resetModel(QDate(2026, 3, 10));
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
        MessageBoxSeam::answerAlways(0);
        accountState() = AccountState{};
        ASSERT_TRUE(writeTextFileAtomically(m_install.file(QStringLiteral("/Config/default.lan")),
                                            {QStringLiteral("m_02=Новое событие"),
                                             QStringLiteral("m_03=Редактирование события"),
                                             QStringLiteral("m_04=Новая группа"),
                                             QStringLiteral("m_05=Редактирование группы")}));
    }

    void TearDown() override
    {
        MessageBoxSeam::reset();
        ApplicationInfo::reset();
        accountState() = AccountState{};
        resetModel();
    }

    static TReminderGroupPtr addGroup(const QString& id, const QString& name, int image = 0, int period = 7)
    {
        auto group = std::make_shared<TReminderGroup>();
        group->GroupId = id;
        group->GroupName = name;
        group->ImageIndex = image;
        group->GroupPeriod = period;
        group->GroupColor = 0x000000FF;
        Groups.GroupsList.push_back(group);
        return group;
    }

    static TReminderEventPtr addEvent(const QString& date, const QString& group, const QString& description,
                                      const QString& status = {})
    {
        auto event = std::make_shared<TReminderEvent>();
        event->EventDate = date;
        event->EventGroup = group;
        event->EventDescription = description;
        event->EventPeriod = 3;
        event->Status = status;
        event->EventDateNum = event->DateConv();
        Events.EventsList.push_back(event);
        return event;
    }

    FakeHost host;

private:
    TemporaryInstallation m_install;
};

// The same against the reference service: an account with a confirmed phone 9021234567 and the
// given balance, known to the program's account state as the main window's query leaves it.
class EditingServiceTest : public EditingTest {
protected:
    void startService(int balance)
    {
        // The service sends what is due by the real clock; the reminders scheduled here lie ahead.
        Clock::setFixedNow(QDateTime(QDate(QDate::currentDate().year() + 1, 3, 10), QTime(12, 0)));
        ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QString::number(balance)}))
            << service.errorString().toStdString();
        service.useForRequests();
        post(QStringLiteral("dlk_reg.php"), {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="),
                                             QStringLiteral("ver=3.2016.1201.3")});
        post(QStringLiteral("dlk_update_phone.php"),
             {QStringLiteral("hid=") + GetHid(), QStringLiteral("login=9021234567")});
        accountState().confirmedPhone = QStringLiteral("9021234567");
        accountState().balance = balance;
    }

    QString post(const QString& script, const QStringList& lines)
    {
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        return SendServiceRequest(text, service.baseUrl() + QStringLiteral("/program/dlk/") + script);
    }

    ReferenceService service;
};

}  // namespace datelark::test
