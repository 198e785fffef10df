// One notifier per user session: the lock and the local socket in the session's runtime folder.

#include "notifier_fixture.h"

#include "platform/single_instance.h"

#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace datelark;
using namespace datelark::test;

namespace {
const QString kName = QStringLiteral("datelark-notifier");
}  // namespace

// The first instance claims the name. Each later claim fails and makes the first emit
// showRequested over the socket. The spy's wait runs the event loop that delivers it.
TEST(SingleInstance, ASecondStartAsksTheFirstToShowItsWindow)
{
    QTemporaryDir folder;
    SingleInstance first(kName, folder.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy asked(&first, &SingleInstance::showRequested);

    SingleInstance second(kName, folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.size(), 1);

    // A third start is served the same way, so the first instance keeps answering after its first
    // request.
    SingleInstance third(kName, folder.path());
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(asked.wait(5000));
}

TEST(SingleInstance, ALockLeftByAnEndedNotifierIsTakenOver)
{
    QTemporaryDir folder;
    SingleInstance probe(kName, folder.path());
    // What a notifier that was killed leaves behind: its lock naming a process that is gone and
    // its socket file.
    {
        QFile lock(probe.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lock names a process id taken to be gone on this host, and the socket file is left
        // empty.
        lock.write(QByteArrayLiteral("2147483600\nDLK_Notifer\n") + QHostInfo::localHostName().toUtf8() + "\n");
        QFile socket(probe.socketPath());
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    }
    SingleInstance next(kName, folder.path());
    // The stale lock and socket file do not block a new claim. A later start reaches the new
    // holder's socket, which asks it to show.
    ASSERT_TRUE(next.claim());
    QSignalSpy asked(&next, &SingleInstance::showRequested);
    SingleInstance later(kName, folder.path());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(asked.wait(5000));
}

TEST(SingleInstance, AFolderWithoutRoomForALockDoesNotStopTheProgram)
{
    SingleInstance instance(kName, QStringLiteral("/nonexistent/datelark-runtime"));
    // A folder that cannot hold the lock still lets the claim succeed, so the program runs without
    // the single-instance guard.
    EXPECT_TRUE(instance.claim());
}

TEST_F(NotifierTest, ASecondStartBringsTheHiddenWindowUp)
{
    QTemporaryDir folder;
    SingleInstance first(kName, folder.path());
    ASSERT_TRUE(first.claim());
    TForm2& form = open();
    // Joined to bringUp, a second start's request shows the hidden window within 500 waits of 10
    // ms, with Tag 1.
    QObject::connect(&first, &SingleInstance::showRequested, &form, &TForm2::bringUp);
    ASSERT_FALSE(form.isVisible());

    SingleInstance second(kName, folder.path());
    EXPECT_FALSE(second.claim());
    for (int i = 0; i < 500 && !form.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Tag(), 1);
}
