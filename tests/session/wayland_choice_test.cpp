#include "platform/x11_on_wayland.h"
#include "scoped_environment.h"
#include "test_paths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark::test {
namespace {

TEST(WaylandChoice, XcbOnlyWhenBothDisplaysAreNamedAndTheUserChoseNothing)
{
    const struct {
        const char* wayland;
        const char* display;
        const char* chosen;
        bool xcb;
    } cases[] = {
        {"wayland-0", ":0", "", true},
        {"wayland-0", ":0", "wayland", false},  // the user's choice wins
        {"wayland-0", ":0", "offscreen", false},
        {"wayland-0", "", "", false},  // no XWayland: Wayland it is
        {"", ":0", "", false},         // plain X11 needs no choice
        {"", "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsX11OnWayland(c.wayland, c.display, c.chosen), c.xcb) << c.wayland << '|' << c.display << '|' << c.chosen;

    ScopedEnvironment environment;
    environment.set("WAYLAND_DISPLAY", "wayland-0");
    environment.set("DISPLAY", ":0");
    environment.unset("QT_QPA_PLATFORM");
    {
        X11OnWayland choice;
        EXPECT_TRUE(choice.chosen());
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
        choice.applicationMade();
        // The programs started later choose for themselves.
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
    environment.set("QT_QPA_PLATFORM", "wayland");
    {
        X11OnWayland choice;
        EXPECT_FALSE(choice.chosen());
    }
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
}

// What a program says on its error stream when it starts on a Wayland session whose displays are
// not there: the platform it took shows in the message.
QString startMessage(const QString& program, const QStringList& arguments, const QString& chosenPlatform)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-datelark-none"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":87"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!chosenPlatform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), chosenPlatform);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DATELARK_STAGE_DIR "/") + program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("still running");
    }
    return QString::fromLocal8Bit(process.readAllStandardError());
}

TEST(WaylandChoice, WindowPlacingProgramsTakeXcbAndTheControlCenterWhatQtChooses)
{
    const QString xcb = QStringLiteral("qt.qpa.xcb: could not connect to display :87");
    const struct {
        const char* program;
        QStringList arguments;
        bool xcb;
    } cases[] = {
        {"DLK", {}, true},
        {"DLK_Notifer", {}, true},
        {"DLK_GadgetHost", {QStringLiteral(DATELARK_STAGE_DIR "/dlk.gadget")}, true},
        {"DLK_CC", {}, false},
    };
    // On a Wayland session Qt tries the wayland platform first; a program that chose xcb never does.
    const auto triedWayland = [](const QString& message) { return message.contains(QStringLiteral("wayland"), Qt::CaseInsensitive); };
    for (const auto& c : cases) {
        const QString program = QString::fromLatin1(c.program);
        const QString unchosen = startMessage(program, c.arguments, {});
        EXPECT_EQ(!triedWayland(unchosen) && unchosen.contains(xcb), c.xcb) << c.program << ": " << unchosen.toStdString();
        // A platform the user chose is the one taken.
        const QString chosen = startMessage(program, c.arguments, QStringLiteral("wayland"));
        EXPECT_FALSE(chosen.contains(xcb)) << c.program << ": " << chosen.toStdString();
        EXPECT_TRUE(triedWayland(chosen)) << c.program << ": " << chosen.toStdString();
    }
}

}  // namespace
}  // namespace datelark::test
