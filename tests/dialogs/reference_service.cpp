#include "reference_service.h"

#include "test_paths.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace datelark::test {

ReferenceService::ReferenceService(const QStringList& options)
{
    // Whether the variable was set is saved separately from its value, so the destructor can tell
    // an unset variable from an empty one.
    m_hadPreviousUrl = qEnvironmentVariableIsSet("DLK_SERVICE_URL");
    m_previousUrl = qgetenv("DLK_SERVICE_URL");

    const QString program = QStringLiteral(DATELARK_BUILD_DIR "/web_service/dlk_service");
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                          m_dir.filePath(QStringLiteral("service.sqlite"))};
    arguments << options;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, arguments);
    // On failure m_url stays empty, so started() reports false and error() explains why.
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start ") + program;
        return;
    }
    const QRegularExpression listening(QStringLiteral("listening on (127\\.0\\.0\\.1:\\d+)"));
    QByteArray output;
    // The listening line is waited for with a deadline of up to 10 seconds, polled in 200 ms
    // steps.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // The loop gives up early only when no data arrived and the process is no longer running,
        // meaning it exited without printing the line.
        if (!m_process.waitForReadyRead(200) && m_process.state() != QProcess::Running)
            break;
        // Output is accumulated, because the listening line may arrive split across several reads.
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromLatin1(output));
        if (match.hasMatch()) {
            m_url = QStringLiteral("http://") + match.captured(1);
            qputenv("DLK_SERVICE_URL", m_url.toLatin1());
            return;
        }
    }
    // The failure message carries everything the program printed on both channels, to show why it
    // never listened.
    m_error = QStringLiteral("no listening line: ") + QString::fromLocal8Bit(output + m_process.readAllStandardError());
}

ReferenceService::~ReferenceService()
{
    // A polite terminate comes first, with kill as a last resort after 5 seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    if (m_hadPreviousUrl)
        qputenv("DLK_SERVICE_URL", m_previousUrl);
    else
        qunsetenv("DLK_SERVICE_URL");
}

UnreachableService::UnreachableService()
{
    m_hadPreviousUrl = qEnvironmentVariableIsSet("DLK_SERVICE_URL");
    m_previousUrl = qgetenv("DLK_SERVICE_URL");
    // Port 9 (discard) is closed on the test machines: the connection is refused at once.
    qputenv("DLK_SERVICE_URL", "http://127.0.0.1:9");
}

UnreachableService::~UnreachableService()
{
    if (m_hadPreviousUrl)
        qputenv("DLK_SERVICE_URL", m_previousUrl);
    else
        qunsetenv("DLK_SERVICE_URL");
}

}  // namespace datelark::test
