// The gadget against the reference service on loopback, through its own transport: the status
// refresh with its poll, and scheduling and cancelling a reminder from a status picture.

#include "gadget_fixture.h"

#include "model/events.h"
#include "reference_service.h"
#include "service/client_identity.h"
#include "service/gadget_transport.h"
#include "service/message_statuses.h"
#include "service/service_address.h"
#include "service/service_request.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace datelark;
using namespace datelark::test;

namespace {

const QString kQueuedHint = QStringLiteral("СМС оповещение запланировано. Отменить?");
const QString kNoneHint = QStringLiteral("СМС не запланировано. Запланировать?");

// A loopback door in front of the service that holds every request until the test lets it through,
// so the gadget's poll can be seen ticking while the answer is still out.
class HeldService final {
public:
    explicit HeldService(int servicePort) : m_servicePort(servicePort)
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
    }
    bool listening() const { return m_listening; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Passes the next request on to the service and its answer back; false when none came within
    // waitMs.
    bool releaseOne(int waitMs)
    {
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(waitMs))
            return false;
        std::unique_ptr<QTcpSocket> client(m_server.nextPendingConnection());
        const QByteArray request = readRequest(*client);
        QTcpSocket service;
        service.connectToHost(QHostAddress::LocalHost, quint16(m_servicePort));
        if (request.isEmpty() || !service.waitForConnected(10000))
            return false;
        service.write(request);
        service.waitForBytesWritten(10000);
        QByteArray answer;
        while (service.waitForReadyRead(10000) || service.bytesAvailable() > 0) {
            answer += service.readAll();
            if (service.state() != QAbstractSocket::ConnectedState && service.bytesAvailable() == 0)
                break;
        }
        answer += service.readAll();
        client->write(answer);
        client->waitForBytesWritten(10000);
        client->disconnectFromHost();
        return !answer.isEmpty();
    }

private:
    static QByteArray readRequest(QTcpSocket& socket)
    {
        QByteArray data;
        while (socket.waitForReadyRead(10000)) {
            data += socket.readAll();
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            qsizetype length = 0;
            for (const QByteArray& line : data.left(end).split('\n')) {
                if (line.trimmed().toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            if (data.size() >= end + 4 + length)
                return data;
        }
        return {};
    }

    QTcpServer m_server;
    int m_servicePort;
    bool m_listening = false;
};

class GadgetServiceTest : public GadgetTest {
protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        // The service sends what is due by the real clock; the reminders scheduled here lie ahead.
        Clock::setFixedNow(QDateTime(QDate(QDate::currentDate().year() + 1, 3, 10), QTime(12, 0)));
        ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QStringLiteral("20")}))
            << service.errorString().toStdString();
        service.useForRequests();
        writeEvents({
            QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
            QStringLiteral("10.03.1980|1|0|Иван|ivan@mail.ru|9021234567||"),
            QStringLiteral("12.03.1980|1|0|Мария||9157654321||"),
        });
    }

    // Posts to a script of the service through the gadget's transport.
    QString post(const QString& script, const QStringList& lines)
    {
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        QString answer;
        PostRequest(QString(), text, service.baseUrl() + QStringLiteral("/program/dlk/") + script, answer);
        return answer;
    }

    void confirmPhone(const QString& phone)
    {
        post(QStringLiteral("dlk_reg.php"),
             {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("ver=3.2016.1201.1")});
        post(QStringLiteral("dlk_update_phone.php"), {QStringLiteral("hid=") + GetHid(), QStringLiteral("login=") + phone});
    }

    ReferenceService service;
};

}  // namespace

TEST_F(GadgetServiceTest, PollTicksWhileTheAnswerIsOutThenDrawsTheStatuses)
{
    confirmPhone(QStringLiteral("9021234567"));
    HeldService held(service.port());
    ASSERT_TRUE(held.listening());
    setServiceUrlOverride(held.baseUrl());

    TDLK_Gadget& gadget = open();
    EXPECT_EQ(requestTransport(), RequestTransport::Gadget);
    // The answer is held: the poll only counts, and the pictures still offer to set SMS up.
    for (int tick = 0; tick < 5; ++tick)
        gadget.tmr1Timer();
    EXPECT_TRUE(gadget.tmr1->isActive());
    EXPECT_EQ(gadget.statusPoll().ticks(), 5);
    EXPECT_EQ(gadget.statusRefresh().code(), 0);
    EXPECT_EQ(gadget.rows()[0]->statusPicture()->toolTip(), QStringLiteral("СМС оповещение не настроено. Настроить?"));

    // The account query, then the status query.
    for (int i = 0; i < 1000 && gadget.statusRefresh().code() == 0; ++i)
        held.releaseOne(20);
    ASSERT_TRUE(waitForRefresh(gadget));
    EXPECT_EQ(gadget.statusRefresh().code(), 1);
    gadget.tmr1Timer();
    EXPECT_FALSE(gadget.tmr1->isActive());
    EXPECT_EQ(accountState().confirmedPhone, QStringLiteral("9021234567"));
    for (EventRow* row : gadget.rows())
        EXPECT_EQ(row->statusPicture()->toolTip(), kNoneHint);
    service.useForRequests();
}

TEST_F(GadgetServiceTest, StatusPictureSchedulesAndCancelsWithoutAsking)
{
    confirmPhone(QStringLiteral("9021234567"));
    TDLK_Gadget& gadget = open();
    // Ticks that come before the answer only count.
    gadget.tmr1Timer();
    ASSERT_TRUE(waitForRefresh(gadget));
    gadget.tmr1Timer();
    ASSERT_FALSE(gadget.tmr1->isActive());

    EventRow* row = gadget.rows()[1];
    const TReminderEventPtr event = ActualEvents.EventsList[1];
    const auto answered = [&gadget] {
        return eventuallyProcessing([&gadget] { return gadget.smsRequests().pendingCount() == 0; });
    };
    row->statusPicture()->press();
    // On a worker: the picture shows it busy until the answer, and a second press does nothing.
    EXPECT_TRUE(row->isBusy());
    EXPECT_EQ(gadget.statusText(), EventRow::kBusyHint);
    row->statusPicture()->press();
    EXPECT_EQ(gadget.smsRequests().pendingCount(), 1);
    ASSERT_TRUE(answered());
    EXPECT_FALSE(row->isBusy());
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    EXPECT_FALSE(event->SID.isEmpty());
    EXPECT_EQ(row->statusPicture()->toolTip(), kQueuedHint);
    EXPECT_EQ(gadget.statusText(), kQueuedHint);
    EXPECT_TRUE(starter.programs.isEmpty());

    // The service has it queued under that identifier.
    StatusAnswer statuses = QueryMessageStatuses();
    ASSERT_EQ(statuses.code, 1);
    const TReminderEvent before = *event;
    event->Status.clear();
    applyMessageStatuses(statuses.records, ActualEvents);
    EXPECT_EQ(event->Status, QStringLiteral("В очереди"));
    EXPECT_EQ(event->SID, before.SID);

    row->statusPicture()->press();
    ASSERT_TRUE(answered());
    EXPECT_TRUE(event->SID.isEmpty());
    EXPECT_TRUE(event->Status.isEmpty());
    EXPECT_EQ(row->statusPicture()->toolTip(), kNoneHint);
    EXPECT_EQ(gadget.statusText(), kNoneHint);

    // The gadget never writes the events file: the next build reads it as it was.
    gadget.tmr2Timer();
    EXPECT_TRUE(ActualEvents.EventsList[1]->SID.isEmpty());
}

TEST_F(GadgetServiceTest, UnreachableServiceLeavesThePicturesAndSendsClicksToTheControlCenter)
{
    confirmPhone(QStringLiteral("9021234567"));
    UnreachableService unreachable;
    TDLK_Gadget& gadget = open();
    ASSERT_TRUE(waitForRefresh(gadget));
    EXPECT_LT(gadget.statusRefresh().code(), 0);
    gadget.tmr1Timer();
    EXPECT_FALSE(gadget.tmr1->isActive());
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
    gadget.rows()[0]->statusPicture()->press();
    EXPECT_EQ(starter.programs, QStringList{installPath(QStringLiteral("/DLK_CC"))});
}

TEST_F(GadgetServiceTest, ARebuildWhileTheAnswerIsOutStartsAFreshRefresh)
{
    confirmPhone(QStringLiteral("9021234567"));
    HeldService held(service.port());
    ASSERT_TRUE(held.listening());
    setServiceUrlOverride(held.baseUrl());

    TDLK_Gadget& gadget = open();
    gadget.tmr1Timer();
    gadget.tmr1Timer();
    // Five minutes pass with the first answer still out: the rebuild starts a new refresh and a
    // new poll, and only the new refresh's outcome counts.
    gadget.tmr2Timer();
    EXPECT_EQ(gadget.statusPoll().ticks(), 0);
    EXPECT_EQ(gadget.statusRefresh().code(), 0);
    for (int i = 0; i < 1000 && gadget.statusRefresh().code() == 0; ++i)
        held.releaseOne(20);
    ASSERT_EQ(gadget.statusRefresh().code(), 1);
    gadget.tmr1Timer();
    EXPECT_FALSE(gadget.tmr1->isActive());
    ASSERT_EQ(gadget.rows().size(), 2);
    for (EventRow* row : gadget.rows())
        EXPECT_EQ(row->statusPicture()->toolTip(), kNoneHint);

    // The first refresh's worker gets its answers too and ends without touching the new build.
    for (int i = 0; i < 200 && gadget.statusRefresh().runningWorkers() > 0; ++i)
        held.releaseOne(20);
    EXPECT_EQ(gadget.statusRefresh().runningWorkers(), 0);
    EXPECT_EQ(gadget.statusRefresh().code(), 1);
    EXPECT_EQ(gadget.rows()[0]->statusPicture()->toolTip(), kNoneHint);
    service.useForRequests();
}
