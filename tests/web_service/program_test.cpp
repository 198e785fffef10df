// dlk_service as a program: started with an argument list, read through its "listening on" line,
// stopped by a signal, and its exit codes for what keeps it from starting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

#include "answer_fields.h"
#include "running_service.h"
#include "service_client.h"
#include "web_service/service_options.h"

using namespace datelark;
using namespace datelark::test;

namespace {

// DLK_SERVICE_PROGRAM is a preprocessor macro that comes from outside this file and names the
// program under test.
const QString kProgram = QStringLiteral(DLK_SERVICE_PROGRAM);

// Starts the program and waits for its first line; the port, or 0 when it never came.
int startAndReadPort(QProcess& process, const QStringList& arguments)
{
    process.setProgram(kProgram);
    process.setArguments(arguments);
    process.start();
    // Every wait is bounded at 10 seconds, so a program that hangs fails the test instead of
    // blocking it.
    if (!process.waitForStarted(10000))
        return 0;
    // canReadLine turns true only once a whole line has arrived, and waitForReadyRead may return
    // with part of one, so the loop keeps waiting.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return 0;
    }
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const auto match = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The outcome of a run that ended by itself; exitCode stays -1 after a timeout or a crash.
struct Finished {
    int exitCode = -1;
    QString standardError;
    QString standardOutput;
};

// Runs the program to its end and collects its exit code and both output streams.
Finished runToEnd(const QStringList& arguments)
{
    QProcess process;
    process.start(kProgram, arguments);
    Finished finished;
    // A program still running after 15 seconds is killed, and the default Finished with -1 is
    // returned.
    if (!process.waitForFinished(15000)) {
        process.kill();
        // The second wait lets the kill take effect before the QProcess goes out of scope.
        process.waitForFinished();
        return finished;
    }
    // After a crash the exit code carries no meaning, so only a normal exit reports one.
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    finished.standardError = QString::fromUtf8(process.readAllStandardError());
    finished.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    return finished;
}

// Two runs on one database file: the second must find the account the first one made. The two runs
// stop the program with different signals.
TEST(WebServiceProgram, ServesOnTheAnnouncedPortKeepsItsDatabaseAndStopsOnSignals)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("service.db"));
    std::string code;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        const int port = startAndReadPort(process, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), db,
                                                    QStringLiteral("--initial-balance"), QStringLiteral("7"),
                                                    QStringLiteral("--price"), QStringLiteral("2.25")});
        ASSERT_GT(port, 0) << process.readAllStandardError().toStdString();

        // The first query for an unknown hid creates the account with the balance and price given
        // on the command line.
        const Reply reply = ServiceClient(port).post("/program/dlk/dlk_reg.php", {{"hid", "46600-43981"}, {"login", ""}});
        ASSERT_EQ(reply.status, 200);
        const auto fields = splitAnswer(reply.text(), ':');
        // Field 4 is the balance, field 5 the price and field 12 the account's confirmation code.
        ASSERT_EQ(fields.size(), 13u);
        EXPECT_EQ(fields[4], "7");
        EXPECT_EQ(fields[5], "2.25");
        // The code is made once when the account is created, so an equal code in the second run
        // shows that the account came from the file.
        if (run == 0)
            code = fields[12];
        else
            EXPECT_EQ(fields[12], code) << "the second start found the account in the same file";

        ::kill(static_cast<pid_t>(process.processId()), run == 0 ? SIGTERM : SIGINT);
        // The first run sends SIGTERM and the second SIGINT; either must end the program normally
        // with kExitOk before the next run opens the file.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), web::kExitOk);
    }
    EXPECT_TRUE(QFile::exists(db));
}

TEST(WebServiceProgram, ClockOffsetMovesTheSendingOfReminders)
{
    QTemporaryDir dir;
    QProcess process;
    // A day ahead: a reminder due in half a day by the real clock is sent at once.
    const int port = startAndReadPort(process, {QStringLiteral("--db"), dir.filePath(QStringLiteral("s.db")),
                                                QStringLiteral("--initial-balance"), QStringLiteral("1"),
                                                QStringLiteral("--clock-offset-seconds"), QStringLiteral("86400")});
    ASSERT_GT(port, 0);
    // The test's own ServiceClock has no offset, so now + 43200 is half a day in the service's
    // past and the reminder is due as soon as it is added.
    const std::string when = web::formatServiceTime(web::ServiceClock().now() + 43200);
    ServiceClient client(port);
    ASSERT_TRUE(confirmPhone(client, "46600-43981"));
    ASSERT_EQ(client
                  .post("/program/dlk/dlk_add_sch_sms.php",
                        {{"hid", "46600-43981"}, {"smscnt", "1"}, {"to", "79021234567"}, {"txt", when + "~Reminder: a~1~|"}})
                  .status,
              200);
    // State 1 in the first record shows the reminder was sent when the status was asked for, with
    // no wait for the sender loop.
    EXPECT_EQ(client.post("/program/dlk/dlk_get_mes_stat.php", {{"hid", "46600-43981"}}).text().substr(0, 2), "1~");
    // On Unix terminate sends SIGTERM.
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
}

TEST(WebServiceProgram, BusyPortEndsWithItsOwnExitCode)
{
    // A service in this process holds the port, so the program asked for that same port cannot
    // listen on it.
    RunningService occupant;
    ASSERT_TRUE(occupant.started());
    QTemporaryDir dir;
    const Finished finished = runToEnd({QStringLiteral("--port"), QString::number(occupant.service().port()),
                                        QStringLiteral("--db"), dir.filePath(QStringLiteral("s.db"))});
    EXPECT_EQ(finished.exitCode, web::kExitPortBusy);
    EXPECT_TRUE(finished.standardError.contains(QStringLiteral("cannot listen"))) << finished.standardError.toStdString();
    // The program must not announce a port it never got.
    EXPECT_FALSE(finished.standardOutput.contains(QStringLiteral("listening on")));
}

TEST(WebServiceProgram, UnopenableDatabaseEndsWithItsOwnExitCode)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    // Three paths that cannot be opened: a file in a folder that does not exist, a directory, and
    // the file of 4096 'x' bytes written above.
    for (const QString& db : {dir.filePath(QStringLiteral("missing/folder/s.db")), dir.path(), garbage}) {
        SCOPED_TRACE(db.toStdString());
        const Finished finished = runToEnd({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), db});
        EXPECT_EQ(finished.exitCode, web::kExitDatabase);
        EXPECT_TRUE(finished.standardError.contains(QStringLiteral("cannot open database")))
            << finished.standardError.toStdString();
    }
    // The unchanged size shows the program neither rewrote nor truncated the file.
    EXPECT_EQ(QFile(garbage).size(), 4096) << "a file that is no database is left alone";
}

TEST(WebServiceProgram, HelpAndBadArguments)
{
    // --help prints the usage on standard output and ends with kExitOk.
    const Finished help = runToEnd({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, web::kExitOk);
    EXPECT_TRUE(help.standardOutput.contains(QStringLiteral("Usage: dlk_service")));

    // No arguments at all, --db without its value, and a port that is not a number each print the
    // usage on standard error and end with kExitUsage.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--db")},
                                         QStringList{QStringLiteral("--db"), QStringLiteral("x.db"), QStringLiteral("--port"),
                                                     QStringLiteral("http")}}) {
        const Finished finished = runToEnd(arguments);
        EXPECT_EQ(finished.exitCode, web::kExitUsage) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(finished.standardError.contains(QStringLiteral("Usage: dlk_service")));
    }
}

} // namespace
