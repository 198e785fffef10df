// DLK: the reminder window. Without arguments it counts down and fades; "x" keeps it open; a
// phone number (or "0") opens the Send SMS dialog alone.

#include "dialogs/msg_box_form.h"
#include "look/balloon_hints.h"
#include "platform/x11_on_wayland.h"
#include "reminder_window/reminder_form.h"
#include "service/background_request.h"

#include <QApplication>
#include <QIcon>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    datelark::X11OnWayland x11;
    QApplication app(argc, argv);
    x11.applicationMade();
    QApplication::setApplicationName(QStringLiteral("DLK"));
    // The menu entry and theme icon of an installed package; nothing changes where there are none.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.lumaris.Datelark.Reminder"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ru.lumaris.Datelark.Reminder")));
    datelark::look::installBalloonHints();

    Tf_01 window(app.arguments().mid(1));
    TMsgBoxForm::createShared(&window);
    // With a phone number the Send SMS dialog is the only window, and its end is the program's.
    QObject::connect(&window, &Tf_01::sendSmsLauncherFinished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.start();

    // For the start-up benchmark only: report the time until the window is on screen and leave.
    if (qEnvironmentVariableIsSet("DLK_EXIT_AFTER_SHOW")) {
        QTimer::singleShot(0, &app, [&] {
            // Processor time as well: on a busy machine it shows what the start itself costs.
            std::printf("shown after %lld ms, cpu %lld ms\n", static_cast<long long>(started.elapsed()),
                        static_cast<long long>(std::clock() * 1000 / CLOCKS_PER_SEC));
            std::fflush(stdout);
            app.quit();
        });
    }
    return datelark::finishProgram(app.exec());
}
