/*
 * Starts a reference service, schedules SMS reminders on it through the same requests the programs
 * send, and opens the Control Center against it. The test then checks that the status query
 * started by the window's first activation turns each event's status picture from "unknown" into
 * "queued" or "sent".
 */
#include "control_center_fixture.h"

#include "service/client_identity.h"
#include "service/transport.h"

using namespace datelark;
using namespace datelark::test;

namespace {

// Posts to a script of the reference service the way the programs do.
QString post(const ReferenceService& service, const QString& script, const QStringList& lines)
{
    // Every line, the last one included, ends with CRLF.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    // Returns the service's answer text, posted to the named script under /program/dlk/.
    return SendServiceRequest(text, service.baseUrl() + QStringLiteral("/program/dlk/") + script);
}

void scheduleOnService(const ReferenceService& service, const QString& description, const QString& sendTime)
{
    // Registers, sets the phone, then adds a scheduled SMS whose text carries the send time and
    // the description between ~ separators. A failed ASSERT here ends only this helper, not the
    // test.
    post(service, QStringLiteral("dlk_reg.php"),
         {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("ver=3.2016.1201.3")});
    post(service, QStringLiteral("dlk_update_phone.php"), {QStringLiteral("hid=") + GetHid(), QStringLiteral("login=9021234567")});
    const QString answer = post(service, QStringLiteral("dlk_add_sch_sms.php"),
                                {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("passwd="),
                                 QStringLiteral("sign=MINDALERT"), QStringLiteral("smscnt=1"), QStringLiteral("to=79021234567"),
                                 QStringLiteral("txt=") + sendTime + QStringLiteral("~Reminder: ") + description
                                     + QStringLiteral("~1~|")});
    ASSERT_FALSE(answer.isEmpty());
}

}  // namespace

TEST_F(ControlCenterTest, TheStatusesAskedForAtActivationDrawTheEventsStatusPictures)
{
    ReferenceService service;
    // The account starts with a balance of 20.
    ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QStringLiteral("20")})) << service.errorString().toStdString();
    service.useForRequests();
    scheduleOnService(service, QStringLiteral("Мария"), QStringLiteral("2099-03-12 10:00:00"));
    scheduleOnService(service, QStringLiteral("Коля"), QStringLiteral("2000-01-01 10:00:00"));  // due: sent at once
    writeEvents(twoGroupsWith({QStringLiteral("10.03.1980|100|0|Иван||||"), QStringLiteral("12.03.1980|100|0|Мария||||"),
                               QStringLiteral("15.03.1980|100|0|Коля||||")}));
    TForm1& window = open();
    // The start-up account query is stopped, so that only the activation query runs during the
    // test.
    window.Timer8->stop();
    EXPECT_EQ(column(*window.eventsModel(), 2).size(), 3);
    const auto icons = [&window] {
        QList<int> list;
        for (int r = 0; r < window.eventsModel()->rowCount(); ++r)
            list.append(window.eventsModel()->row(r).ImageIndex);
        return list;
    };
    EXPECT_EQ(icons(), (QList<int>{8, 8, 8}));  // no status known yet

    // The sender of the service marks the due reminder sent within its interval.
    QTest::qWait(1500);
    // The first activation starts Timer1 for the status query.
    window.FormActivate();
    EXPECT_TRUE(window.Timer1->isActive());
    window.FormActivate();  // only the first activation asks
    // Timer1 stopping marks the end of the query.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Timer1->isActive(); }, 10000));
    // Мария, the second event, is scheduled for a future time, so she stays queued.
    EXPECT_EQ(Events.EventsList[1]->Status, QStringLiteral("В очереди"));
    // Иван has no reminder on the service, so his picture stays 8.
    EXPECT_EQ(icons(), (QList<int>{8, 9, 10}));  // none, queued, sent
}
