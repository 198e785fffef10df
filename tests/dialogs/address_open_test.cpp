// Addresses that nothing on the desktop could open: the user gets them to copy.

#include "dialogs/address_open.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "platform/program_starter.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// Test opener that records every address it is asked to open and always reports failure, so
// openAddress has to fall back to offering the address for copying.
class NoHandler final : public UrlOpener {
public:
    bool openUrl(const QString& url) override
    {
        tried << url;
        return false;
    }
    QStringList tried;
};

// Each test starts from a known application name and an empty clipboard. TearDown puts back the
// message box seam, the opener, the application info and PATH, which the second test changes.
class AddressOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
        // Clearing here is what lets the first case expect an empty clipboard. Its answer must
        // leave nothing copied, and no earlier run's text may be left over.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        MessageBoxSeam::reset();
        UrlOpener::setInstance(nullptr);
        ApplicationInfo::reset();
        qputenv("PATH", m_path);
    }
    // Read when the fixture is built, before any test touches PATH, so TearDown can restore it
    // after HandlerThatFindsNothingReportsLater prepends its temporary folder.
    QByteArray m_path = qgetenv("PATH");
};

}  // namespace

TEST_F(AddressOpenTest, NoProgramToStartShowsTheAddressToCopy)
{
    NoHandler opener;
    UrlOpener::setInstance(&opener);
    const QString url = QStringLiteral("mailto:support@lumaris.example?Subject=Запрос&Body=День добрый!");
    const struct {
        int answer;
        const char* clipboard;
    } cases[] = {{1, ""}, {0, "support@lumaris.example"}};
    for (const auto& c : cases) {
        MessageBoxSeam::answerAlways(c.answer);
        EXPECT_FALSE(openAddress(url, QStringLiteral("support@lumaris.example")));
        // The opener must get the full URL unchanged, while the message names only the short
        // address.
        EXPECT_EQ(opener.tried.last(), url);
        ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
        EXPECT_EQ(MessageBoxSeam::calls()[0].Txt,
                  QStringLiteral("255=Не удалось открыть адрес: не найдена программа, которая его открывает.\n"
                                 "$000E9A0E=support@lumaris.example\n0=Скопировать адрес в буфер обмена?"));
        EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
    }
}

// The real opener: xdg-open starts, finds nothing for the address and says so by its exit code
// (3: no program for it), after the call has returned.
TEST_F(AddressOpenTest, HandlerThatFindsNothingReportsLater)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 3\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The temporary folder goes first in PATH, so the stub script is the xdg-open that gets run.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);

    MessageBoxSeam::answerAlways(0);
    const QString page = QStringLiteral("http://127.0.0.1:1/payment/onpay/index4.php?num=7");
    // The start itself succeeds, so openAddress returns true. The failure only arrives with the
    // exit code, so the message box is waited for, for up to ten seconds.
    EXPECT_TRUE(openAddress(page));
    ASSERT_TRUE(QTest::qWaitFor([] { return !MessageBoxSeam::calls().isEmpty(); }, 10000));
    EXPECT_TRUE(MessageBoxSeam::calls()[0].Txt.contains(QStringLiteral("$000E9A0E=") + page));
    // With no display text given, the copied text is the page address itself.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page);

    // A handler that opens it says nothing.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    // The message from the first run is dropped, so an empty list afterwards means the successful
    // run raised none. The half-second wait gives the script time to exit.
    MessageBoxSeam::clearCalls();
    EXPECT_TRUE(openAddress(page));
    QTest::qWait(500);
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}
