// The registry file under writers in other processes: every change goes through one function
// under an flock(2), so no change is lost, a writer killed with SIGKILL holds no one up, and a
// file that cannot be read is never replaced.

#include "platform/registry.h"
#include "platform/text_file.h"
#include "small_tmpfs.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

const QString kKey = QStringLiteral("Software\\Lumaris\\Test");

class RegistryLockTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::setFolderForTesting(folder()); }
    void TearDown() override { Registry::setFolderForTesting({}); }
    QString folder() const { return dir.path() + QStringLiteral("/Lumaris"); }

    std::unique_ptr<QProcess> writer(const QString& name, const QString& count) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(REGISTRY_WRITER), {folder(), name, count});
        return process;
    }
    static int counter(const QString& name) { return Registry::value(kKey, name).value_or(QStringLiteral("0")).toInt(); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(RegistryLockTest, WritersInFourProcessesLoseNoChange)
{
    constexpr int kWriters = 4;
    constexpr int kCycles = 150;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(writer(QStringLiteral("w%1").arg(w), QString::number(kCycles)));
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(240000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(counter(QStringLiteral("w%1").arg(w)), kCycles) << w;
    // Every read-modify-write of the shared value saw the one before it.
    EXPECT_EQ(counter(QStringLiteral("shared")), kWriters * kCycles);
}

TEST_F(RegistryLockTest, AWriterKilledInsideTheLockHoldsNoOneUp)
{
    ASSERT_TRUE(Registry::setValue(kKey, QStringLiteral("kept"), QStringLiteral("1")));
    constexpr int kKills = 10;
    for (int kill = 0; kill < kKills; ++kill) {
        auto holder = writer(QStringLiteral("held"), QStringLiteral("hold"));
        ASSERT_TRUE(holder->waitForReadyRead(30000));
        ASSERT_EQ(holder->readLine().trimmed(), QByteArray("holding"));
        ::kill(pid_t(holder->processId()), SIGKILL);
        ASSERT_TRUE(holder->waitForFinished(10000));

        // The kernel let go of the lock with the process: the next writer does not wait.
        QElapsedTimer waited;
        waited.start();
        ASSERT_TRUE(Registry::setValue(kKey, QStringLiteral("after"), QString::number(kill)));
        EXPECT_LT(waited.elapsed(), 3000) << kill;
    }
    // What the killed writers never committed is not there; everything committed is.
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("held")), std::nullopt);
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("kept")), QStringLiteral("1"));
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("after")), QString::number(kKills - 1));
}

TEST_F(RegistryLockTest, WritersKilledAtRandomMomentsLeaveAReadableFileAndTheOthersWhole)
{
    constexpr int kKills = 12;
    auto steady = writer(QStringLiteral("steady"), QStringLiteral("200"));
    for (int kill = 0; kill < kKills; ++kill) {
        auto victim = writer(QStringLiteral("victim"), QStringLiteral("100000"));
        ASSERT_TRUE(victim->waitForStarted(10000));
        QThread::msleep(50 + QRandomGenerator::global()->bounded(150));
        ::kill(pid_t(victim->processId()), SIGKILL);
        ASSERT_TRUE(victim->waitForFinished(10000));
        // Never half a file: what a reader finds parses and holds every value written so far.
        EXPECT_GE(counter(QStringLiteral("shared")), counter(QStringLiteral("victim"))) << kill;
    }
    ASSERT_TRUE(steady->waitForFinished(240000));
    EXPECT_EQ(steady->exitCode(), 0);
    EXPECT_EQ(counter(QStringLiteral("steady")), 200);
    EXPECT_EQ(counter(QStringLiteral("shared")), counter(QStringLiteral("steady")) + counter(QStringLiteral("victim")));
}

TEST_F(RegistryLockTest, AnExistingFileThatCannotBeReadIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        QFile file(Registry::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));  // sparse
    }
    QString reason;
    EXPECT_FALSE(registerInstallationFolder(QStringLiteral("/opt/datelark"), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("файл слишком большой"))) << reason.toStdString();
    EXPECT_EQ(QFileInfo(Registry::filePath()).size(), kTextFileSizeLimit + 1);
}

TEST_F(RegistryLockTest, AFullDiskFailsTheChangeAndKeepsTheFile)
{
    test::SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    Registry::setFolderForTesting(disk.file(QStringLiteral("Lumaris")));
    ASSERT_TRUE(Registry::setValue(kKey, QStringLiteral("kept"), QStringLiteral("1")));
    // The lock file exists by now; nothing else needs a block but the new file.
    const QByteArray old = test::readBytes(Registry::filePath());
    disk.fill();
    QString reason;
    EXPECT_FALSE(Registry::setValue(kKey, QStringLiteral("more"), QString(3000, u'x'), &reason));
    EXPECT_EQ(reason, QStringLiteral("недостаточно места на диске"));
    EXPECT_EQ(test::readBytes(Registry::filePath()), old);
    EXPECT_EQ(QDir(disk.file(QStringLiteral("Lumaris"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("registry.ini"), QStringLiteral("registry.lock")}));
}
