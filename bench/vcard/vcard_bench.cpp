// vCard import of files whose lines are folded many times (each physical line must be looked at
// once, not the whole logical line again), and of a large address book of ordinary cards.
//
//   build-release/bench/vcard/vcard_bench --benchmark_repetitions=5

#include "import_export/vcard_file.h"
#include "model/events.h"

#include <benchmark/benchmark.h>

namespace {

// A card with one line made of `head`, `folds` times `piece` and `tail`.
QByteArray cardWithFoldedLine(QByteArrayView head, QByteArrayView piece, int folds, QByteArrayView tail)
{
    QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Folded;Line\r\n";
    file.reserve(head.size() + piece.size() * folds + 100);
    file += head;
    for (int i = 0; i < folds; ++i)
        file += piece;
    file += tail;
    return file + "\r\nEND:VCARD\r\n";
}

// A note folded into `folds` continuation lines.
QByteArray foldedNote(int folds)
{
    return cardWithFoldedLine("NOTE;LANGUAGE=ru;CHARSET=UTF-8:", "a line of a long note folded by its writer\r\n ", folds, "end");
}

// A line folded `folds` times before its first ":" (hostile files have them; until the colon
// comes, nothing tells what the line is).
QByteArray foldedHeader(int folds)
{
    return cardWithFoldedLine("X-LONG", "\r\n -PART", folds, ":value");
}

// A name line with `params` parameters and a value folded into `folds` lines.
QByteArray manyParameters(int params, int folds)
{
    return cardWithFoldedLine("N" + QByteArray(";X-P=1").repeated(params) + ":Many", "\r\n ;Parameters", folds, {});
}

// An address book as phones export it: quoted-printable UTF-8 names, several numbers and e-mails.
QByteArray addressBook(int cards)
{
    QByteArray file;
    for (int i = 0; i < cards; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2;=D0=98=D0=B2=D0=B0=D0=BD "
             + n + ";;;\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD " + n
             + "\r\nTEL;CELL:+7 903 123-" + n + "\r\nTEL;HOME:+7 495 111-22-33\r\nEMAIL;HOME:home" + n
             + "@example.ru\r\nEMAIL;PREF;INTERNET:work" + n + "@example.ru\r\nBDAY:1980-03-14\r\nEND:VCARD\r\n";
    }
    return file;
}

void import(benchmark::State& state, const QByteArray& file)
{
    for (auto _ : state) {
        TEvents events;
        if (datelark::appendVCards(events, file) < 1)
            state.SkipWithError("nothing imported");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * file.size());
}

void VCardImport100kFoldedLines(benchmark::State& state)
{
    import(state, foldedNote(100000));
}
BENCHMARK(VCardImport100kFoldedLines)->Unit(benchmark::kMillisecond);

void VCardImport100kFoldedLinesBeforeTheColon(benchmark::State& state)
{
    import(state, foldedHeader(100000));
}
BENCHMARK(VCardImport100kFoldedLinesBeforeTheColon)->Unit(benchmark::kMillisecond);

void VCardImport200kParametersIn3000Lines(benchmark::State& state)
{
    import(state, manyParameters(200000, 3000));
}
BENCHMARK(VCardImport200kParametersIn3000Lines)->Unit(benchmark::kMillisecond);

void VCardImport10kCards(benchmark::State& state)
{
    import(state, addressBook(10000));
}
BENCHMARK(VCardImport10kCards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
