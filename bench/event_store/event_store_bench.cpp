// Event-store benchmarks: the pipeline (load + next occurrences + sort by date + actual-events
// selection) and a save on generated files of 1k, 10k and 100k events; loading 100k events of
// twelve groups into fresh memory, with the heap the store takes; 20,000 events in as many groups.
//
//   ./scripts/bench            (Release build in build-release, runs every benchmark)
//   build-release/bench/event_store/event_store_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true

#include "events_file_generator.h"
#include "scale_files.h"

#include "model/events.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

QString generatedFile(int eventCount)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events-%1.txt").arg(eventCount));
    if (!QFile::exists(path))
        datelark::bench::writeGeneratedEventsFile(path, eventCount);
    return path;
}

void clearLists()
{
    ActualEvents.Init();
    Events.Init();
    Groups.Init();
}

// What a program runs at start: load, next occurrences, sort by date, actual-events selection.
void runPipeline(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        // Dropping the previous run's lists is not part of the pipeline a program runs at start.
        state.PauseTiming();
        clearLists();
        state.ResumeTiming();
        Events.LoadEventsAndGroups(path);
        Events.SortEvents(0);
        isEvent();
        benchmark::DoNotOptimize(ActualEvents.EventsList.size());
    }
    state.counters["actual"] = double(ActualEvents.EventsList.size());
}

void LoadSortSelect(benchmark::State& state)
{
    runPipeline(state, generatedFile(int(state.range(0))));
}

QString twelveGroupFile(int eventCount)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twelve-%1.txt").arg(eventCount));
    if (!QFile::exists(path))
        datelark::bench::writeTwelveGroupFiles(path, eventCount, QString());
    return path;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Loading into the full event store, as the Control Center does, with the heap the store holds
// afterwards.
void LoadStore(benchmark::State& state)
{
    const QString path = twelveGroupFile(int(state.range(0)));
    std::size_t storeBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearLists();
        // The freed lists are merged back here, not inside the next load: a program loads once
        // into fresh memory.
        malloc_trim(0);
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        Events.LoadEventsAndGroups(path);
        benchmark::DoNotOptimize(Events.EventsList.size());
        state.PauseTiming();
        storeBytes = heapInUse() - before;
        state.ResumeTiming();
    }
    state.counters["store_MB"] = double(storeBytes) / (1024.0 * 1024.0);
}

// 20,000 events, each in a group of its own: the group lookups of the actual-events selection.
void ManyGroupsSelect(benchmark::State& state)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("groups.txt"));
    if (!QFile::exists(path))
        datelark::bench::writeOneGroupPerEventFile(path, int(state.range(0)));
    runPipeline(state, path);
}

void Save(benchmark::State& state)
{
    Events.LoadEventsAndGroups(generatedFile(int(state.range(0))));
    static QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("saved.txt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Events.SaveEventsAndGroups(path));
}

BENCHMARK(LoadSortSelect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadStore)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyGroupsSelect)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
