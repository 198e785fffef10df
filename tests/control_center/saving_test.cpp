// What the Control Center's saves do when someone else wrote the events file meanwhile, when it
// could not read the file at all, and when the disk is full.

#include "control_center_fixture.h"

#include "companion_run.h"
#include "form_seams.h"
#include "import_export_forms/file_dialogs.h"
#include "integration/reminder_page.h"
#include "look/group_box.h"
#include "model/events_file_sync.h"
#include "recording_seams.h"
#include "small_tmpfs.h"
#include "sms/sms_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace datelark;
using namespace datelark::test;

namespace {

// Both event lines carry 100 in their second field, the same value as the group line, so the tests
// below have one group holding Иван and Мария.
const QString kBirthdays = QStringLiteral("g|100|3|Дни рождения|clRed|0|");
const QString kIvan = QStringLiteral("05.03.1980|100|0|Иван||||");
const QString kMaria = QStringLiteral("06.04.1981|100|0|Мария||||");

// First line of the notice shown after a merge; the tests add the counts to it as further lines.
const QString kMergeNotice = QStringLiteral("0=Файл событий был изменён другой программой; изменения объединены");

// Collects the Txt of every recorded message box call, in the order the boxes were raised.
QStringList askedTexts()
{
    QStringList texts;
    for (const MessageBoxCall& call : MessageBoxSeam::calls())
        texts.append(call.Txt);
    return texts;
}

// Keeps only the texts that begin with the merge notice; escaping makes the notice match
// literally, and the anchor ignores texts that only contain it further on.
QStringList mergeNotices()
{
    return askedTexts().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(kMergeNotice)));
}

// Puts a folder of the installation on the small file system: the folder becomes a link to it.
bool onSmallDisk(const QString& folder, const SmallTmpfs& disk)
{
    // The folder is removed first because QFile::link does not replace an existing path; if the
    // removal fails, no link is made and the result is false.
    return QDir(folder).removeRecursively() && QFile::link(disk.path(), folder);
}

}  // namespace

TEST_F(ControlCenterTest, AnImportByTheCompanionWhileOpenIsMergedAtClosing)
{
    // On disk before opening: two events and one group, three lines.
    writeEvents({kIvan, kMaria, kBirthdays});
    // Every box is answered 0, so the merge notice is closed without the test having to know how
    // many boxes appear.
    MessageBoxSeam::answerAlways(0);
    TForm1& window = open();
    // Edited here: Иван's phone.
    Events.EventsList.front()->Phone = QStringLiteral("9021234567");

    // A real second program writes the same file meanwhile.
    const CompanionRun run = companion({QStringLiteral("import"), QStringLiteral("mnl"), dataFile(QStringLiteral("import_export/mindlet.txt")),
                                        QStringLiteral("--dir"), installPath(QString())});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The companion's file holds the three original lines plus whatever the import added.
    const QStringList afterImport = readFile(QStringLiteral("/Data/events.txt"));
    // New groups are the g| lines minus the one original group.
    const int groupsImported = int(afterImport.filter(QRegularExpression(QStringLiteral("^g\\|"))).size()) - 1;
    // Example: if the import added 2 groups and 5 events, the file has 10 lines, 3 of them g|
    // lines, so groupsImported is 2 and imported is 10 - 3 - 2 = 5.
    const int imported = int(afterImport.size()) - 3 - groupsImported;
    ASSERT_GT(imported, 0);

    window.close();
    const QStringList saved = readFile(QStringLiteral("/Data/events.txt"));
    // Иван's line now carries the phone edited in this window, so the local edit survives the
    // merge, and the companion's lines are kept too.
    EXPECT_TRUE(saved.contains(QStringLiteral("05.03.1980|100|0|Иван||9021234567||")));
    EXPECT_TRUE(saved.contains(kMaria));
    EXPECT_FALSE(saved.contains(kIvan));
    // Nothing is duplicated and nothing is lost: the originals, plus every group and event the
    // companion added.
    EXPECT_EQ(saved.size(), 3 + groupsImported + imported);
    // Told once, with the counts.
    QString expected = kMergeNotice + QStringLiteral("\n0=Добавлено событий: %1").arg(imported);
    // The groups line is part of the notice only when the import added at least one group.
    if (groupsImported > 0)
        expected += QStringLiteral("\n0=Добавлено групп: %1").arg(groupsImported);
    EXPECT_EQ(mergeNotices(), QStringList{expected});
}

TEST_F(ControlCenterTest, ThePreviewSaveMergesAndTheMergedListIsShown)
{
    writeEvents({kIvan, kBirthdays});
    RecordingUrlOpener opener;
    RecordingStarter starter;
    installFormSeams(opener, starter);
    answerInOrder({0});  // the notice is closed after the window's polls fired inside it
    TForm1& window = open();
    ASSERT_EQ(shownEvents(), QStringList{QStringLiteral("Иван")});
    // An editor adds a line while the Control Center is open.
    writeEvents({kIvan, kMaria, kBirthdays});

    // The preview button saves before it starts a program through the recording starter; that save
    // finds Мария added on disk and merges her in.
    window.IntegrationPage->RzButton8Click();
    EXPECT_EQ(starter.programs.size(), 1);
    // The list on screen is refreshed from the merged data, not left as it was loaded.
    EXPECT_EQ(shownEvents(), (QStringList{QStringLiteral("Иван"), QStringLiteral("Мария")}));
    EXPECT_EQ(mergeNotices(), QStringList{kMergeNotice + QStringLiteral("\n0=Добавлено событий: 1")});
    // The file equals the editor's version, because this window had no changes of its own to add.
    EXPECT_EQ(readFile(QStringLiteral("/Data/events.txt")), (QStringList{kIvan, kMaria, kBirthdays}));
    EXPECT_TRUE(pollsFired());
    // Puts the form seams back, so later tests do not use this test's recorders.
    resetFormSeams();
}

TEST_F(ControlCenterTest, AnEventsFileThatCannotBeReadMakesTheSessionReadOnly)
{
    const QString path = installPath(QStringLiteral("/Data/events.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // kTextFileSizeLimit + 1 is the smallest size that is over the limit.
        ASSERT_TRUE(file.resize(kTextFileSizeLimit + 1));  // over the limit, sparse
    }
    // No answers are queued; the error box is still recorded.
    answerInOrder({});
    TForm1& window = open();
    const QString message = QStringLiteral("255=Не удалось прочитать файл событий ") + path
                            + QStringLiteral(": файл слишком большой (больше 256 МБ)");
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls().front().Txt, message);
    // T is recorded for the box as it was raised; this error box has the value 2.
    EXPECT_EQ(MessageBoxSeam::calls().front().T, 2);
    // The controls that would edit events or groups are disabled for the read-only session.
    EXPECT_FALSE(window.RzButton1->isEnabled());
    EXPECT_FALSE(window.AddEventMenuItem->isEnabled());
    EXPECT_FALSE(window.SmsTab->RzGroupBox4->isEnabled());

    // Editing is refused with the same reason.
    MessageBoxSeam::clearCalls();
    // Both commands are refused, each raising the same message as at start-up.
    window.AddGroupClick();
    window.MNLImport();
    ASSERT_EQ(MessageBoxSeam::calls().size(), 2);
    EXPECT_EQ(MessageBoxSeam::calls().at(0).Txt, message);
    EXPECT_EQ(MessageBoxSeam::calls().at(1).Txt, message);
    // The refused group command added nothing.
    EXPECT_TRUE(Groups.GroupsList.empty());

    // Closing writes the settings but never the events file, and asks nothing.
    MessageBoxSeam::clearCalls();
    window.close();
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    // An unchanged size shows the events file was not rewritten when the window closed.
    EXPECT_EQ(QFileInfo(path).size(), kTextFileSizeLimit + 1);
    EXPECT_TRUE(QFile::exists(installPath(QStringLiteral("/Config/default.cfg"))));
}

TEST_F(ControlCenterTest, OnAFullDiskTheQuestionSaysWhyAndNoOffersAnotherFile)
{
    SmallTmpfs disk;
    // The test needs a small file system it can mount; without one it is skipped rather than
    // failed.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    ASSERT_TRUE(onSmallDisk(installPath(QStringLiteral("/Data")), disk));
    writeEvents({kIvan, kBirthdays});
    // Kept before the edit, so the test can check later that the failed saves left the file as it
    // was.
    const QByteArray old = readBytes(installPath(QStringLiteral("/Data/events.txt")));
    TForm1& window = open();
    Events.EventsList.front()->EventDescription = QStringLiteral("Иван Петрович");
    // The disk is filled only after opening, so loading works and only the save at closing runs
    // out of space.
    disk.fill();

    // "Да" once (still full), then "Нет", then "Да" to another file.
    answerInOrder({0, 1, 0});
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("события.txt"));
    // Any file dialog answers with the other path.
    FileDialogSeam::answerAlways(other);
    bool closed = false;
    // Records that the window really closed once the answers had run out.
    QObject::connect(&window, &TForm1::closed, [&closed] { closed = true; });
    window.close();
    // The dialog seam is reset right after closing, so later tests get no preset file answer.
    FileDialogSeam::reset();

    EXPECT_TRUE(closed);
    EXPECT_TRUE(pollsFired());
    // Asked twice: after the first save, and again after the retry the first "Да" asked for, which
    // failed too.
    const QString failed = QStringLiteral("255=Не удалось сохранить события в ") + installPath(QStringLiteral("/Data/events.txt"))
                           + QStringLiteral(": недостаточно места на диске\n0=Повторить попытку?");
    EXPECT_EQ(askedTexts(), (QStringList{failed, failed, QStringLiteral("0=Сохранить события в другой файл?")}));
    // The original file keeps its old bytes through both failed saves.
    EXPECT_EQ(readBytes(installPath(QStringLiteral("/Data/events.txt"))), old);
    // The other file holds the edited event and the group.
    EXPECT_EQ(readTextFile(other).lines,
              (QStringList{QStringLiteral("05.03.1980|100|0|Иван Петрович||||"), kBirthdays}));
}

TEST_F(ControlCenterTest, ASettingsFolderThatCannotBeWrittenIsReported)
{
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString config = installPath(QStringLiteral("/Config"));
    ASSERT_TRUE(onSmallDisk(config, disk));
    // The Config folder holds a file before it is made read-only.
    writeFile(QStringLiteral("/Config/default.lan"), {QStringLiteral("appName_01=Datelark Control Center")});
    writeEvents({kIvan, kBirthdays});
    MessageBoxSeam::answerAlways(0);
    TForm1& window = open();
    // Made read-only after opening, so only the settings save at closing fails.
    ASSERT_TRUE(disk.remountReadOnly());
    window.close();
    // The failure is reported once with its reason, and no question follows.
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("255=Не удалось сохранить настройки в ") + config
                                + QStringLiteral("/default.cfg: диск доступен только для чтения")});
    // The events file does not depend on it.
    EXPECT_EQ(readFile(QStringLiteral("/Data/events.txt")), (QStringList{kIvan, kBirthdays}));
}

TEST_F(ControlCenterTest, ASettingsFileThatCannotBeReadIsReportedAndNotWrittenOver)
{
    const QString settings = installPath(QStringLiteral("/Config/default.cfg"));
    // A FIFO at the settings path exists but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    writeEvents({kIvan, kBirthdays});
    // No answers are queued; the read error is recorded as it is raised.
    answerInOrder({});
    TForm1& window = open();
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("255=Не удалось прочитать файл настроек ") + settings
                                        + QStringLiteral(": это не обычный файл")});
    MessageBoxSeam::clearCalls();
    window.close();
    // At closing nothing is asked, and the settings save reports no error.
    EXPECT_TRUE(askedTexts().isEmpty());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &status), 0);
    // The path is still a FIFO, so closing did not replace it with a written file.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // The events file does not depend on it.
    EXPECT_EQ(readFile(QStringLiteral("/Data/events.txt")), (QStringList{kIvan, kBirthdays}));
}
