// The Control Center with 100,000 events in 12 groups: the start form's loading until the first
// page is filled, switching to the tab of 10,000 events, sorting the events list, and closing
// (settings and events file written). The start form's fixed timers and fade are not part of it.
//
//   ./scripts/bench            (Release build in build-release, runs every benchmark)
//   build-release/bench/control_center/control_center_bench --benchmark_repetitions=10

#include "twelve_groups_file.h"

#include "control_center/control_center_form.h"
#include "control_center/group_tab_bar.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "control_center/start_form.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "service/service_address.h"
#include "settings/install_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace datelark;

namespace {

// An installation with the benchmark's events file; requests go to a port where nothing listens.
class BenchInstallation final {
public:
    BenchInstallation()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Config"));
        m_events = m_dir.path() + kEventsFile;
        bench::writeTwelveGroupsFile(m_events);
        QFile::copy(m_events, m_dir.path() + QStringLiteral("/Data/original.txt"));
        InstallDir::set(m_dir.path());
        setServiceUrlOverride(QStringLiteral("http://127.0.0.1:1"));
    }
    // The closing benchmark rewrites the file; every run starts from the generated one.
    void restore()
    {
        QFile::remove(m_events);
        QFile::copy(m_dir.path() + QStringLiteral("/Data/original.txt"), m_events);
    }

private:
    QTemporaryDir m_dir;
    QString m_events;
};

BenchInstallation& installation()
{
    static BenchInstallation install;
    return install;
}

struct LoadedWindow {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::unique_ptr<TStartForm> start = std::make_unique<TStartForm>(*form);
};

std::unique_ptr<LoadedWindow> loadedWindow()
{
    installation().restore();
    auto window = std::make_unique<LoadedWindow>();
    window->start->Timer3Timer();
    window->form->show();
    QApplication::processEvents();
    return window;
}

void StartUpUntilFirstPageFilled(benchmark::State& state)
{
    installation().restore();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm1>();
        auto start = std::make_unique<TStartForm>(*form);
        state.ResumeTiming();
        start->Timer3Timer();
        benchmark::DoNotOptimize(form->eventsModel()->rowCount());
        state.PauseTiming();
        start.reset();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpUntilFirstPageFilled)->Unit(benchmark::kMillisecond);

void SwitchToTabOfTenThousand(benchmark::State& state)
{
    auto window = loadedWindow();
    TForm1& form = *window->form;
    for (auto _ : state) {
        state.PauseTiming();
        form.RzTabControl1->setCurrentIndex(1);
        QApplication::processEvents();
        state.ResumeTiming();
        form.RzTabControl1->setCurrentIndex(0);  // the group of 10,000
        form.RzListView1->repaint();
        QApplication::processEvents();
    }
    if (form.eventsModel()->rowCount() != bench::kBigGroupEventCount)
        state.SkipWithError("the first tab does not list 10,000 events");
}
BENCHMARK(SwitchToTabOfTenThousand)->Unit(benchmark::kMillisecond);

void SortEventsList(benchmark::State& state)
{
    auto window = loadedWindow();
    TForm1& form = *window->form;
    const int column = int(state.range(0));
    for (auto _ : state) {
        // Each click sorts all 100,000 events (alternating direction) and rebuilds the list of
        // the 10,000 shown.
        form.RzListView1ColumnClick(column);
        form.RzListView1->repaint();
    }
}
// By date, period and text.
BENCHMARK(SortEventsList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void CloseWritingBothFiles(benchmark::State& state)
{
    auto window = loadedWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(window->form->SaveOnClose());
}
BENCHMARK(CloseWritingBothFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);  // workers of the account query may still be inside the network libraries
}
