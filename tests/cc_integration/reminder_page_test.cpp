/*
 * Tests the reminder page, TReminderPage, built directly over the fixture's RecordingHost. The
 * hide-after combo box writes the N setting to Config/default.cfg as soon as it changes, and the
 * preview button saves the events and then starts the reminder program. The gadget button opens a
 * package file, the notifier button installs or removes an autostart entry, and the login check
 * box writes or overrides the reminder's autostart entry. Every test opens a fresh page. Files
 * land in the temporary installation and, for autostart entries, under the fixture's temporary
 * XDG_CONFIG_HOME, and the seams record questions, starts and opened URLs.
 */
#include "integration/reminder_page.h"
#include "integration_fixture.h"
#include "look/flat_button.h"
#include "model/events.h"
#include "platform/autostart_entry.h"
#include "platform/text_file.h"
#include "scoped_environment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <memory>

namespace datelark::test {
namespace {

class ReminderPageTest : public IntegrationTest {
protected:
    QString settingsFile() const { return install.file(QStringLiteral("/Config/default.cfg")); }
    // Reads the file again on each call, so the result always shows what is on disk now.
    QStringList settingsLines() const { return readTextFile(settingsFile()).lines; }

    // The page keeps a reference to host, a fixture member, so the host outlives every page made
    // here.
    std::unique_ptr<TReminderPage> openPage()
    {
        auto page = std::make_unique<TReminderPage>(host);
        page->show();
        return page;
    }
};

TEST_F(ReminderPageTest, HideAfterChoiceIsWrittenAtOnceKeepingEveryOtherLine)
{
    // A lowercase key, a comment line and a non-ASCII value are included to check that a rewrite
    // keeps them as they are.
    ASSERT_TRUE(writeTextFileAtomically(settingsFile(), {"X=1", "# note", "n=10", "SMS=1", "Zeta=й"}));
    host.list.load(settingsFile());
    auto page = openPage();
    // value("N") finds the stored "n=10".
    page->selectHideAfter(host.list.value(QStringLiteral("N")));
    EXPECT_EQ(page->RzComboBox1->currentText(), QStringLiteral("10"));
    EXPECT_EQ(settingsLines(), (QStringList{"X=1", "# note", "n=10", "SMS=1", "Zeta=й"}));  // showing writes nothing

    page->RzComboBox1->setCurrentIndex(page->RzComboBox1->findText(QStringLiteral("120")));
    // Only the value changes: the key keeps its lowercase spelling and its place, and every other
    // line stays.
    EXPECT_EQ(settingsLines(), (QStringList{"X=1", "# note", "n=120", "SMS=1", "Zeta=й"}));
    // A write that succeeds asks nothing.
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(ReminderPageTest, TypedTextThatIsNoWholeNumberBecomesTheFirstChoice)
{
    auto page = openPage();
    EXPECT_EQ(page->RzComboBox1->count(), 15);
    // Index 11 holds 120 among the 15 choices.
    EXPECT_EQ(page->RzComboBox1->itemText(11), QStringLiteral("120"));
    // None of these is a whole non-negative number, so each one falls back to the first choice, 5.
    // N=5 becomes the only line, because the file did not exist before.
    for (const char* typed : {"abc", "-5", "1.5"}) {
        page->RzComboBox1->setEditText(QString::fromLatin1(typed));
        EXPECT_EQ(page->RzComboBox1->currentText(), QStringLiteral("5")) << typed;
        EXPECT_EQ(settingsLines(), QStringList{"N=5"}) << typed;
    }
    // The edit line still holds "5" from the last case, so typing "7" gives "57". That value is
    // written even though it is not in the list.
    QTest::keyClicks(page->RzComboBox1->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(settingsLines(), QStringList{"N=57"});
}

TEST_F(ReminderPageTest, StoredValueThatIsNoChoiceSelectsNothing)
{
    auto page = openPage();
    // 60 is not among the choices, so nothing is selected and no file is created.
    page->selectHideAfter(QStringLiteral("60"));
    EXPECT_EQ(page->RzComboBox1->currentIndex(), -1);
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(ReminderPageTest, HideAfterThatCannotBeWrittenSaysSo)
{
    // Removing the Config folder makes the next write fail.
    QDir(install.file(QStringLiteral("/Config"))).removeRecursively();
    auto page = openPage();
    // Index 2 is the choice 15.
    page->RzComboBox1->setCurrentIndex(2);
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 2);
    EXPECT_TRUE(MessageBoxSeam::calls().first().Txt.contains(QStringLiteral("default.cfg")));
    // The value stays in the in-memory list even though the write failed.
    EXPECT_EQ(host.list.value(QStringLiteral("N")), QStringLiteral("15"));  // kept for the closing save
}

TEST_F(ReminderPageTest, PreviewSavesTheEventsFirstThenStartsTheReminderWindow)
{
    QTemporaryDir data;
    // The events are loaded from a separate temporary folder, then changed only in memory.
    loadLines(data, {"g|1|7|Дни рождения|clRed|1|", "14.12.1980|1|0|День рождения Ивана||9021234567||"});
    Events.EventsList.front()->EventDescription = QStringLiteral("Изменено, не сохранено");
    QString eventsAtStart;
    starter.onStart = [&](const QString&) {
        eventsAtStart = readTextFile(install.file(QStringLiteral("/Data/events.txt"))).lines.join(u'\n');
    };
    auto page = openPage();
    QTest::mouseClick(page->RzButton8, Qt::LeftButton);
    // The preview starts /DLK and records no "save" step, because it saves the events itself and
    // not through saveAsWhenClosing.
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("start ") + install.file(QStringLiteral("/DLK"))});
    EXPECT_TRUE(eventsAtStart.contains(QStringLiteral("Изменено, не сохранено"))) << eventsAtStart.toStdString();
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(ReminderPageTest, PreviewThatCannotSaveOrStartSaysSo)
{
    auto page = openPage();
    starter.starts = false;
    // The first attempt saves, then fails at the start, which records one step.
    page->RzButton8Click();
    // Without the Data folder the second save fails, so that attempt never reaches the starter.
    QDir(install.file(QStringLiteral("/Data"))).removeRecursively();
    starter.starts = true;
    page->RzButton8Click();
    EXPECT_EQ(host.steps.size(), 1);  // the second attempt stopped at the save
    ASSERT_EQ(messages(), (QStringList{"255=Окно напоминания просмотреть не удалось",
                                       "255=Окно напоминания просмотреть не удалось"}));
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 2);
}

TEST_F(ReminderPageTest, GadgetPackageOpensWithTheDesktopHandlerAndAMissingOneDoesNothing)
{
    auto page = openPage();
    // With no gadget file present, the click opens nothing and says nothing.
    page->RzButton9->click();
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    writeBytes(install.file(QStringLiteral("/dlk.gadget")), "package");
    page->RzButton9->click();
    // The package is opened as a file URL of its local path.
    EXPECT_EQ(opener.urls, QStringList{QUrl::fromLocalFile(install.file(QStringLiteral("/dlk.gadget"))).toString()});
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}

TEST_F(ReminderPageTest, NotifierInstallWritesTheAutostartEntryStartsItAndAFreshPageReadsItBack)
{
    auto page = openPage();
    EXPECT_EQ(page->notifierTag(), TReminderPage::kNotInstalled);
    EXPECT_EQ(page->RzButton10->text(), QStringLiteral("Установить"));

    // The fixture answers the install question with 0.
    QTest::mouseClick(page->RzButton10, Qt::LeftButton);
    ASSERT_EQ(messages(), QStringList{"0=Установить Datelark Notifer в Tray?"});
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().BT, 1);
    const QString notifier = install.file(QStringLiteral("/DLK_Notifer"));
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("start ") + notifier});
    EXPECT_EQ(page->RzButton10->text(), QStringLiteral("Удалить"));
    // The entry is written to the autostart folder under the fixture's XDG_CONFIG_HOME.
    const QString entryFile = config.filePath(QStringLiteral("autostart/DLK_Notifer.desktop"));
    EXPECT_TRUE(QString::fromUtf8(readBytes(entryFile)).contains(QStringLiteral("\nType=Application\n")));
    EXPECT_EQ(AutostartEntry(QStringLiteral("DLK_Notifer")).program(), notifier);

    // The fresh page reads the installed state back from the entry on disk, not from the old page.
    page.reset();
    auto fresh = openPage();
    EXPECT_EQ(fresh->notifierTag(), TReminderPage::kInstalled);
    EXPECT_EQ(fresh->RzButton10->text(), QStringLiteral("Удалить"));
}

TEST_F(ReminderPageTest, NotifierQuestionAnsweredNoChangesNothing)
{
    // Answer 1 declines the question, so no entry is written and nothing is started.
    MessageBoxSeam::answerAlways(1);
    auto page = openPage();
    page->RzButton10->click();
    EXPECT_FALSE(AutostartEntry(QStringLiteral("DLK_Notifer")).installed());
    EXPECT_TRUE(host.steps.isEmpty());
    EXPECT_EQ(page->notifierTag(), TReminderPage::kNotInstalled);
}

// Copies /bin/sleep under the given name and runs it for 30 s, so a process with exactly that name
// exists. Returns null if the copy or the start fails.
std::unique_ptr<QProcess> runCopyOfSleep(const QTemporaryDir& dir, const QString& name)
{
    const QString program = dir.filePath(name);
    if (!QFile::copy(QStringLiteral("/bin/sleep"), program))
        return nullptr;
    auto process = std::make_unique<QProcess>();
    process->start(program, {QStringLiteral("30")});
    return process->waitForStarted() ? std::move(process) : nullptr;
}

TEST_F(ReminderPageTest, NotifierRemoveDeletesTheEntryAndEndsTheRunningNotifierOnly)
{
    ASSERT_TRUE(AutostartEntry(QStringLiteral("DLK_Notifer")).install(install.file(QStringLiteral("/DLK_Notifer")),
                                                                    QStringLiteral("Datelark Notifer")));
    QTemporaryDir bin;
    auto notifier = runCopyOfSleep(bin, QStringLiteral("DLK_Notifer"));
    // A second process whose name only begins with the notifier's name; it must survive the
    // removal.
    auto similar = runCopyOfSleep(bin, QStringLiteral("DLK_Notifer2"));
    ASSERT_TRUE(notifier && similar);
    auto page = openPage();
    ASSERT_EQ(page->RzButton10->text(), QStringLiteral("Удалить"));

    page->RzButton10->click();
    EXPECT_EQ(messages(), QStringList{"0=Удалить Datelark Notifer из Tray?"});
    EXPECT_FALSE(QFile::exists(config.filePath(QStringLiteral("autostart/DLK_Notifer.desktop"))));
    EXPECT_EQ(page->RzButton10->text(), QStringLiteral("Установить"));
    // The notifier process must end within 10 s.
    EXPECT_TRUE(notifier->waitForFinished(10000));
    EXPECT_EQ(similar->state(), QProcess::Running);
    // Removing the notifier starts nothing.
    EXPECT_TRUE(host.steps.isEmpty());
    // The removal leaves this process running, so the test ends it itself.
    similar->kill();
    similar->waitForFinished();
}

TEST_F(ReminderPageTest, ControlsCarryAccessibleNamesAndTakeTheFocus)
{
    auto page = openPage();
    for (QWidget* control : {static_cast<QWidget*>(page->RzComboBox1), static_cast<QWidget*>(page->RzButton8),
                             static_cast<QWidget*>(page->RzButton9), static_cast<QWidget*>(page->RzButton10),
                             static_cast<QWidget*>(page->LoginCheckBox)}) {
        // An empty accessible name fails this check unless the control is a push button.
        EXPECT_FALSE(control->accessibleName().isEmpty() && !qobject_cast<QPushButton*>(control)) << control->objectName().toStdString();
        // Tab focus is checked by its bit in the focus policy.
        EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << control->objectName().toStdString();
    }
}

TEST_F(ReminderPageTest, LoginCheckBoxSwitchesTheSystemWideEntryOffForThisUserAlone)
{
    QTemporaryDir system;
    // ScopedEnvironment restores XDG_CONFIG_DIRS when the test ends.
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
    ASSERT_TRUE(QDir().mkpath(system.filePath(QStringLiteral("autostart"))));
    const QString systemEntry = system.filePath(QStringLiteral("autostart/ru.lumaris.Datelark.Reminder.desktop"));
    writeBytes(systemEntry, AutostartEntry::desktopEntry(QStringLiteral("/usr/lib/datelark/DLK"), QStringLiteral("Datelark")).toUtf8());
    // The user's override has the same file name as the system entry, inside the user's autostart
    // folder.
    const QString override = config.filePath(QStringLiteral("autostart/ru.lumaris.Datelark.Reminder.desktop"));

    auto page = openPage();
    EXPECT_EQ(page->LoginCheckBox->text(), QStringLiteral("Показывать окно напоминания при входе в систему"));
    // The box starts checked because the system-wide entry exists.
    EXPECT_TRUE(page->LoginCheckBox->isChecked());
    QTest::mouseClick(page->LoginCheckBox, Qt::LeftButton);
    EXPECT_FALSE(page->LoginCheckBox->isChecked());
    // Unchecking writes a user override with Hidden=true and leaves the system entry in place.
    EXPECT_TRUE(QString::fromUtf8(readBytes(override)).contains(QStringLiteral("\nHidden=true\n")));
    page.reset();
    auto fresh = openPage();
    EXPECT_FALSE(fresh->LoginCheckBox->isChecked());

    // Space on the focused box, as a keyboard user checks it.
    fresh->LoginCheckBox->setFocus();
    QTest::keyClick(fresh->LoginCheckBox, Qt::Key_Space);
    EXPECT_TRUE(fresh->LoginCheckBox->isChecked());
    // Checking the box again deletes the override instead of writing a new entry, and the system
    // entry stays.
    EXPECT_FALSE(QFile::exists(override));
    EXPECT_TRUE(QFile::exists(systemEntry));
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST_F(ReminderPageTest, LoginCheckBoxOfAnInstallationWithoutSystemEntryWritesTheUsersOwn)
{
    QTemporaryDir system;
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
    const AutostartEntry entry(QStringLiteral("ru.lumaris.Datelark.Reminder"));
    auto page = openPage();
    // The system folder has no entry, so the box starts unchecked.
    EXPECT_FALSE(page->LoginCheckBox->isChecked());
    page->LoginCheckBox->click();
    // With no system entry, checking the box writes the user's own entry for the installation's
    // /DLK.
    EXPECT_EQ(entry.program(), install.file(QStringLiteral("/DLK")));
    EXPECT_TRUE(entry.startsAtLogin());
    page->LoginCheckBox->click();
    // Unchecking deletes that user entry.
    EXPECT_FALSE(QFile::exists(entry.path()));

    // An autostart folder that cannot be made: said, and the box shows what is true.
    ASSERT_TRUE(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
    // A plain file where the autostart folder belongs makes the folder impossible to create.
    writeBytes(config.filePath(QStringLiteral("autostart")), "a file in the way");
    page->LoginCheckBox->click();
    // After the failure the box goes back to unchecked, which matches the entries on disk.
    EXPECT_FALSE(page->LoginCheckBox->isChecked());
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().T, 2);
    EXPECT_TRUE(MessageBoxSeam::calls().first().Txt.startsWith(QStringLiteral("0=Не удалось записать файл автозапуска ")));
}

TEST_F(ReminderPageTest, GadgetDescriptionNamesNoWindowsVersions)
{
    auto page = openPage();
    EXPECT_EQ(page->RzLabel4->text(),
              QStringLiteral("Гаджет для рабочего стола постоянно находится у вас перед глазами и периодически обновляется"));
}

}  // namespace
}  // namespace datelark::test
