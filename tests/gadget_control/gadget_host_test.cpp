// DLK_GadgetHost: the manifest, finding and loading the registered control, the desktop window
// and its login entry; and the program itself when the class is not there.

#include "component_fixture.h"

#include "gadget_host_window.h"
#include "gadget_loader.h"
#include "gadget_manifest.h"
#include "real_desktop.h"
#include "platform/autostart_entry.h"
#include "platform/registry.h"
#include "test_paths.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/stat.h>

using namespace datelark;
using namespace datelark::test;

namespace {

// The gadget control's class id. The errors of a refused manifest must name it in its braced text
// form.
const DlkGuid kClass = DLK_CLSID_DLK_GADGET_INIT;

// Writes a minimal manifest with the given Class text and a 280 by 225 size, truncating any
// earlier one, and returns its path. It uses EXPECT because it returns a value, where ASSERT
// cannot be used.
QString writeManifest(const QString& folder, const QString& classText)
{
    const QString path = folder + QStringLiteral("/test.gadget");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[Gadget]\nName=Datelark\nClass=%1\nWidth=280\nHeight=225\n").arg(classText).toUtf8());
    return path;
}

struct HostRun {
    int exitCode = -1;
    QString errors;
};

// Runs the host binary offscreen with its config folder at the test's folder. It waits up to 60
// seconds, then returns the exit code and standard error decoded in the local encoding.
HostRun runHost(const QString& configFolder, const QStringList& arguments)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    // The session's lock and socket of the host, apart from other tests' hosts.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), configFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(DLK_GADGET_HOST), arguments);
    EXPECT_TRUE(host.waitForFinished(60000));
    // If the wait times out, the exit code read here is not the host's own, and the EXPECT above
    // has already recorded the failure.
    return {host.exitCode(), QString::fromLocal8Bit(host.readAllStandardError())};
}

}  // namespace

TEST_F(ComponentTest, TheStagedManifestNamesTheGadgetClassAndSize)
{
    QString error;
    const auto manifest = readGadgetManifest(QStringLiteral(DLK_GADGET_MANIFEST), &error);
    ASSERT_TRUE(manifest.has_value()) << error.toStdString();
    EXPECT_TRUE(sameGuid(manifest->classId, kClass));
    EXPECT_EQ(manifest->size, QSize(280, 225));

    // A Class value that is not a class id fails, and the error names the Class key. A missing
    // file fails too.
    EXPECT_FALSE(readGadgetManifest(writeManifest(configFolder(), QStringLiteral("not-a-class")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Class"))) << error.toStdString();
    EXPECT_FALSE(readGadgetManifest(configFolder() + QStringLiteral("/none.gadget"), &error));
}

TEST_F(ComponentTest, HostRefusesAManifestWhoseClassIsNotRegistered)
{
    // Each refusal must end with exit code 1, an error that names both the reason and the class
    // id, and no login entry left behind.
    const struct {
        const char* name;
        bool registerFirst;
        const char* libraryPath;  // written over the registered one when set
        const char* message;
    } cases[] = {
        {"not registered", false, nullptr, "не зарегистрирован"},
        {"library gone", true, "/nonexistent/DLK_GadgetProj1.ocx", "не найдена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registerFirst)
            ASSERT_EQ(registerServer(), DLK_S_OK);
        else
            ASSERT_EQ(unregisterServer(), DLK_S_OK);
        // Overwriting the default InprocServer32 value with a path that does not exist leaves the
        // class registered but its library gone.
        if (c.libraryPath) {
            ASSERT_TRUE(Registry::setValue(classKey(kClass) + QStringLiteral("\\InprocServer32"), {},
                                           QString::fromLatin1(c.libraryPath)));
        }
        const HostRun run = runHost(configFolder(), {QStringLiteral(DLK_GADGET_MANIFEST)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("{4EAB6D70-B878-4FB4-8ECA-3CA79E4F7CFC}")))
            << run.errors.toStdString();
        EXPECT_FALSE(AutostartEntry(GadgetHostWindow::autostartName()).installed());
    }
    const HostRun unreadable = runHost(configFolder(), {configFolder() + QStringLiteral("/none.gadget")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_FALSE(unreadable.errors.isEmpty());
    // No arguments at all give exit code 2, apart from the 1 of a refused manifest.
    EXPECT_EQ(runHost(configFolder(), {}).exitCode, 2);
}

TEST_F(ComponentTest, HostShowsTheRegisteredGadgetAndItsCloseButtonEndsTheLoginEntry)
{
    ASSERT_EQ(registerServer(), DLK_S_OK);
    const LoadedControl loaded = createRegisteredControl(kClass);
    ASSERT_NE(loaded.control, nullptr) << loaded.error.toStdString();
    // A place key of this test's own, so the position saved by the drag below mixes with no other
    // test's.
    const QString placeKey = QStringLiteral("Software\\Lumaris\\DLK_GadgetHost\\Test");
    const QString manifest = QStringLiteral(DLK_GADGET_MANIFEST);
    {
        GadgetHostWindow window(loaded.control, QStringLiteral("Datelark"), QSize(280, 225), placeKey, manifest);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
        // The window adds the bar's height to the manifest size, while the gadget inside keeps the
        // manifest size exactly.
        EXPECT_EQ(window.size(), QSize(280, 225 + GadgetHostWindow::kBarHeight));
        auto* gadget = window.findChild<QWidget*>(QStringLiteral("DLK_Gadget"));
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->size(), QSize(280, 225));

        // start() installs the login entry. Its desktop file must name the manifest and carry an
        // Exec line, so the next login reopens the same gadget.
        ASSERT_TRUE(window.start());
        const AutostartEntry entry(GadgetHostWindow::autostartName());
        ASSERT_TRUE(entry.installed());
        QFile file(entry.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString desktop = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(desktop.contains(manifest)) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains(QStringLiteral("Exec="))) << desktop.toStdString();

        // Dragged by its bar, it remembers the place.
        QWidget* bar = window.findChild<QWidget*>(QStringLiteral("Bar"));
        ASSERT_NE(bar, nullptr);
        const QPoint before = window.pos();
        // Pressed at (40,8) and moved to where (10,28) of the bar lies: an offset of (-30,+20),
        // which the window must follow.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 8));
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 8), bar->mapToGlobal(QPointF(10, 28)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 28));
        EXPECT_EQ(window.pos(), before + QPoint(-30, 20));
        // The place is stored under placeKey, and savedPlace reads back the window's new position.
        EXPECT_EQ(GadgetHostWindow::savedPlace(placeKey, window.size()), window.pos());

        QSignalSpy closed(&window, &GadgetHostWindow::closedByUser);
        // The close button emits closedByUser once, removes the login entry and its file, and
        // hides the window.
        window.CloseButton->click();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(entry.installed());
        EXPECT_FALSE(QFile::exists(entry.path()));
        EXPECT_FALSE(window.isVisible());
    }
    // Once the class is unregistered, no control can be created for it.
    ASSERT_EQ(unregisterServer(), DLK_S_OK);
    EXPECT_FALSE(createRegisteredControl(kClass).control);
}

TEST_F(ComponentTest, HostRegistersAndUnregistersAControlLibraryAsAnInstallerDoes)
{
    const QString library = QFileInfo(QStringLiteral(DLK_GADGET_OCX)).absoluteFilePath();
    // The host is given the absolute library path, and registeredLibrary must return exactly that
    // path.
    EXPECT_EQ(runHost(configFolder(), {QStringLiteral("--register"), library}).exitCode, 0);
    EXPECT_EQ(registeredLibrary(kClass), library);
    EXPECT_EQ(runHost(configFolder(), {QStringLiteral("--unregister"), library}).exitCode, 0);
    EXPECT_FALSE(registeredLibrary(kClass).has_value());

    // A manifest is not a control library: registration fails with exit code 1 and an error.
    const HostRun notALibrary = runHost(configFolder(), {QStringLiteral("--register"), QStringLiteral(DLK_GADGET_MANIFEST)});
    EXPECT_EQ(notALibrary.exitCode, 1);
    EXPECT_FALSE(notALibrary.errors.isEmpty());
}

TEST_F(ComponentTest, HostAndCompanionWritingTheRegistryAtOnceLoseNothing)
{
    // The host and the companion change the same registry file at the same moments, as an
    // installer and the Control Center's start may.
    const QString library = QFileInfo(QStringLiteral(DLK_GADGET_OCX)).absoluteFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    constexpr int kCycles = 20;
    // Even cycles register the library while the companion registers the config folder. Odd cycles
    // unregister it while the companion registers the library's folder. A lost write shows as a
    // class state or an installation folder left over from the cycle before.
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const bool registering = cycle % 2 == 0;
        // The folder alternates, so the installation value differs from each cycle to the next.
        const QString folder = registering ? configFolder() : QFileInfo(QStringLiteral(DLK_GADGET_OCX)).absolutePath();
        QProcess host;
        QProcess companion;
        host.setProcessEnvironment(environment);
        companion.setProcessEnvironment(environment);
        host.start(QStringLiteral(DLK_GADGET_HOST), {registering ? QStringLiteral("--register") : QStringLiteral("--unregister"), library});
        companion.start(QStringLiteral(DATELARK_STAGE_DIR "/datelark"), {QStringLiteral("register"), folder});
        ASSERT_TRUE(host.waitForFinished(60000));
        ASSERT_TRUE(companion.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 0) << cycle;
        EXPECT_EQ(companion.exitCode(), 0) << cycle;
        EXPECT_EQ(registeredLibrary(kClass).has_value(), registering) << cycle;
        EXPECT_EQ(Registry::value(installationKey()), QDir::cleanPath(folder)) << cycle;
    }
}

TEST_F(ComponentTest, HostRegistersOnlyARegularFile)
{
    // Loading a FIFO or a device would wait for ever for its bytes.
    const QString fifo = configFolder() + QStringLiteral("/library.fifo");
    // Mode 0600 makes a FIFO only this user can open, standing where a library path is expected.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO, a folder and a missing path must each fail both --register and --unregister with the
    // same not-a-regular-file error.
    const QString cases[] = {fifo, configFolder(), configFolder() + QStringLiteral("/none.ocx")};
    for (const QString& path : cases) {
        for (const char* option : {"--register", "--unregister"}) {
            SCOPED_TRACE(path.toStdString() + " " + option);
            const HostRun run = runHost(configFolder(), {QString::fromLatin1(option), path});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("не является обычным файлом"))) << run.errors.toStdString();
        }
    }
    // None of the refused paths may leave a registration behind.
    EXPECT_FALSE(registeredLibrary(kClass).has_value());
}

// Dragged partly off the screen, the gadget comes back there while enough of its bar stays on
// the screen to be seen and dragged back; a place all but off every screen is dropped.
TEST_F(ComponentTest, APlacePartlyOffTheScreenIsKeptWhileItsBarCanBeReached)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(280, 225 + GadgetHostWindow::kBarHeight);
    const struct {
        QPoint place;
        bool kept;
    } cases[] = {
        {area.topLeft() + QPoint(100, 100), true},
        {QPoint(area.left() - 17, area.top() + 40), true},
        {QPoint(area.right() - 60, area.top() + 40), true},
        {QPoint(area.left() - 270, area.top() + 40), false},  // 10 pixels of the bar left
        {QPoint(area.right() + 5, area.top() + 40), false},
        {QPoint(area.left() + 40, area.top() - 4), true},     // the bar's lower part shows
        {QPoint(area.left() + 40, area.top() - 30), false},
        {QPoint(area.left() + 40, area.bottom() - 4), false},
    };
    const QString placeKey = QStringLiteral("Software\\Lumaris\\DLK_GadgetHost\\Place");
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.place.x()).arg(c.place.y()).toStdString());
        EXPECT_EQ(GadgetHostWindow::placeReachable(c.place, size), c.kept);
        // The place is also written as Left and Top strings, so savedPlace must parse them and
        // return a value only for a reachable place.
        ASSERT_TRUE(Registry::setValue(placeKey, QStringLiteral("Left"), QString::number(c.place.x())));
        ASSERT_TRUE(Registry::setValue(placeKey, QStringLiteral("Top"), QString::number(c.place.y())));
        EXPECT_EQ(GadgetHostWindow::savedPlace(placeKey, size).has_value(), c.kept);
    }
}

TEST_F(ComponentTest, AManifestSizeBeyondTheScreenIsClampedToIt)
{
    ASSERT_EQ(registerServer(), DLK_S_OK);
    const LoadedControl loaded = createRegisteredControl(kClass);
    ASSERT_NE(loaded.control, nullptr) << loaded.error.toStdString();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A 3999 by 3999 manifest size must shrink to the work area, with the whole window placed
    // inside it.
    GadgetHostWindow window(loaded.control, QStringLiteral("Datelark"), QSize(3999, 3999),
                            QStringLiteral("Software\\Lumaris\\DLK_GadgetHost\\Wide"), QStringLiteral(DLK_GADGET_MANIFEST));
    EXPECT_LE(window.width(), area.width());
    EXPECT_LE(window.height(), area.height());
    EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
    // A size that already fits is kept unchanged.
    EXPECT_EQ(GadgetHostWindow::sizeOnScreen(QSize(280, 225)), QSize(280, 225));
}

// "Установить" pressed twice opens the manifest twice: the second host hands over to the first
// and ends, so closing the gadget can never leave one shown without its login entry.
TEST_F(ComponentTest, ASecondHostForTheSameManifestHandsOverAndEnds)
{
    ASSERT_EQ(registerServer(), DLK_S_OK);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), configFolder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(DLK_GADGET_HOST), {QStringLiteral(DLK_GADGET_MANIFEST)});
    // The login entry and the socket must both exist before the second host starts, so it has a
    // first host to hand over to.
    ASSERT_TRUE(first.waitForStarted(10000));
    const AutostartEntry entry(GadgetHostWindow::autostartName());
    ASSERT_TRUE(eventually([&] { return entry.installed(); }, 30000));
    const auto socketThere = [this] {
        // QDir::System is needed because a socket is neither a regular file nor a folder, and
        // entryList lists one only with this filter.
        return !QDir(configFolder()).entryList({QStringLiteral("datelark-gadget-*.socket")}, QDir::System).isEmpty();
    };
    ASSERT_TRUE(eventually(socketThere, 30000));

    const HostRun second = runHost(configFolder(), {QStringLiteral(DLK_GADGET_MANIFEST)});
    EXPECT_EQ(second.exitCode, 0);
    // The second host ends with 0 while the first keeps running.
    EXPECT_EQ(first.state(), QProcess::Running);

    // The end of the session ends it cleanly; the gadget comes back at the next login.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(socketThere());
    EXPECT_TRUE(entry.installed());
}

// On a real desktop the gadget lives on the desktop: on every virtual desktop, under the other
// windows, neither in the task bar nor in the pager; and a second start raises it instead of
// opening another one on top of it.
TEST_F(ComponentTest, OnARealDesktopTheGadgetKeepsToTheDesktop)
{
    const QString missing = RealDesktop::whatIsMissing();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    for (const char* tool : {"xdotool", "xprop", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    }
    ASSERT_EQ(registerServer(), DLK_S_OK);
    RealDesktop desktop;
    ASSERT_TRUE(desktop.start()) << desktop.errorString().toStdString();
    QProcessEnvironment environment = desktop.environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), configFolder());
    const auto startHost = [&environment](QProcess& host) {
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(DLK_GADGET_HOST), {QStringLiteral(DLK_GADGET_MANIFEST)});
        return host.waitForStarted(10000);
    };
    QProcess first;
    ASSERT_TRUE(startHost(first));
    QString hints;
    // The lambda stores each read in hints, so after success hints holds the first non-empty
    // output of the window's properties.
    ASSERT_TRUE(eventually([&] { return !(hints = desktop.windowHints(QStringLiteral("^Datelark$"))).isEmpty(); }, 30000));
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"})
        EXPECT_TRUE(hints.contains(QString::fromLatin1(state))) << state << "\n" << hints.toStdString();
    // Sticky: the window manager says "every desktop" by the desktop number, or by the state.
    EXPECT_TRUE(hints.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"))
                || hints.contains(QStringLiteral("_NET_WM_STATE_STICKY")))
        << hints.toStdString();

    // A second start for the same manifest must end with 0 and leave one visible window only.
    QProcess second;
    ASSERT_TRUE(startHost(second));
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray windows = desktop.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                       QStringLiteral("--name"), QStringLiteral("^Datelark$")});
    // trimmed() drops the trailing newline, which would otherwise count as an extra, empty window
    // line.
    EXPECT_EQ(windows.trimmed().split('\n').size(), 1) << windows.constData();

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}
