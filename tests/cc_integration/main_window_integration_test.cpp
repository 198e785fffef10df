/*
 * Runs the real main window, TForm1, inside the integration fixture. It checks that the window's
 * reminder page, updater button and support button reach the same actions as the unit-level tests.
 * It also checks that questions shown while the window's account poll (Timer8) is still running
 * leave the handlers working. SetUp writes one group, one event and a settings file with N=30,
 * loads the events into the global Events model and shows the form. The last test starts the
 * staged program as a separate process and checks the registry file it writes at start.
 */
#include "control_center/control_center_form.h"
#include "dialogs/msg_box_form.h"
#include "integration/reminder_page.h"
#include "integration_fixture.h"
#include "look/flat_button.h"
#include "model/events.h"
#include "modal_driver.h"
#include "platform/autostart_entry.h"
#include "platform/text_file.h"
#include "service/account_state.h"

#include <QComboBox>
#include <QProcess>

#include <functional>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace datelark::test {
namespace {

class MainWindowIntegrationTest : public IntegrationTest {
protected:
    void SetUp() override
    {
        IntegrationTest::SetUp();
        // The account state is global, so it is cleared to keep values such as latestVersion from
        // leaking between tests.
        accountState() = AccountState{};
        ASSERT_TRUE(writeTextFileAtomically(install.file(QStringLiteral("/Data/events.txt")),
                                            {"g|1|7|Дни рождения|clRed|1|", "14.12.1980|1|0|Иван||9021234567||"}));
        ASSERT_TRUE(writeTextFileAtomically(install.file(QStringLiteral("/Config/default.cfg")), {"N=30", "Other=x"}));
        // LoadEventsAndGroups must return 0, or the form would be built over events that did not
        // load.
        ASSERT_EQ(Events.LoadEventsAndGroups(install.file(QStringLiteral("/Data/events.txt"))), 0);
        form = std::make_unique<TForm1>();
        form->show();
    }
    void TearDown() override
    {
        // The form is destroyed first, while the starter, opener and message seam it was built
        // against are still installed.
        form.reset();
        accountState() = AccountState{};
        IntegrationTest::TearDown();
    }
    // The lines are joined into one string so that a single contains() can search the whole saved
    // file.
    QString eventsText() const { return readTextFile(install.file(QStringLiteral("/Data/events.txt"))).lines.join(u'\n'); }

    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowIntegrationTest, ReminderPageShowsTheStoredChoiceAndWritesANewOneAtOnce)
{
    form->NavigationClick(TForm1::ReminderPage);
    // The window's combo box is the page's own widget, so changing it on the window writes through
    // the page.
    EXPECT_EQ(form->RzComboBox1, form->IntegrationPage->RzComboBox1);
    EXPECT_EQ(form->RzComboBox1->currentText(), QStringLiteral("30"));
    EXPECT_EQ(form->RzComboBox1->count(), 15);
    // Opening the page only shows the stored value and leaves the file untouched.
    EXPECT_EQ(readTextFile(install.file(QStringLiteral("/Config/default.cfg"))).lines, (QStringList{"N=30", "Other=x"}));
    form->RzComboBox1->setCurrentIndex(0);
    // Index 0 is the choice 5; the other line keeps its place.
    EXPECT_EQ(readTextFile(install.file(QStringLiteral("/Config/default.cfg"))).lines, (QStringList{"N=5", "Other=x"}));
}

TEST_F(MainWindowIntegrationTest, UpdaterSavesTheEditsBeforeTheProgramEnds)
{
    writeBytes(install.file(QStringLiteral("/DLK_Updater")), "#!/bin/true\n");
    // Read and execute rights only are enough for the updater to count as present.
    QFile::setPermissions(install.file(QStringLiteral("/DLK_Updater")), QFile::ReadOwner | QFile::ExeOwner);
    accountState().latestVersion = QStringLiteral("3.2017.0101.1");
    Events.EventsList.front()->EventDescription = QStringLiteral("Иван Петрович");
    // Both an event edit and a settings change are left unsaved; both must reach disk before the
    // updater starts.
    form->settings().setValue(QStringLiteral("N"), QStringLiteral("45"));
    QString eventsAtStart;
    // onStart runs inside startProgram, so it captures the events file as it is at the moment of
    // the start.
    starter.onStart = [&](const QString&) { eventsAtStart = eventsText(); };
    QSignalSpy closed(form.get(), &TForm1::closed);

    form->UpdateButtonClick();
    // Only "start" appears here: the form saves and ends itself rather than going through
    // RecordingHost, while StepStarter still writes into host.steps.
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("start ") + install.file(QStringLiteral("/DLK_Updater"))});
    EXPECT_TRUE(eventsAtStart.contains(QStringLiteral("Иван Петрович"))) << eventsAtStart.toStdString();
    EXPECT_EQ(readTextFile(install.file(QStringLiteral("/Config/default.cfg"))).lines.first(), QStringLiteral("N=45"));
    // A successful start closes the window exactly once and hides it.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowIntegrationTest, MissingUpdaterKeepsTheWindowOpen)
{
    QSignalSpy closed(form.get(), &TForm1::closed);
    // No updater file was written in this test, so the start fails and the window must stay open.
    form->UpdateButtonClick();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("255=Извините, модуль обновления не обнаружен")));
}

TEST_F(MainWindowIntegrationTest, SupportButtonOpensTheMail)
{
    form->SupportButtonClick();
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_TRUE(opener.urls.first().startsWith(QStringLiteral("mailto:support@lumaris.example?Subject=")));
}

// The notifier question in the real message box, answered after the window's account poll has
// run to its end inside the box's loop.
TEST_F(MainWindowIntegrationTest, NotifierInstallAnsweredInTheRealBoxWhileThePollsTick)
{
    UnreachableService nowhere;
    // With the seam reset, the question goes to the real message box, which createShared builds
    // with the form as its parent.
    MessageBoxSeam::reset();
    TMsgBoxForm::createShared(form.get());
    form->NavigationClick(TForm1::ReminderPage);
    // The account poll is started before the click, so it is still running when the box opens.
    form->StartAccountQuery();
    bool pollEndedInside = false;
    // Runs once the box is modal: it waits up to 20 s for Timer8 to stop inside the box's loop,
    // then clicks RzButton1 to answer.
    whenModalOpens([&](QWidget* box) {
        pollEndedInside = QTest::qWaitFor([&] { return !form->Timer8->isActive(); }, 20000);
        box->findChild<QPushButton*>(QStringLiteral("RzButton1"))->click();
    });
    form->IntegrationPage->RzButton10->click();
    EXPECT_TRUE(pollEndedInside);
    // After the install the button offers removal.
    EXPECT_EQ(form->IntegrationPage->RzButton10->text(), QStringLiteral("Удалить"));
    EXPECT_TRUE(AutostartEntry(QStringLiteral("DLK_Notifer")).installed());
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("start ") + install.file(QStringLiteral("/DLK_Notifer"))});
}

// Every question and notice of these handlers is answered only after the window's account poll
// has run to its end inside the box.
TEST_F(MainWindowIntegrationTest, HandlersKeepWorkingWhenThePollsEndInsideTheirBoxes)
{
    UnreachableService nowhere;
    // boxes is the number of questions and notices each case must show; name labels any failure.
    struct Case {
        const char* name;
        std::function<void()> act;
        int boxes;
    };
    const Case cases[] = {
        {"preview that cannot start", [&] { starter.starts = false; form->IntegrationPage->RzButton8Click(); }, 1},
        {"updater missing", [&] { form->UpdateButtonClick(); }, 2},
        {"support mail", [&] { form->SupportButtonClick(); }, 1},
        {"notifier remove", [&] { form->IntegrationPage->RzButton10Click(); form->IntegrationPage->RzButton10Click(); }, 2},
    };
    for (const Case& c : cases) {
        // The poll is restarted for each case so that it is running when that case's first box
        // opens.
        form->StartAccountQuery();
        int pollsEnded = 0;
        MessageBoxSeam::clearCalls();
        // Each box counts only when the poll ended inside it within 20 s; it then answers 0.
        MessageBoxSeam::setAnswerer([&](int, int, const QString&) {
            if (QTest::qWaitFor([&] { return !form->Timer8->isActive(); }, 20000))
                ++pollsEnded;
            return 0;
        });
        c.act();
        EXPECT_EQ(MessageBoxSeam::calls().size(), c.boxes) << c.name;
        EXPECT_EQ(pollsEnded, c.boxes) << c.name;
        EXPECT_TRUE(form->isVisible()) << c.name;
    }
    // Of all the cases, only the support mail opens a URL.
    EXPECT_EQ(opener.urls.size(), 1);
    EXPECT_FALSE(AutostartEntry(QStringLiteral("DLK_Notifer")).installed());
}

}  // namespace
}  // namespace datelark::test

namespace datelark::test {
namespace {

// Starts the staged program with a fresh XDG_CONFIG_HOME, the offscreen platform and leak
// detection off. It then polls for up to 20 s until the registry file appears.
TEST(ControlCenterProgramTest, RecordsItsInstallationFolderAtStart)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DATELARK_STAGE_DIR "/DLK_CC"), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString registry = config.filePath(QStringLiteral("Lumaris/registry.ini"));
    const bool written = eventually([&] { return QFile::exists(registry); }, 20000);
    // The process is killed before the assertion, so a failed wait does not leave it running.
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(written);
    // The file must hold the key's default value set to the staging folder.
    EXPECT_TRUE(QString::fromUtf8(readBytes(registry))
                    .contains(QStringLiteral("[Software\\Lumaris\\DLK]\n@=\"" DATELARK_STAGE_DIR "\"")));
}

}  // namespace
}  // namespace datelark::test
