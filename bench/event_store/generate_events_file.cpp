// Writes a generated events file, for timing the programs on a large installation:
//   generate_events_file PATH COUNT

#include "events_file_generator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int count = arguments.value(2).toInt(&ok);
    if (arguments.size() != 3 || !ok || count < 0) {
        std::fprintf(stderr, "usage: generate_events_file PATH COUNT\n");
        return 2;
    }
    datelark::bench::writeGeneratedEventsFile(arguments[1], count);
    return 0;
}
