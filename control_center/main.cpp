// DLK_CC: the Control Center. The start form loads the events and fills the main window, fades,
// and shows it; closing the main window writes the settings and the events file and ends the
// program.

#include "control_center/control_center_form.h"
#include "control_center/start_form.h"
#include "dialogs/application_info.h"
#include "dialogs/msg_box_form.h"
#include "look/balloon_hints.h"
#include "platform/install_dir.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "service/account_state.h"
#include "service/background_request.h"

#include <QApplication>
#include <QIcon>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DLK_CC"));
    // The menu entry and theme icon of an installed package; nothing changes where there are none.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.lumaris.Datelark"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ru.lumaris.Datelark.ControlCenter")));
    QApplication::setQuitOnLastWindowClosed(false);
    // One Control Center per session: two would each write their own list over the other's. A
    // second start brings the running one to the front and ends.
    datelark::SingleInstance instance(QStringLiteral("datelark-control-center"));
    if (!instance.claim())
        return 0;
    datelark::ApplicationInfo::set(QStringLiteral("Datelark Control Center"), datelark::kControlCenterVersion);
    datelark::look::installBalloonHints();
    // The desktop gadget finds the installation through this value; the installation in use is
    // the one recorded, also when it was moved or copied since it was set up.
    datelark::registerInstallationFolder(datelark::InstallDir::path());

    TForm1 mainWindow;
    TStartForm startForm(mainWindow);
    TMsgBoxForm::createShared(&mainWindow);
    QObject::connect(&instance, &datelark::SingleInstance::showRequested, &app, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (!front)
            front = mainWindow.isVisible() ? static_cast<QWidget*>(&mainWindow) : &startForm;
        front->showNormal();
        front->raise();
        front->activateWindow();
    });
    // Ends the loop at once: quit() would first ask every window to close, and the start form
    // refuses while it is up.
    QObject::connect(&mainWindow, &TForm1::closed, &app, [] { QCoreApplication::exit(0); });

    // For the benchmark only: report the loading time, close (both files written) and leave.
    if (qEnvironmentVariableIsSet("DLK_EXIT_AFTER_SHOW")) {
        QObject::connect(&startForm, &TStartForm::dataLoaded, &app, [&](qint64 elapsedMs) {
            std::printf("loaded after %lld ms\n", static_cast<long long>(elapsedMs));
            QElapsedTimer closing;
            closing.start();
            mainWindow.close();
            std::printf("closed after %lld ms\n", static_cast<long long>(closing.elapsed()));
            std::fflush(stdout);
        });
    }

    startForm.show();
    return datelark::finishProgram(app.exec());
}
