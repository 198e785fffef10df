// DLK_Notifer: the tray notifier. It stays in the notification area and slides its window of
// actual events in on a click; a second start brings the first one's window up instead.

#include "dialogs/msg_box_form.h"
#include "look/balloon_hints.h"
#include "platform/single_instance.h"
#include "platform/x11_on_wayland.h"
#include "platform/termination_signals.h"
#include "service/background_request.h"
#include "tray_notifier/notifier_form.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    datelark::X11OnWayland x11;
    QApplication app(argc, argv);
    x11.applicationMade();
    QApplication::setApplicationName(QStringLiteral("DLK_Notifer"));
    // The menu entry and theme icon of an installed package; nothing changes where there are none.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.lumaris.Datelark.Notifier"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ru.lumaris.Datelark.Notifier")));
    // The program lives on behind its tray icon when its window or a message box closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // A logout ends the notifier as "Выход" does, from its first moment on.
    TForm2* running = nullptr;
    datelark::endCleanlyOnTermination([&running] {
        if (running)
            running->close();
        else
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    datelark::SingleInstance instance(QStringLiteral("datelark-notifier"));
    if (!instance.claim())
        return 0;

    datelark::look::installBalloonHints();
    TForm2 form;
    running = &form;
    TMsgBoxForm::createShared(&form, TMsgBoxForm::Footer::TitleOnly, TMsgBoxForm::Background::Cream);
    QObject::connect(&form, &TForm2::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&instance, &datelark::SingleInstance::showRequested, &form, &TForm2::bringUp,
                     Qt::QueuedConnection);
    const int exitCode = app.exec();
    instance.release();
    return datelark::finishProgram(exitCode);
}
