// The Control Center as a process: it loads, closes (writing both files) and ends by itself.

#include "platform/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

TEST(ControlCenterProgram, LoadsClosesWritingBothFilesAndEnds)
{
    // An installation of its own: the program finds its files beside itself.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("DLK_CC"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATELARK_STAGE_DIR "/DLK_CC"), program));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Config")));
    const QString events = dir.filePath(QStringLiteral("Data/events.txt"));
    ASSERT_TRUE(writeTextFileAtomically(events, {QStringLiteral("g|1|3|Дни рождения|clRed|2|"),
                                                 QStringLiteral("05.03.1980|1|0|Иван||||")}));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DLK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DLK_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray output = process.readAllStandardOutput();
    EXPECT_TRUE(output.startsWith("loaded after ")) << output.toStdString();
    EXPECT_TRUE(output.contains("closed after ")) << output.toStdString();
    // Written anew at closing: events first, then groups; a settings file that was missing exists.
    EXPECT_EQ(readTextFile(events).lines,
              (QStringList{QStringLiteral("05.03.1980|1|0|Иван||||"), QStringLiteral("g|1|3|Дни рождения|clRed|2|")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Config/default.cfg"))));
}
