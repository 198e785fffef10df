// Spreadsheet component on 50,000-row workbooks: reading four columns as the Excel import does,
// writing 50,000 rows as the Excel export does into a new workbook and into an existing one.
//
//   ./scripts/bench            (Release build; scripts/bench.d/spreadsheet adds peak memory)
//   build-release/bench/spreadsheet/spreadsheet_bench --benchmark_repetitions=5

#include "large_workbooks.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString largeWorkbook()
{
    const QString path = scratch().filePath("large.xlsx");
    if (!QFile::exists(path))
        datelark::bench::writeLargeWorkbook(path, kRows);
    return path;
}

void ReadFourColumnsOf50000Rows(benchmark::State& state)
{
    const QString path = largeWorkbook();
    for (auto _ : state) {
        const long long cells = datelark::bench::readLikeTheImport(path);
        if (cells != 4LL * kRows)
            state.SkipWithError("wrong number of cells read");
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(ReadFourColumnsOf50000Rows)->Unit(benchmark::kMillisecond);

void Write50000RowsIntoANewWorkbook(benchmark::State& state)
{
    const QString path = scratch().filePath("new.xls");
    for (auto _ : state) {
        if (!datelark::bench::writeLikeTheExport(path, kRows, false))
            state.SkipWithError("saving failed");
    }
}
BENCHMARK(Write50000RowsIntoANewWorkbook)->Unit(benchmark::kMillisecond);

void Write50000RowsIntoAnExistingWorkbook(benchmark::State& state)
{
    const QString source = largeWorkbook();
    const QString path = scratch().filePath("existing.xlsx");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(source, path);
        state.ResumeTiming();
        if (!datelark::bench::writeLikeTheExport(path, kRows, true))
            state.SkipWithError("saving failed");
    }
}
BENCHMARK(Write50000RowsIntoAnExistingWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
