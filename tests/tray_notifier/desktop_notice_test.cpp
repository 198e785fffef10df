/*
 * Tests DesktopNotice, which turns the notifier's actual events into at most one desktop
 * notification a day. The tests cover the summary and body text, the day check that reloads the
 * list after midnight, and real delivery to dunst on a private session bus. The fixture points
 * XDG_STATE_HOME at a temporary folder so the once-a-day stamp is written there. The base
 * fixture's "no bus" connection keeps postings off the desktop until a test installs its own bus
 * with setBusForTesting and clears it again.
 */
#include "notifier_fixture.h"
#include "platform/xdg_folders.h"
#include "scoped_environment.h"
#include "look/group_box.h"
#include "tray_notifier/desktop_notice.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

namespace datelark::test {
namespace {

// Seven events actual on 10 March 2026, nearest first in the file's order for ties; one with
// characters a markup body must escape.
QStringList sevenActualEvents()
{
    // The first line is the group, and the rest count by day and month. Against 10 March 2026 they
    // lie 0 to 10 days ahead, so the 20.03 row, second in the file, is the farthest.
    return {
        QStringLiteral("g|1|10|Дни рождения|clRed|0|"),
        QStringLiteral("20.03.1980|1|0|Через десять дней||||"),
        QStringLiteral("10.03.1980|1|0|Сегодня <Иван> & Мария|ivan@mail.ru|9021234567||"),
        QStringLiteral("11.03.1980|1|0|Завтра||||"),
        QStringLiteral("12.03.1980|1|0|Послезавтра||||"),
        QStringLiteral("13.03.1980|1|0|Через три дня||||"),
        QStringLiteral("14.03.1980|1|0|Через четыре дня||||"),
        QStringLiteral("15.03.1980|1|0|Через пять дней||||"),
    };
}

// Five rows of date, days ahead and description come nearest first, followed by a line holding
// only an ellipsis for the rest, behind which the 20.03 event falls. The plain body keeps < > &
// untouched.
const QString kSevenBody = QStringLiteral(
    "10.03 (+0) Сегодня <Иван> & Мария\n11.03 (+1) Завтра\n12.03 (+2) Послезавтра\n13.03 (+3) Через три дня\n"
    "14.03 (+4) Через четыре дня\n…");

// The same for a service that reads markup in the body, as dunst does.
const QString kSevenMarkupBody = QStringLiteral(
    "10.03 (+0) Сегодня &lt;Иван&gt; &amp; Мария\n11.03 (+1) Завтра\n12.03 (+2) Послезавтра\n"
    "13.03 (+3) Через три дня\n14.03 (+4) Через четыре дня\n…");

class DesktopNoticeTest : public NotifierTest {
protected:
    void SetUp() override
    {
        NotifierTest::SetUp();
        // Every test gets its own state folder. The variable lives in a member declared after the
        // folder, so it is destroyed before the folder is removed.
        environment.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    QTemporaryDir state;
    ScopedEnvironment environment;
};

TEST_F(DesktopNoticeTest, SummaryAndBodyAreTheNearestRowsAtMostFiveThenAnEllipsis)
{
    writeEvents(sevenActualEvents());
    TForm2& form = open();
    ASSERT_EQ(ActualEvents.EventsList.size(), 7u);
    EXPECT_EQ(DesktopNotice::summary(7), QStringLiteral("Актуальные события (7)"));
    EXPECT_EQ(DesktopNotice::body(ActualEvents.EventsList, false), kSevenBody);
    EXPECT_EQ(DesktopNotice::body(ActualEvents.EventsList, true), kSevenMarkupBody);

    // Five rows is the cap: 6 and 7 events both give five rows plus the ellipsis line, while 5
    // events give five rows and no ellipsis.
    const struct {
        std::size_t count;
        int lines;
        bool ellipsis;
    } cases[] = {{1, 1, false}, {5, 5, false}, {6, 6, true}, {7, 6, true}};
    for (const auto& c : cases) {
        // Takes a prefix of the loaded events; the cast is needed because the iterator offset is
        // signed.
        const std::vector<TReminderEventPtr> first(ActualEvents.EventsList.begin(),
                                                   ActualEvents.EventsList.begin() + static_cast<long>(c.count));
        const QStringList lines = DesktopNotice::body(first, false).split(u'\n');
        EXPECT_EQ(lines.size(), c.lines) << c.count;
        EXPECT_EQ(lines.last() == QStringLiteral("…"), c.ellipsis) << c.count;
    }
    // No bus to post to: nothing is posted, nothing remembered.
    EXPECT_FALSE(form.desktopNotice()->pending());
    EXPECT_FALSE(QFile::exists(DesktopNotice::stampPath()));
    // The stamp path follows XDG_STATE_HOME, so it lies inside this test's folder.
    EXPECT_EQ(DesktopNotice::stampPath(), state.path() + QStringLiteral("/datelark/notified"));
}

TEST_F(DesktopNoticeTest, ANewDayWhileRunningReloadsTheHiddenListForTheNotice)
{
    writeEvents(sevenActualEvents());
    TForm2& form = open();
    QSignalSpy dayChanged(form.desktopNotice(), &DesktopNotice::dayChanged);
    // checkDay is called by name through the meta-object, so it must stay invokable. On the same
    // day it emits nothing.
    QMetaObject::invokeMethod(form.desktopNotice(), "checkDay");
    EXPECT_EQ(dayChanged.size(), 0);  // the same day: nothing to do
    EXPECT_EQ(form.listedCount(), 7);

    // At one minute past midnight on the next day, 10.03 is yesterday, so the reload drops it and
    // the group box title counts 6.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 11), QTime(0, 1)));
    QMetaObject::invokeMethod(form.desktopNotice(), "checkDay");
    EXPECT_EQ(dayChanged.size(), 1);
    EXPECT_EQ(form.listedCount(), 6);  // yesterday's event has gone from the list
    EXPECT_EQ(form.RzGroupBox6->title(), QStringLiteral(" Актуальные события (6):"));
}

// A session bus of the test's own with dunst, the freedesktop notification service, on an X
// server of its own; every process it starts it ends.
class RealNotificationService {
public:
    // Stops dunst, then the X server, then the bus. Each gets five seconds after terminate before
    // it is killed, and processes that never ran are skipped.
    ~RealNotificationService()
    {
        for (QProcess* process : {&m_dunst, &m_xvfb, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished();
                }
            }
        }
    }

    // Returns the first of the four tools not found on PATH, or an empty string when all are
    // there; a non-empty answer makes the test skip.
    static QString missingTool()
    {
        for (const char* tool : {"dbus-daemon", "Xvfb", "dunst", "dunstctl"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        }
        return {};
    }

    // The bus alone, without a notification service on it yet.
    bool startBus(const QString& folder)
    {
        // No service folders: nothing is started on demand, so "no service" stays so.
        const QString config = folder + QStringLiteral("/bus.conf");
        // The bus listens on a unix socket in the test folder. EXTERNAL authentication and a
        // default policy that lets any client send anywhere and own any name allow dunst to take
        // the notification name.
        writeBytes(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:tmpdir=" + QFile::encodeName(folder) +
                           "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n");
        // --nofork keeps the daemon a child that QProcess can stop, and --print-address=1 writes
        // the bus address to standard output as the first line read below.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !eventuallyRead(m_bus, m_address))
            return false;
        // dunst and every dunstctl run get this environment: the private bus address, with HOME
        // and XDG_CONFIG_HOME inside the test folder, so the real home's settings stay out.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_environment.insert(QStringLiteral("HOME"), folder);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
        return true;
    }

    bool startDunst()
    {
        // -displayfd 1 makes Xvfb choose a free display and print its number on standard output;
        // -nolisten tcp keeps it to local sockets.
        m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        QString display;
        if (!m_xvfb.waitForStarted() || !eventuallyRead(m_xvfb, display))
            return false;
        // A printed number such as 99 becomes DISPLAY ":99".
        m_environment.insert(QStringLiteral("DISPLAY"), u':' + display);
        m_dunst.setProcessEnvironment(m_environment);
        m_dunst.start(QStringLiteral("dunst"), {});
        if (!m_dunst.waitForStarted())
            return false;
        // dunstctl is-paused exiting with 0 is taken as the sign that dunst answers on the bus,
        // polled until then or until the bound runs out.
        return eventually([this] { return dunstctl({QStringLiteral("is-paused")}).exitCode == 0; });
    }

    QString address() const { return m_address; }

    struct Run {
        int exitCode = -1;
        QByteArray out;
    };
    Run dunstctl(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral("dunstctl"), arguments);
        process.waitForFinished(10000);
        // A run that did not end normally reports -1, so callers comparing with 0 treat it as a
        // failure.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
    }

    // What dunst was given, as its history lists it: one object per notification.
    QJsonArray history() const
    {
        // close-all first moves notifications still on screen into the history that the next call
        // lists.
        dunstctl({QStringLiteral("close-all")});
        const QJsonDocument json = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")}).out);
        // The history nests the list under "data" as an array of arrays, and the first inner array
        // is taken. Any missing level yields an empty array.
        return json.object().value(QStringLiteral("data")).toArray().at(0).toArray();
    }

private:
    // The first line a process prints, waited for with the event loop running.
    static bool eventuallyRead(QProcess& process, QString& line)
    {
        QByteArray out;
        // Reads in 100 ms slices for up to 20 seconds until a newline has arrived. Only the first
        // line is kept, trimmed, and an empty line counts as failure.
        const bool read = eventually([&] {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
            return out.contains('\n');
        }, 20000);
        line = QString::fromUtf8(out).section(u'\n', 0, 0).trimmed();
        return read && !line.isEmpty();
    }

    QProcess m_bus;
    QProcess m_xvfb;
    QProcess m_dunst;
    QString m_address;
    QProcessEnvironment m_environment;
};

QString text(const QJsonObject& notification, const char* field)
{
    // Each dunst history field is an object whose "data" member holds the value, so a missing
    // field gives an empty string.
    return notification.value(QString::fromLatin1(field)).toObject().value(QStringLiteral("data")).toString();
}

bool settled(TForm2& form)
{
    // Pumps the event loop until the notice has no posting in flight, returning false if the
    // wait's bound runs out.
    return eventually([&form] {
        QCoreApplication::processEvents();
        return !form.desktopNotice()->pending();
    });
}

TEST_F(DesktopNoticeTest, ReachesDunstOnceADayAndItsDefaultActionOpensTheWindow)
{
    if (const QString missing = RealNotificationService::missingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QTemporaryDir folder;
    RealNotificationService service;
    ASSERT_TRUE(service.startBus(folder.path()));
    const QString connectionName = QStringLiteral("notice test");
    const QDBusConnection bus = QDBusConnection::connectToBus(service.address(), connectionName);
    // A private connection is closed before its last reference goes, or libdbus aborts.
    const std::shared_ptr<void> disconnect(nullptr, [&connectionName](void*) {
        DesktopNotice::setBusForTesting(std::nullopt);
        QDBusConnection::disconnectFromBus(connectionName);
    });
    ASSERT_TRUE(bus.isConnected());
    DesktopNotice::setBusForTesting(bus);
    writeEvents(sevenActualEvents());

    // A bus without a notification service: nothing breaks, nothing is remembered.
    ASSERT_TRUE(settled(open()));
    EXPECT_FALSE(QFile::exists(DesktopNotice::stampPath()));

    ASSERT_TRUE(service.startDunst());
    TForm2& form = open();
    // This form is opened after dunst is up, so its posting reaches dunst. The spy sees one posted
    // signal, and the stamp records the day as an ISO date followed by a newline.
    QSignalSpy posted(form.desktopNotice(), &DesktopNotice::posted);
    ASSERT_TRUE(settled(form));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(test::readBytes(DesktopNotice::stampPath()), QByteArray("2026-03-10\n"));

    // The notification's default action brings the window up.
    EXPECT_EQ(form.Tag(), 0);
    // Invokes action 0 on the notification dunst shows, and the window comes up: the form's Tag
    // goes from 0 to 1.
    ASSERT_EQ(service.dunstctl({QStringLiteral("action"), QStringLiteral("0")}).exitCode, 0);
    EXPECT_TRUE(eventually([&form] {
        QCoreApplication::processEvents();
        return form.Tag() == 1;
    }));

    const QJsonArray history = service.history();
    ASSERT_EQ(history.size(), 1);
    const QJsonObject notification = history.at(0).toObject();
    EXPECT_EQ(text(notification, "appname"), QStringLiteral("Datelark"));
    EXPECT_EQ(text(notification, "summary"), QStringLiteral("Актуальные события (7)"));
    // dunst reads markup, so the body arrives in its escaped form.
    EXPECT_EQ(text(notification, "body"), kSevenMarkupBody);

    // A second start the same day posts nothing; the next day it posts again.
    TForm2& again = open();
    ASSERT_TRUE(settled(again));
    // The stamp already holds today's date, so this form posted nothing.
    EXPECT_EQ(service.history().size(), 1);
    // A day later the stamp is stale, so the next form posts again, now with 6 events.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 11), QTime(0, 1)));
    TForm2& nextDay = open();
    QSignalSpy postedNextDay(nextDay.desktopNotice(), &DesktopNotice::posted);
    ASSERT_TRUE(settled(nextDay));
    EXPECT_EQ(postedNextDay.size(), 1);
    const QJsonArray twoDays = service.history();
    ASSERT_EQ(twoDays.size(), 2);
    QStringList summaries;
    for (const auto& entry : twoDays)
        summaries.append(text(entry.toObject(), "summary"));
    // The summaries are sorted so the check does not depend on the order dunst lists its history
    // in.
    summaries.sort();
    EXPECT_EQ(summaries, (QStringList{QStringLiteral("Актуальные события (6)"), QStringLiteral("Актуальные события (7)")}));
}

}  // namespace
}  // namespace datelark::test
