// Excel export of 50,000 events and import of a 50,000-row workbook (date, event, e-mail, phone),
// through the code the Control Center's commands run, in process. scripts/bench.d/import-export
// measures the same as whole companion processes with their peak memory.
//
//   build-release/bench/import_export/import_export_bench --benchmark_repetitions=5

#include "events_file_generator.h"

#include "import_export/excel_doc.h"
#include "import_export/excel_export.h"
#include "import_export/excel_import.h"
#include "model/events.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both the events exported and the rows expected back from the import.
constexpr int kRows = 50000;

QTemporaryDir& folder()
{
    // One temporary folder for the whole process, shared by every file below.
    static QTemporaryDir dir;
    return dir;
}

void loadGeneratedEvents()
{
    // The events file is generated on the first call only; later calls reload the same path.
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("events.txt"));
        datelark::bench::writeGeneratedEventsFile(p, kRows);
        return p;
    }();
    // Both lists are reset before each load; then every event's e-mail and phone are overwritten,
    // so the export fills all four columns.
    Events.Init();
    Groups.Init();
    Events.LoadEventsAndGroups(path);
    for (const auto& e : Events.EventsList) {
        e->Email = QStringLiteral("someone@example.ru");
        e->Phone = QStringLiteral("89031112233");
    }
}

QString exportedWorkbook()
{
    // Exported once per process; the first call also loads the generated events.
    static const QString path = [] {
        loadGeneratedEvents();
        const QString p = folder().filePath(QStringLiteral("exported.xlsx"));
        datelark::exportToExcel(Events, p);
        return p;
    }();
    return path;
}

void ExcelExport50k(benchmark::State& state)
{
    loadGeneratedEvents();
    const QString path = folder().filePath(QStringLiteral("bench-export.xlsx"));
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the previous workbook outside the timing makes each export write a new file.
        QFile::remove(path);
        state.ResumeTiming();
        const datelark::FileOutcome outcome = datelark::exportToExcel(Events, path);
        // A short count or a failed outcome marks the run as skipped rather than timing it.
        if (!outcome.ok || outcome.count != kRows)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(ExcelExport50k)->Unit(benchmark::kMillisecond);

void ExcelImport50k(benchmark::State& state)
{
    const QString path = exportedWorkbook();
    const QStringList SL = {QStringLiteral("1=1"), QStringLiteral("1=2"), QStringLiteral("1=3"), QStringLiteral("1=4")};
    const QStringList CL = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4")};
    for (auto _ : state) {
        state.PauseTiming();
        // The list is emptied outside the timing so repeated imports do not grow it.
        Events.Init();
        state.ResumeTiming();
        // What the dialog does: the preview and column scan, then the reading.
        TExcelDoc doc;
        doc.Load(path);
        TExcelUClass holder;
        QStringList entries;
        datelark::listNonEmptyColumns(holder, entries);
        const datelark::ExcelImportResult result = datelark::readExcelRows(Events, holder, CL, SL, 0, 0);
        // The import must append every exported row, kRows in all.
        if (result.appended != kRows)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(ExcelImport50k)->Unit(benchmark::kMillisecond);

}  // namespace

// BENCHMARK_MAIN supplies main, which initializes and runs every registered benchmark.
BENCHMARK_MAIN();
