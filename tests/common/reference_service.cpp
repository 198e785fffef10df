/*
 * Starts the service program as a child process with port 0 and a database file in its own
 * temporary folder, then reads its standard output until it reports the port it bound. stop()
 * clears the request URL override if useForRequests set it, then terminates the process, killing
 * it after ten seconds. UnreachableService sets the override to a dead loopback port for its
 * lifetime and clears it when destroyed.
 */
#include "reference_service.h"

#include "service/service_address.h"
#include "test_paths.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace datelark::test {

namespace {
const QString kProgram = QStringLiteral(DATELARK_BUILD_DIR "/web_service/dlk_service");
constexpr int kStartTimeoutMs = 20000;
}  // namespace

ReferenceService::~ReferenceService()
{
    stop();
}

bool ReferenceService::start(const QStringList& extraArguments)
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), databasePath()};
    arguments += extraArguments;
    process_.setProgram(kProgram);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        error_ = kProgram + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\s*$"));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // Waits only for the time left of the shared 20-second deadline; a process that ends or
        // stays silent leaves the loop for the error path.
        if (!process_.canReadLine() && !process_.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine());
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                port_ = match.captured(1).toInt();
                return true;
            }
        }
    }
    error_ = QStringLiteral("dlk_service did not report its port: ") + QString::fromUtf8(process_.readAllStandardError());
    // A service that never reported its port is stopped so that it does not keep running.
    stop();
    return false;
}

void ReferenceService::stop()
{
    // Cleared even when the process has already ended, so requests are not left pointing at a dead
    // port.
    if (overridesUrl_) {
        setServiceUrlOverride(QString());
        overridesUrl_ = false;
    }
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString ReferenceService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_);
}

QString ReferenceService::databasePath() const
{
    return dir_.filePath(QStringLiteral("service.sqlite"));
}

void ReferenceService::useForRequests()
{
    // Not through the environment: worker threads of earlier requests may be reading it.
    setServiceUrlOverride(baseUrl());
    overridesUrl_ = true;
}

UnreachableService::UnreachableService()
{
    // Port 1 on loopback: nothing listens there, so a request fails at once.
    setServiceUrlOverride(QStringLiteral("http://127.0.0.1:1"));
}

UnreachableService::~UnreachableService()
{
    setServiceUrlOverride(QString());
}

}  // namespace datelark::test
