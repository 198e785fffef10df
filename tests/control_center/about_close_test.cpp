/*
 * Drives the Control Center main window over a test installation and checks four things. The About
 * page's version check runs against the reference service, and it waits for the start-up account
 * query. A progress panel disables its form while shown. Closing saves settings and events and,
 * when a save fails, asks through message boxes whether to try again or to use another file.
 */
#include "control_center_fixture.h"

#include "control_center/progress_panel.h"
#include "scoped_environment.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QLabel>

using namespace datelark;
using namespace datelark::test;

namespace {

// Reads the text colour the version labels are drawn with.
QColor labelColor(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

TEST_F(ControlCenterTest, TheVersionCheckSaysWhetherAnUpdateIsNeeded)
{
    struct Case {
        const char* latest;
        const char* button;
        bool enabled;
        QColor color;
    };
    // A latest version of 0 means no update: green labels and a disabled button. A higher latest
    // version turns both labels red and enables the button, with that version in its text.
    const Case cases[] = {
        {"0", "Обновление программы не требуется", false, QColor(0, 0x80, 0)},
        {"3.2017.0301.1", "Обновить до версии 3.2017.0301.1", true, QColor(0xFF, 0, 0)},
    };
    for (const Case& c : cases) {
        ReferenceService service;
        ASSERT_TRUE(service.start({QStringLiteral("--latest-version"), QString::fromUtf8(c.latest)})) << service.errorString().toStdString();
        service.useForRequests();
        // Each case starts with an empty account state, as SetUp leaves it.
        accountState() = AccountState{};
        TForm1& window = open();
        // Timer8 is stopped first because the About page starts no check while start-up's account
        // query is still polling, as the next test shows.
        window.Timer8->stop();
        window.NavigationAbout->click();
        // Timer3 runs while the version check is pending and stops once the answer has been shown.
        ASSERT_TRUE(window.Timer3->isActive()) << c.latest;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Timer3->isActive(); }, 10000)) << c.latest;
        EXPECT_EQ(window.UpdateButton->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(window.UpdateButton->accessibleName(), QString::fromUtf8(c.button));
        EXPECT_EQ(window.UpdateButton->isEnabled(), c.enabled);
        EXPECT_EQ(labelColor(window.VersionLabel1), c.color);
        EXPECT_EQ(labelColor(window.VersionLabel2), c.color);
        EXPECT_EQ(window.VersionLabel2->text(), QStringLiteral("ver. 3.2016.1201.3"));
    }
}

TEST_F(ControlCenterTest, TheAboutPageWaitsForARequestInFlight)
{
    TForm1& window = open();
    // While Timer8 polls, the About page starts no check. Once it stops, leaving the page and
    // coming back starts Timer3.
    ASSERT_TRUE(window.Timer8->isActive());  // start-up's account query still polling
    window.NavigationAbout->click();
    EXPECT_FALSE(window.Timer3->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Timer8->isActive(); }, 10000));
    window.NavigationEvents->click();
    window.NavigationAbout->click();
    EXPECT_TRUE(window.Timer3->isActive());
}

TEST_F(ControlCenterTest, TheProgressPanelDisablesItsFormUntilFreed)
{
    TForm1& window = open();
    ProgressPanel* panel = window.CreateProgressPanel(&window, QStringLiteral("Проверка статусов оповещений ..."));
    EXPECT_EQ(window.progressPanel(), panel);
    EXPECT_EQ(panel->text(), QStringLiteral("Проверка статусов оповещений ..."));
    EXPECT_EQ(panel->width(), 250);
    // The panel sits at the window's rounded centre less 120 and 100, so an 800 by 600 window
    // would put it at (280, 200).
    EXPECT_EQ(panel->pos(), QPoint(qRound(window.width() / 2.0) - 120, qRound(window.height() / 2.0) - 100));
    // While the panel is up, its form is disabled and an override cursor is set. Freeing the panel
    // undoes both and clears progressPanel().
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(panel->progressBar()->isVisible());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    window.FreeProgressPanel(panel);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.progressPanel(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.FreeProgressPanel(nullptr);  // nothing shown: only the cursor
}

TEST_F(ControlCenterTest, ClosingWritesTheSettingsAndTheEventsFileEvenWithoutChanges)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|"), QStringLiteral("05.03.1980|1|0|Иван||||")});
    writeFile(QStringLiteral("/Config/default.cfg"), {QStringLiteral("N=20"), QStringLiteral("SMS=1")});
    TForm1& window = open();
    // Both files are removed after loading, so finding them after closing shows that close writes
    // them even though nothing changed.
    QFile::remove(installPath(QStringLiteral("/Config/default.cfg")));
    QFile::remove(installPath(QStringLiteral("/Data/events.txt")));
    bool closed = false;
    QObject::connect(&window, &TForm1::closed, [&closed] { closed = true; });
    window.close();
    EXPECT_TRUE(closed);
    EXPECT_EQ(readFile(QStringLiteral("/Config/default.cfg")), (QStringList{"N=20", "SMS=1"}));
    // The event line comes before the group line in the written file, although the group was
    // written first.
    EXPECT_EQ(readFile(QStringLiteral("/Data/events.txt")),
              (QStringList{"05.03.1980|1|0|Иван||||", "g|1|3|Дни рождения|clRed|2|"}));
}

TEST_F(ControlCenterTest, ASystemInstallationStartsFromItsDefaultsAndClosesIntoTheUsersFolders)
{
    QTemporaryDir home;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|"), QStringLiteral("05.03.1980|1|0|Иван||||")});
    writeFile(QStringLiteral("/Config/default.cfg"), {QStringLiteral("N=20")});
    // The system-installation marker sends the saves to the user's XDG folders, which the
    // ScopedEnvironment above points into the temporary home.
    writeFile(QStringLiteral("/system-installation"), {});
    const QByteArray installedEvents = readBytes(installPath(QStringLiteral("/Data/events.txt")));

    TForm1& window = open();
    EXPECT_EQ(eventDescriptions(), QStringList{QStringLiteral("Иван")});
    // One description is changed, so the user's events file must carry the edit while the
    // installation's copy keeps its bytes.
    Events.EventsList.front()->EventDescription = QStringLiteral("Иван Петров");
    window.close();

    const QString userEvents = home.filePath(QStringLiteral("data/datelark/events.txt"));
    EXPECT_EQ(readTextFile(userEvents).lines, (QStringList{"05.03.1980|1|0|Иван Петров||||", "g|1|3|Дни рождения|clRed|2|"}));
    EXPECT_EQ(readTextFile(home.filePath(QStringLiteral("config/datelark/default.cfg"))).lines, QStringList{"N=20"});
    // The installation is as it was installed.
    EXPECT_EQ(readBytes(installPath(QStringLiteral("/Data/events.txt"))), installedEvents);
    EXPECT_EQ(readFile(QStringLiteral("/Config/default.cfg")), QStringList{"N=20"});
}

TEST_F(ControlCenterTest, AFailedSaveAtClosingAsksToTryAgain)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|"), QStringLiteral("05.03.1980|1|0|Иван||||")});
    TForm1& window = open();
    // The events file cannot be written while its folder is missing.
    const QString data = installPath(QStringLiteral("/Data"));
    // With Data removed, the save fails with a folder-not-found message.
    ASSERT_TRUE(QDir(data).removeRecursively());
    int asked = 0;
    // The answerer checks type 1, buttons 1 and the full text. Answering 0 picks the first button,
    // which retries. The folder is made again at the second question, so the third attempt
    // succeeds and exactly two questions are asked.
    MessageBoxSeam::setAnswerer([&](int T, int BT, const QString& Txt) {
        ++asked;
        EXPECT_EQ(T, 1);
        EXPECT_EQ(BT, 1);
        EXPECT_EQ(Txt, QStringLiteral("255=Не удалось сохранить события в ") + installPath(QStringLiteral("/Data/events.txt"))
                           + QStringLiteral(": папка ") + data + QStringLiteral(" не найдена\n0=Повторить попытку?"));
        // Polls are let fire inside each question, so pollsFired shows that the window's timers
        // keep running while it waits for an answer.
        letPollsFire();
        if (asked == 2)
            QDir().mkpath(data);  // the user made room; "Да" tries again
        return 0;
    });
    bool closed = false;
    QObject::connect(&window, &TForm1::closed, [&closed] { closed = true; });
    window.close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(pollsFired());
    EXPECT_EQ(readFile(QStringLiteral("/Data/events.txt")).size(), 2);
}

TEST_F(ControlCenterTest, AnsweringNoToTheRetryAndToAnotherFileClosesWithoutSavingAndLeavesTheOldFile)
{
    writeEvents({QStringLiteral("g|1|3|Дни рождения|clRed|2|")});
    TForm1& window = open();
    // A folder where the events file should be: the save fails and the folder stays as it was.
    const QString path = installPath(QStringLiteral("/Data/events.txt"));
    // A folder with a file inside takes the events file's place. It cannot be read as a file, so
    // the save refuses to overwrite it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/keep")));
    QStringList questions;
    // The second button is clicked in both real boxes: no retry, then no other file, and the
    // window closes anyway.
    answerRealBoxes({1, 1}, &questions);
    bool closed = false;
    QObject::connect(&window, &TForm1::closed, [&closed] { closed = true; });
    window.close();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(pollsFired());
    EXPECT_EQ(questions,
              (QStringList{QStringLiteral("Не удалось сохранить события в ") + path
                               + QStringLiteral(": файл на диске не удаётся прочитать (это папка, а не файл), поэтому он "
                                                "не перезаписывается\nПовторить попытку?"),
                           QStringLiteral("Сохранить события в другой файл?")}));
    // The folder in the file's place keeps its contents.
    EXPECT_TRUE(QDir(path + QStringLiteral("/keep")).exists());
}
