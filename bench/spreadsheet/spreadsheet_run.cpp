// One spreadsheet operation per process, for whole-process time and peak memory
// (scripts/bench.d/spreadsheet):
//   spreadsheet_run generate PATH ROWS | read PATH | write PATH ROWS | update PATH ROWS

#include "large_workbooks.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: spreadsheet_run generate|read|write|update PATH [ROWS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int rows = argc > 3 ? std::atoi(argv[3]) : 50000;
    if (std::strcmp(argv[1], "generate") == 0)
        return datelark::bench::writeLargeWorkbook(path, rows) ? 0 : 1;
    if (std::strcmp(argv[1], "read") == 0) {
        const long long cells = datelark::bench::readLikeTheImport(path);
        std::printf("%lld cells\n", cells);
        return cells < 0 ? 1 : 0;
    }
    if (std::strcmp(argv[1], "write") == 0 || std::strcmp(argv[1], "update") == 0)
        return datelark::bench::writeLikeTheExport(path, rows, argv[1][0] == 'u') ? 0 : 1;
    return 2;
}
