// generate_twelve_groups_file PATH: the Control Center benchmark's events file.

#include "twelve_groups_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output path, is accepted; anything else prints the usage and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_twelve_groups_file PATH\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    datelark::bench::writeTwelveGroupsFile(path);
    // The writer returns nothing, so success is judged by the file existing afterwards.
    return QFile::exists(path) ? 0 : 1;
}
