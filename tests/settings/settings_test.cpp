/*
 * Tests how settings and text files are read and written: the hide-after seconds from a name=value
 * file, and a SettingsList that loads, edits and saves while keeping unknown lines. The save
 * refuses to write over a file it could not read, and on a full disk it reports why and leaves the
 * old file in place. Further tests cover case-insensitive localized lookups, paths below the
 * installation directory and the contents of the staged installation. The last test checks the
 * per-user last shown day that ShownDays keeps through Registry. Each fixture test works in its
 * own temporary directory.
 */
#include "platform/install_dir.h"
#include "platform/text_file.h"
#include "platform/registry.h"
#include "settings/last_shown_day.h"
#include "settings/localization.h"
#include "settings/name_value.h"
#include "settings/reminder_settings.h"
#include "settings/settings_list.h"
#include "small_tmpfs.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace datelark;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Writes the raw bytes into the fixture's temporary directory and returns the full path, so
    // each case can overwrite the same file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        test::writeBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SettingsTest, HideAfterSecondsFollowsTheSettingsFile)
{
    const struct {
        const char* content;
        int seconds;
    } cases[] = {
        {"N=30\r\n", 30}, {"n=30\r\n", 30}, {"X=1\r\n", 10}, {"N=abc\r\n", 10}, {"", 10},
        {"X=1\r\nN=0\r\n", 0}, {"N=5\r\nN=7\r\n", 5}, {"N =5\r\n", 10}, {"SMS=1\nN=120", 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hideAfterSeconds(write(QStringLiteral("default.cfg"), c.content)), c.seconds) << c.content;
    // A missing file gives 0, not the 10 of a file that merely lacks N.
    EXPECT_EQ(hideAfterSeconds(dir.filePath(QStringLiteral("absent.cfg"))), 0);
}

TEST_F(SettingsTest, ControlCenterListKeepsUnknownLinesInPlace)
{
    // The file is Windows-1251. A line without '=' is kept in place, the lowercase n is updated
    // where it stands with its case kept, a new key is appended, and every saved line ends in
    // CRLF.
    const QString path = write(QStringLiteral("default.cfg"),
                               encodeWindows1251(QStringLiteral("X=1\r\nкомментарий без знака\r\nn=10\r\nY=2\r\n")));
    SettingsList list;
    list.load(path);
    EXPECT_EQ(list.value(QStringLiteral("N")), QStringLiteral("10"));
    list.setValue(QStringLiteral("N"), QStringLiteral("30"));
    list.setValue(QStringLiteral("SMS"), QStringLiteral("1"));
    ASSERT_EQ(list.save(path), 0);
    EXPECT_EQ(test::readBytes(path),
              encodeWindows1251(QStringLiteral("X=1\r\nкомментарий без знака\r\nn=30\r\nY=2\r\nSMS=1\r\n")));

    SettingsList fresh;
    fresh.load(dir.filePath(QStringLiteral("absent.cfg")));
    EXPECT_TRUE(fresh.lines().isEmpty());
    fresh.setValue(QStringLiteral("N"), QStringLiteral("5"));
    // Saving into a folder that does not exist fails with -1 and does not create the folder.
    EXPECT_EQ(fresh.save(dir.filePath(QStringLiteral("no-config-folder/default.cfg"))), -1);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no-config-folder"))).exists());
}

TEST_F(SettingsTest, ListWhoseFirstLineReadsLikeAByteOrderMarkSurvivesASave)
{
    // «яю» is FF FE in Windows-1251: written so, the file would be read back as UTF-16.
    const QString path = dir.filePath(QStringLiteral("default.cfg"));
    // The file does not exist when loaded. After the save, the reread still yields the two lines,
    // not UTF-16 garbage.
    SettingsList list;
    list.load(path);
    list.setValue(QStringLiteral("яю"), QStringLiteral("1"));
    list.setValue(QStringLiteral("N"), QStringLiteral("30"));
    ASSERT_EQ(list.save(path), 0);
    SettingsList reread;
    reread.load(path);
    EXPECT_EQ(reread.lines(), (QStringList{QStringLiteral("яю=1"), QStringLiteral("N=30")}));
    EXPECT_EQ(reread.value(QStringLiteral("N")), QStringLiteral("30"));

    // A settings file that is a pipe is read as a missing one, at once.
    const QString fifo = dir.filePath(QStringLiteral("fifo.cfg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    SettingsList fromPipe;
    fromPipe.load(fifo);
    EXPECT_TRUE(fromPipe.lines().isEmpty());
    // ... and, having not been read, it is never written over.
    EXPECT_EQ(fromPipe.unreadableReason(), QStringLiteral("это не обычный файл"));
    fromPipe.setValue(QStringLiteral("N"), QStringLiteral("30"));
    QString reason;
    // The reason names the refusal, and the stat below shows the pipe is still a pipe.
    EXPECT_EQ(fromPipe.save(fifo, &reason), -1);
    EXPECT_TRUE(reason.contains(QStringLiteral("не перезаписывается"))) << reason.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(SettingsTest, ASettingsSaveOnAFullDiskSaysWhyAndKeepsTheOldFile)
{
    test::SmallTmpfs disk;
    // Mounting the small disk can fail, for example without the needed rights; the test is then
    // skipped with the reason.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.file(QStringLiteral("default.cfg"));
    ASSERT_TRUE(writeTextFileAtomically(path, {QStringLiteral("N=30"), QStringLiteral("X=1")}));
    const QByteArray old = test::readBytes(path);
    SettingsList list;
    list.load(path);
    list.setValue(QStringLiteral("N"), QStringLiteral("60"));
    // Filling the disk makes the save fail. It returns -1 with a reason and leaves the old bytes
    // intact.
    disk.fill();
    QString reason;
    EXPECT_EQ(list.save(path, &reason), -1);
    EXPECT_EQ(reason, QStringLiteral("недостаточно места на диске"));
    EXPECT_EQ(test::readBytes(path), old);
    disk.empty();
    // The same list saves fine once there is room, so a failed save does not spoil it.
    EXPECT_EQ(list.save(path, &reason), 0);
    EXPECT_EQ(readTextFile(path).lines, (QStringList{QStringLiteral("N=60"), QStringLiteral("X=1")}));
}

TEST_F(SettingsTest, LocalizedTextsByKeyRegardlessOfCase)
{
    // Of keys differing only in case, the first wins. Only the first '=' separates, so the value
    // may contain '='. A key with spaces before '=' is not found. A missing file yields an empty
    // string.
    const QString path = write(QStringLiteral("default.lan"),
                               encodeWindows1251(QStringLiteral("APPNAME_00=Напоминания\r\n"
                                                                "appName_00=Второе\r\n"
                                                                "msg03=Удалить = отмеченные?\r\n"
                                                                "m_02 = Новое событие\r\n")));
    TLoadLocalizationClass texts;
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("appName_00"), path), QStringLiteral("Напоминания"));
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("msg03"), path), QStringLiteral("Удалить = отмеченные?"));
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("m_02"), path), QString());
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("msg02"), path), QString());
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("msg03"), dir.filePath(QStringLiteral("absent.lan"))), QString());

    // An edited file counts at the next lookup; a UTF-8 file with a byte-order mark is read too.
    write(QStringLiteral("default.lan"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("appName_00=Новое имя").toUtf8());
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("appName_00"), path), QStringLiteral("Новое имя"));
}

TEST(InstallDirTest, FilesAreFoundBelowTheInstallationDirectory)
{
    // A trailing slash is dropped. Paths starting with '/' or with backslashes are joined below
    // the directory, with backslashes turned into '/'. After reset, the path is the application's
    // own directory.
    InstallDir::set(QStringLiteral("/opt/datelark/"));
    EXPECT_EQ(InstallDir::path(), QStringLiteral("/opt/datelark"));
    EXPECT_EQ(InstallDir::file(QStringLiteral("/Data/events.txt")), QStringLiteral("/opt/datelark/Data/events.txt"));
    EXPECT_EQ(InstallDir::file(QStringLiteral("\\Dll\\001.dll")), QStringLiteral("/opt/datelark/Dll/001.dll"));
    InstallDir::reset();
    EXPECT_EQ(InstallDir::path(), QCoreApplication::applicationDirPath());
}

TEST(StagedInstallation, HoldsEveryLocalizedKeyInWindows1251)
{
    // The staged file must be Windows-1251, so it may not start with a UTF-8 byte-order mark, and
    // each listed key must have a non-empty text.
    const QString lan = QStringLiteral(DATELARK_STAGE_DIR "/Config/default.lan");
    const QByteArray bytes = test::readBytes(lan);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    TLoadLocalizationClass texts;
    for (const char* key : {"appName_00", "appName_01", "msg02", "msg03", "msg10", "m_02", "m_03", "m_04", "m_05"})
        EXPECT_FALSE(texts.LoadSingleString(QString::fromLatin1(key), lan).isEmpty()) << key;
    EXPECT_EQ(texts.LoadSingleString(QStringLiteral("msg03"), lan), QStringLiteral("Удалить отмеченные события?"));
    EXPECT_FALSE(readTextFile(QStringLiteral(DATELARK_STAGE_DIR "/Data/templates.txt")).lines.isEmpty());
    EXPECT_TRUE(readTextFile(QStringLiteral(DATELARK_STAGE_DIR "/Config/info.lic")).readable);
}

TEST(LastShownDay, KeptPerUserAndReadOnTheFirstShowingOfADay)
{
    QTemporaryDir dir;
    // The registry folder is redirected into the temporary directory, so the stored day starts
    // absent. It is reset to {} at the end so other tests use the normal folder.
    Registry::setFolderForTesting(dir.filePath(QStringLiteral("Lumaris")));
    EXPECT_FALSE(lastShownDay().isValid());

    ShownDays window;
    // shownOn is true for the first showing of a day by this object, and it stores that day as the
    // last shown one.
    EXPECT_TRUE(window.shownOn(QDate(2026, 3, 1)));
    EXPECT_FALSE(window.missedAfter().isValid()) << "the first showing ever misses nothing";
    EXPECT_EQ(lastShownDay(), QDate(2026, 3, 1));

    ShownDays later;
    EXPECT_TRUE(later.shownOn(QDate(2026, 3, 10)));
    // missedAfter gives the stored day only when it is earlier than the day shown. A later second
    // call on the same object, which returns false, keeps that result.
    EXPECT_EQ(later.missedAfter(), QDate(2026, 3, 1));
    EXPECT_EQ(lastShownDay(), QDate(2026, 3, 10));
    EXPECT_FALSE(later.shownOn(QDate(2026, 3, 10)));
    EXPECT_EQ(later.missedAfter(), QDate(2026, 3, 1)) << "the same day keeps what its first showing found";

    // Another program the same day: nothing missed any more.
    ShownDays notifier;
    notifier.shownOn(QDate(2026, 3, 10));
    EXPECT_FALSE(notifier.missedAfter().isValid());
    // A day going back (a preview of a later day before) misses nothing either.
    EXPECT_TRUE(notifier.shownOn(QDate(2026, 3, 8)));
    EXPECT_FALSE(notifier.missedAfter().isValid());
    EXPECT_EQ(lastShownDay(), QDate(2026, 3, 8));
    Registry::setFolderForTesting({});
}
