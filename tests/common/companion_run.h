#pragma once

#include "test_paths.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace datelark::test {

struct CompanionRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the staged companion `datelark` with the arguments, without the environment's DLK_TODAY
// and DLK_SERVICE_URL; `today` (YYYY-MM-DD) becomes DLK_TODAY when given.
inline CompanionRun companion(const QStringList& arguments, const QByteArray& today = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DLK_TODAY"));
    environment.remove(QStringLiteral("DLK_SERVICE_URL"));
    if (!today.isEmpty())
        environment.insert(QStringLiteral("DLK_TODAY"), QString::fromLatin1(today));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DATELARK_STAGE_DIR "/datelark"), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace datelark::test
