// datelark: the command-line companion of the reminder suite, for terminals and scripts.

#include "command.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

using namespace datelark::companion;

namespace {

const QString kUsage = QStringLiteral(
    "usage: datelark COMMAND [OPTIONS]\n"
    "commands:\n"
    "  upcoming   the events inside their warning period, nearest first\n"
    "  check      report the lines of an events file that could not be read fully\n"
    "  sms-count  the length and SMS count of a text\n"
    "  hid        the client identity of this machine\n"
    "  account    this machine's SMS account in the service\n"
    "  register   record the installation folder for the desktop gadget\n"
    "  paths      the installation folder and this user's events and settings files\n"
    "  import     append the events of an Excel workbook, a vCard, an iCalendar or a Mindlet file\n"
    "  export     write the events into an Excel workbook, a vCard or an iCalendar file\n"
    "Run 'datelark COMMAND --help' for the options of a command.\n"
    "DLK_TODAY=YYYY-MM-DD previews another day.\n");

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no command given"), kUsage);
    const QString command = arguments.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        print(stdout, kUsage);
        return kOk;
    }
    const std::map<QString, std::function<int(Arguments)>> commands = {
        {QStringLiteral("upcoming"), runUpcoming},
        {QStringLiteral("check"), runCheck},
        {QStringLiteral("sms-count"), runSmsCount},
        {QStringLiteral("hid"), runHid},
        {QStringLiteral("account"), runAccount},
        {QStringLiteral("register"), runRegister},
        {QStringLiteral("paths"), runPaths},
        {QStringLiteral("import"), runImport},
        {QStringLiteral("export"), runExport},
    };
    const auto found = commands.find(command);
    if (found == commands.end())
        return usageError(QStringLiteral("unknown command: ") + command, kUsage);
    const int exitCode = found->second(Arguments(arguments));
    // The event lists die with the process; freeing a large file's events one by one would only
    // delay the exit of a command that scripts call often.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}
