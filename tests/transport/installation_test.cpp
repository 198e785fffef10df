// What the transport takes from the installation: the service's address and the Dll folder.
#include "service/dll_check.h"
#include "service/service_address.h"

#include "platform/install_dir.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Each test runs against a fresh, empty installation folder. Neither Config nor Dll exists until a
// test creates them.
class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The override is cleared on both entry and exit, so the configuration file decides unless
        // a test sets the variable itself.
        qunsetenv("DLK_SERVICE_URL");
        InstallDir::set(dir_.path());
    }
    void TearDown() override
    {
        qunsetenv("DLK_SERVICE_URL");
        InstallDir::reset();
    }
    // Creates Config first because the temporary folder starts empty; the file bytes are written
    // exactly as given, including the CRLF endings.
    void writeServiceConfig(const QByteArray& bytes)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Config"));
        test::writeBytes(dir_.filePath(QStringLiteral("Config/service.cfg")), bytes);
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(InstallationTest, ServiceAddressFromTheConfigurationFile)
{
    // Key case is ignored and the first match wins, so "HOST" is used and the later "host=ignored"
    // is not. Unrelated keys are skipped, and the trailing slash is dropped from the address.
    writeServiceConfig("X=1\r\nHOST=http://127.0.0.1:8765/\r\nwww=http://localhost:8765\r\nhost=ignored\r\n");
    EXPECT_EQ(serviceBaseUrl(HostForm::Bare), QStringLiteral("http://127.0.0.1:8765"));
    EXPECT_EQ(serviceBaseUrl(HostForm::Www), QStringLiteral("http://localhost:8765"));
    EXPECT_EQ(serviceUrl(HostForm::Www, QStringLiteral("/program/dlk/dlk_reg.php")),
        QStringLiteral("http://localhost:8765/program/dlk/dlk_reg.php"));
}

TEST_F(InstallationTest, EnvironmentOverridesBothForms)
{
    writeServiceConfig("host=http://127.0.0.1:8765\r\nwww=http://127.0.0.1:8765\r\n");
    // The variable replaces both forms at once, and its trailing slash is dropped as well.
    qputenv("DLK_SERVICE_URL", "http://127.0.0.1:9999/");
    EXPECT_EQ(serviceBaseUrl(HostForm::Bare), QStringLiteral("http://127.0.0.1:9999"));
    EXPECT_EQ(serviceBaseUrl(HostForm::Www), QStringLiteral("http://127.0.0.1:9999"));
    EXPECT_EQ(serviceUrl(HostForm::Bare, QStringLiteral("/program/dlk/dlk_send_sms.php")),
        QStringLiteral("http://127.0.0.1:9999/program/dlk/dlk_send_sms.php"));
}

TEST_F(InstallationTest, NotConfiguredMeansNoAddress)
{
    EXPECT_EQ(serviceBaseUrl(HostForm::Bare), QString());
    EXPECT_EQ(serviceUrl(HostForm::Www, QStringLiteral("/program/dlk/dlk_reg.php")), QString());
    // With only www configured, the bare form stays empty: neither form falls back to the other.
    writeServiceConfig("www=http://127.0.0.1:8765\r\n");
    EXPECT_EQ(serviceBaseUrl(HostForm::Bare), QString());
    EXPECT_EQ(serviceBaseUrl(HostForm::Www), QStringLiteral("http://127.0.0.1:8765"));
}

TEST_F(InstallationTest, StagedInstallationNamesTheLocalService)
{
    // The staged installation, whose folder is fixed at build time, configures a loopback service
    // for both forms.
    InstallDir::set(QStringLiteral(DATELARK_STAGE_DIR));
    EXPECT_TRUE(serviceBaseUrl(HostForm::Bare).startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(serviceBaseUrl(HostForm::Www).startsWith(QStringLiteral("http://127.0.0.1:")));
}

TEST_F(InstallationTest, MissingTransportLibraryIsNamedInTheMessage)
{
    const QString expectedPath = dir_.path() + QStringLiteral("/Dll/001.dll");
    EXPECT_EQ(requiredDlls(), QStringList{QStringLiteral("001.dll")});
    EXPECT_EQ(MissingDlls(), QStringList{expectedPath});
    // The message puts the full path of each missing library between two fixed lines.
    EXPECT_EQ(CheckDlls(),
        QStringLiteral("0=Программе не удалось обнаружить необходимые файлы:\n255=") + expectedPath
            + QStringLiteral("\n0=Выполнеие остановлено, приносим извинения и просим обратиться в службу поддержки"));

    // A folder of that name is no library either.
    QDir(dir_.path()).mkpath(QStringLiteral("Dll/001.dll"));
    // A directory at the library's path still counts as missing, so only a file satisfies the
    // check.
    EXPECT_EQ(MissingDlls(), QStringList{expectedPath});
}

TEST_F(InstallationTest, PresentTransportLibraryGivesNoMessage)
{
    QDir(dir_.path()).mkpath(QStringLiteral("Dll"));
    test::writeBytes(dir_.filePath(QStringLiteral("Dll/001.dll")), "library");
    EXPECT_TRUE(MissingDlls().isEmpty());
    EXPECT_EQ(CheckDlls(), QString());

    // The staged installation must also contain the library.
    InstallDir::set(QStringLiteral(DATELARK_STAGE_DIR));
    EXPECT_EQ(CheckDlls(), QString());
}

}  // namespace
}  // namespace datelark
