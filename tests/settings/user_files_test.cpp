/*
 * Checks where an installation's user files resolve, through userFilePath, which only computes a
 * path, and userFile, which also makes the folder and copies the default in on first use. The
 * fixture builds a temporary installation with default settings and events and a separate home,
 * and points XDG_DATA_HOME and XDG_CONFIG_HOME into that home. Without the marker file every name
 * stays inside the installation. After makeSystemInstallation, events go under the data base and
 * settings under the config base, while program files stay put. Tests change the variables between
 * calls, so resolution must read the environment at each call.
 */
#include "platform/install_dir.h"
#include "scoped_environment.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

// An installation with default settings and events, and a home of its own for the user.
class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders must exist, or every later path would point nowhere and the assertions
        // would fail for the wrong reason.
        ASSERT_TRUE(install.isValid() && home.isValid());
        // The folders are made first so the default files below can be written into them.
        QDir(install.path()).mkpath(QStringLiteral("Config"));
        QDir(install.path()).mkpath(QStringLiteral("Data"));
        // These exact bytes are compared after the first-use copy, so changing them means changing
        // the expectations in that test too.
        test::writeBytes(install.filePath(QStringLiteral("Config/default.cfg")), "N=20\r\n");
        test::writeBytes(install.filePath(QStringLiteral("Data/events.txt")), kDefaultEvents);
        // Keeps resolution away from the real user's folders; encodeName gives the local 8-bit
        // form an environment value needs.
        environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    }
    // Only the file's presence matters, so it is written empty.
    void makeSystemInstallation() { test::writeBytes(install.path() + kSystemInstallationMarker, {}); }

    // Events belong under the data base and settings under the config base, each in a datelark
    // folder.
    QString eventsHome() const { return home.filePath(QStringLiteral("data/datelark/events.txt")); }
    QString settingsHome() const { return home.filePath(QStringLiteral("config/datelark/default.cfg")); }

    // Windows-1251 bytes, copied as they are.
    static inline const QByteArray kDefaultEvents = "G|1|\xc4\xf0\xf3\xe7\xfc\xff\r\n";

    // The installation's own folder, whose files must never be written by userFile.
    QTemporaryDir install;
    // The user's home, holding both XDG bases.
    QTemporaryDir home;
    test::ScopedEnvironment environment;
};

}  // namespace

// An empty installation path is not a system installation either. Both functions return the
// installation path joined with the name as given, and nothing appears in the home.
TEST_F(UserFilesTest, AnyOtherInstallationKeepsItsFilesInsideItself)
{
    EXPECT_FALSE(isSystemInstallation(install.path()));
    EXPECT_FALSE(isSystemInstallation(QString()));
    for (const QString& relative : {kEventsFile, kSettingsFile, kLocalizationFile}) {
        EXPECT_EQ(userFilePath(install.path(), relative), install.path() + relative);
        EXPECT_EQ(userFile(install.path(), relative), install.path() + relative);
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("config"))));
}

// Backslashes, a leading separator or none all map to the same user file. Only events and settings
// are redirected.
TEST_F(UserFilesTest, SystemInstallationSendsWrittenFilesToTheUsersFolders)
{
    makeSystemInstallation();
    ASSERT_TRUE(isSystemInstallation(install.path()));
    const struct {
        QString relative;
        QString expected;
    } cases[] = {
        {kEventsFile, eventsHome()},
        {kSettingsFile, settingsHome()},
        {QStringLiteral("\\Config\\default.cfg"), settingsHome()},
        {QStringLiteral("Data/events.txt"), eventsHome()},
        {kTransportLibrary, install.path() + kTransportLibrary},  // programs stay the installation's
        {kReminderProgram, install.path() + kReminderProgram},
    };
    // Streaming the relative name makes a failing case name itself.
    for (const auto& c : cases)
        EXPECT_EQ(userFilePath(install.path(), c.relative), c.expected) << c.relative.toStdString();
    // Asking where creates nothing.
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data"))));

    // Unset or relative base folders fall back to the home folder's.
    environment.unset("XDG_DATA_HOME");
    // A relative base is treated like an unset one, so each falls back to the standard folder
    // under the home path.
    environment.set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(userFilePath(install.path(), kEventsFile), QDir::homePath() + QStringLiteral("/.local/share/datelark/events.txt"));
    EXPECT_EQ(userFilePath(install.path(), kSettingsFile), QDir::homePath() + QStringLiteral("/.config/datelark/default.cfg"));
}

// The first call copies the installation's bytes unchanged. Later calls keep the user's edited
// file even when the installation's default has changed.
TEST_F(UserFilesTest, FirstUseCopiesTheInstallationsDefaultsAndLaterUsesKeepTheUsersFile)
{
    makeSystemInstallation();
    EXPECT_EQ(userFile(install.path(), kEventsFile), eventsHome());
    EXPECT_EQ(test::readBytes(eventsHome()), kDefaultEvents);
    EXPECT_EQ(userFile(install.path(), kSettingsFile), settingsHome());
    EXPECT_EQ(test::readBytes(settingsHome()), QByteArray("N=20\r\n"));
    // Phones and addresses: only the user may enter the folder.
    EXPECT_EQ(QFile::permissions(QFileInfo(eventsHome()).absolutePath()) & (QFile::ReadOther | QFile::ReadGroup), 0);

    // The user's value 5 and a new default of 40: after the call the user's 5 must remain.
    test::writeBytes(settingsHome(), "N=5\r\n");
    test::writeBytes(install.filePath(QStringLiteral("Config/default.cfg")), "N=40\r\n");
    userFile(install.path(), kSettingsFile);
    EXPECT_EQ(test::readBytes(settingsHome()), QByteArray("N=5\r\n"));
    // The installation itself is never written.
    EXPECT_EQ(test::readBytes(install.filePath(QStringLiteral("Data/events.txt"))), kDefaultEvents);
}

// With no default to copy, the path is still returned and its folder made, but no file is created.
TEST_F(UserFilesTest, WithoutADefaultTheFolderIsStillMadeForTheFirstSave)
{
    makeSystemInstallation();
    QFile::remove(install.filePath(QStringLiteral("Data/events.txt")));
    EXPECT_EQ(userFile(install.path(), kEventsFile), eventsHome());
    EXPECT_FALSE(QFileInfo::exists(eventsHome()));
    EXPECT_TRUE(QFileInfo(QFileInfo(eventsHome()).absolutePath()).isDir());
}

// A second data base gives a second file, copied afresh from the default, while the first user's
// edit stays in the first.
TEST_F(UserFilesTest, TwoUsersKeepSeparateEvents)
{
    makeSystemInstallation();
    QTemporaryDir otherHome;
    const QString first = userFile(install.path(), kEventsFile);
    test::writeBytes(first, "first user\r\n");
    environment.set("XDG_DATA_HOME", QFile::encodeName(otherHome.path()));
    const QString second = userFile(install.path(), kEventsFile);
    EXPECT_NE(first, second);
    EXPECT_EQ(test::readBytes(second), kDefaultEvents);
    EXPECT_EQ(test::readBytes(first), QByteArray("first user\r\n"));
}

TEST_F(UserFilesTest, AHomeThatCannotBeWrittenStillGivesThePath)
{
    makeSystemInstallation();
    // A file where the data folder should be: nothing can be made below it.
    test::writeBytes(home.filePath(QStringLiteral("blocked")), "x");
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("blocked"))));
    // The path is returned even though its folder cannot be made below a file, and no file appears
    // there.
    EXPECT_EQ(userFile(install.path(), kEventsFile), home.filePath(QStringLiteral("blocked/datelark/events.txt")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("blocked/datelark/events.txt"))));
}

// The one-argument form uses the folder set in InstallDir. EXPECT rather than ASSERT lets reset
// run even on failure, so the setting does not reach other tests.
TEST_F(UserFilesTest, RunningInstallationIsTheDefault)
{
    makeSystemInstallation();
    InstallDir::set(install.path());
    EXPECT_EQ(userFile(kSettingsFile), settingsHome());
    InstallDir::reset();
}
