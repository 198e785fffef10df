// DLK_GadgetHost: the manifest, finding and loading the registered control, the desktop window
// and its login entry; and the program itself when the class is not there.

#include "component_fixture.h"

#include "gadget_host_window.h"
#include "gadget_loader.h"
#include "gadget_manifest.h"
#include "platform/autostart_entry.h"
#include "platform/registry.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace datelark;
using namespace datelark::test;

namespace {

const DlkGuid kClass = DLK_CLSID_DLK_GADGET_INIT;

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

HostRun runHost(const QString& configFolder, const QStringList& arguments)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(DLK_GADGET_HOST), arguments);
    EXPECT_TRUE(host.waitForFinished(60000));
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

    EXPECT_FALSE(readGadgetManifest(writeManifest(configFolder(), QStringLiteral("not-a-class")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Class"))) << error.toStdString();
    EXPECT_FALSE(readGadgetManifest(configFolder() + QStringLiteral("/none.gadget"), &error));
}

TEST_F(ComponentTest, HostRefusesAManifestWhoseClassIsNotRegistered)
{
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
    EXPECT_EQ(runHost(configFolder(), {}).exitCode, 2);
}

TEST_F(ComponentTest, HostShowsTheRegisteredGadgetAndItsCloseButtonEndsTheLoginEntry)
{
    ASSERT_EQ(registerServer(), DLK_S_OK);
    const LoadedControl loaded = createRegisteredControl(kClass);
    ASSERT_NE(loaded.control, nullptr) << loaded.error.toStdString();
    const QString placeKey = QStringLiteral("Software\\Lumaris\\DLK_GadgetHost\\Test");
    const QString manifest = QStringLiteral(DLK_GADGET_MANIFEST);
    {
        GadgetHostWindow window(loaded.control, QStringLiteral("Datelark"), QSize(280, 225), placeKey, manifest);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
        EXPECT_EQ(window.size(), QSize(280, 225 + GadgetHostWindow::kBarHeight));
        auto* gadget = window.findChild<QWidget*>(QStringLiteral("DLK_Gadget"));
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->size(), QSize(280, 225));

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
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 8));
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 8), bar->mapToGlobal(QPointF(10, 28)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 28));
        EXPECT_EQ(window.pos(), before + QPoint(-30, 20));
        EXPECT_EQ(GadgetHostWindow::savedPlace(placeKey), window.pos());

        QSignalSpy closed(&window, &GadgetHostWindow::closedByUser);
        window.CloseButton->click();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(entry.installed());
        EXPECT_FALSE(QFile::exists(entry.path()));
        EXPECT_FALSE(window.isVisible());
    }
    ASSERT_EQ(unregisterServer(), DLK_S_OK);
    EXPECT_FALSE(createRegisteredControl(kClass).control);
}

TEST_F(ComponentTest, HostRegistersAndUnregistersAControlLibraryAsAnInstallerDoes)
{
    const QString library = QFileInfo(QStringLiteral(DLK_GADGET_OCX)).absoluteFilePath();
    EXPECT_EQ(runHost(configFolder(), {QStringLiteral("--register"), library}).exitCode, 0);
    EXPECT_EQ(registeredLibrary(kClass), library);
    EXPECT_EQ(runHost(configFolder(), {QStringLiteral("--unregister"), library}).exitCode, 0);
    EXPECT_FALSE(registeredLibrary(kClass).has_value());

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
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const bool registering = cycle % 2 == 0;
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
