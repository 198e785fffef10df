// Writes a UTF-8 source text file into the staged installation as the programs read it:
// Windows-1251 with CR LF line ends.
//   stage_text_file SOURCE TARGET

#include "platform/text_file.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stage_text_file SOURCE TARGET\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "stage_text_file: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = datelark::splitLines(QString::fromUtf8(source.readAll()));
    if (!datelark::fitsWindows1251(lines.join(QChar(u'\n')))) {
        std::fprintf(stderr, "stage_text_file: %s holds text that Windows-1251 cannot, fix the source\n", argv[1]);
        return 1;
    }
    if (!datelark::writeTextFileAtomically(QString::fromLocal8Bit(argv[2]), lines)) {
        std::fprintf(stderr, "stage_text_file: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
