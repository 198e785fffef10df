// DLK_GadgetHost FILE.gadget: shows the desktop gadget a manifest names. The control class is looked
// up in the registry, its library loaded and the control created through the library's exports;
// the gadget comes back at every login until the user closes it with its own button.
// Exit codes: 0 closed, 1 the gadget could not be shown, 2 wrong command line.
//
// DLK_GadgetHost --register LIBRARY (or --unregister LIBRARY) records a control library in the
// registry (or removes it), as an installer does: 0 on success, 1 otherwise.

#include "gadget_control/component_registry.h"
#include "gadget_host_window.h"
#include "gadget_loader.h"
#include "gadget_manifest.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/x11_on_wayland.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QIcon>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Said on the error stream, and in a box when there is a desktop to show one on.
int fail(const QString& message)
{
    std::fprintf(stderr, "DLK_GadgetHost: %s\n", message.toLocal8Bit().constData());
    if (QGuiApplication::platformName() != u"offscreen" && QGuiApplication::platformName() != u"minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Datelark Gadget"), message);
    return 1;
}

// --register / --unregister LIBRARY: no window, so no display is needed.
int registerLibrary(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString error;
    if (DLK_FAILED(registerControlLibrary(arguments[1], arguments[0] == u"--unregister", &error))) {
        std::fprintf(stderr, "DLK_GadgetHost: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

// One host per manifest: the lock and socket of the session are named after its path.
QString instanceName(const QString& manifestPath)
{
    const QByteArray digest = QCryptographicHash::hash(manifestPath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("datelark-gadget-") + QString::fromLatin1(digest.left(16));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--register") == 0 || std::strcmp(argv[1], "--unregister") == 0))
        return registerLibrary(argc, argv);
    datelark::X11OnWayland x11;
    QApplication app(argc, argv);
    x11.applicationMade();
    QApplication::setApplicationName(QStringLiteral("DLK_GadgetHost"));
    // The menu entry and theme icon of an installed package; nothing changes where there are none.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.lumaris.Datelark.GadgetHost"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ru.lumaris.Datelark")));
    QApplication::setApplicationDisplayName(QStringLiteral("Datelark Gadget"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1 || arguments[0].startsWith(u"--")) {
        std::fprintf(stderr, "Usage: DLK_GadgetHost FILE.gadget\n"
                             "       DLK_GadgetHost --register|--unregister LIBRARY\n");
        return 2;
    }
    // The same file under any of its names is the same gadget.
    const QFileInfo given(arguments.first());
    const QString manifestPath = given.canonicalFilePath().isEmpty() ? given.absoluteFilePath() : given.canonicalFilePath();
    // Opening the gadget file while the gadget is shown (an installer's "Установить" pressed
    // twice) brings the shown one up; a second host on top of it would take the login entry away
    // when either is closed.
    // The end of the session: the gadget comes back at the next login, so its entry stays.
    datelark::endCleanlyOnTermination([] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
    datelark::SingleInstance instance(instanceName(manifestPath));
    if (!instance.claim())
        return 0;
    QString error;
    const auto manifest = readGadgetManifest(manifestPath, &error);
    if (!manifest)
        return fail(error);
    const LoadedControl loaded = createRegisteredControl(manifest->classId);
    if (!loaded.control)
        return fail(loaded.error);

    const QString placeKey = QStringLiteral("Software\\Lumaris\\DLK_GadgetHost\\") + datelark::guidText(manifest->classId);
    GadgetHostWindow window(loaded.control, manifest->name, manifest->size, placeKey, manifestPath);
    QObject::connect(&window, &GadgetHostWindow::closedByUser, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &datelark::SingleInstance::showRequested, &window, &GadgetHostWindow::bringUp,
                     Qt::QueuedConnection);
    if (!window.start())
        std::fprintf(stderr, "DLK_GadgetHost: the login entry could not be written\n");
    const int exitCode = app.exec();
    instance.release();
    return exitCode;
}
