// Writes a generated events file, for timing the programs on a large installation:
//   generate_events_file PATH COUNT                 five groups, the mix of the store benchmark
//   generate_events_file --twelve PATH COUNT [REM]  twelve groups; REM: the same reminders for `remind`
//   generate_events_file --group-each PATH COUNT    one group per event, period 0 everywhere

#include "events_file_generator.h"
#include "scale_files.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0).startsWith(u'-') ? arguments.takeFirst() : QString();
    bool ok = false;
    const int count = arguments.value(1).toInt(&ok);
    const bool remindFile = mode == u"--twelve" && arguments.size() == 3;
    if ((arguments.size() != 2 && !remindFile) || !ok || count < 0
        || !(mode.isEmpty() || mode == u"--twelve" || mode == u"--group-each")) {
        std::fprintf(stderr, "usage: generate_events_file [--twelve | --group-each] PATH COUNT [REMINDFILE]\n");
        return 2;
    }
    if (mode == u"--twelve")
        datelark::bench::writeTwelveGroupFiles(arguments[0], count, arguments.value(2));
    else if (mode == u"--group-each")
        datelark::bench::writeOneGroupPerEventFile(arguments[0], count);
    else
        datelark::bench::writeGeneratedEventsFile(arguments[0], count);
    return 0;
}
