// The notifier's restore: a left click on the tray icon until the window is fully shown (events file
// reloaded, actual events selected, rows built, laid out and painted), the slide itself left out (a
// pacer without pauses). On the offscreen platform, over an installation of 1,000 events: 950
// spread over the year plus 50 within the coming week, as the reminder window's start-up benchmark
// uses; and, as the worst case, 1,000 events that are all actual. Target: under 30 ms.
//
//   ./scripts/build build-release -DCMAKE_BUILD_TYPE=Release -DDATELARK_TESTS=OFF
//   build-release/bench/tray_notifier/tray_notifier_bench

#include "events_file_generator.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/install_dir.h"
#include "platform/text_file.h"
#include "service/service_address.h"
#include "tray_notifier/notifier_form.h"
#include "tray_notifier/slide.h"
#include "tray_notifier/tray_icon.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace datelark;

class NoPauses final : public SlidePacer {
public:
    void pause() override {}
};

// An installation of its own with the events file of the case.
struct Installation {
    QTemporaryDir dir;

    explicit Installation(bool allActual)
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("Data"));
        root.mkpath(QStringLiteral("Config"));
        QFile::link(QStringLiteral(DATELARK_STAGE_DIR "/Dll"), root.filePath(QStringLiteral("Dll")));
        const QString events = dir.filePath(QStringLiteral("Data/events.txt"));
        QStringList lines;
        if (allActual) {
            lines.append(QStringLiteral("g|1|10|Дни рождения|clRed|0|"));
            for (int i = 0; i < 1000; ++i)
                lines.append(Clock::today().addDays(i % 8).toString(QStringLiteral("dd.MM.yyyy"))
                             + QStringLiteral("|1|0|День рождения %1||9021234567||").arg(i));
        } else {
            bench::writeGeneratedEventsFile(events, 950);
            lines = readTextFile(events).lines;
            for (int i = 0; i < 50; ++i)
                lines.append(Clock::today().addDays(i % 7).toString(QStringLiteral("dd.MM.1990"))
                             + QStringLiteral("|1|0|Событие рядом %1||||").arg(i));
        }
        writeTextFileAtomically(events, lines);
        InstallDir::set(dir.path());
    }
};

void restore(benchmark::State& state, bool allActual)
{
    Installation installation(allActual);
    NoPauses pacer;
    SlidePacer::setInstance(&pacer);
    NotificationArea::force(true);
    TForm2 form;
    form.setWorkArea(QRect(0, 0, 1280, 770));
    for (auto _ : state) {
        form.RzTrayIcon1RestoreApp();
        QApplication::processEvents();  // layout and paint
        state.PauseTiming();
        form.ChangeSate(0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["actual"] = double(ActualEvents.EventsList.size());
    SlidePacer::setInstance(nullptr);
}

void BM_RestoreThousandEvents(benchmark::State& state)
{
    restore(state, false);
}
void BM_RestoreThousandActualEvents(benchmark::State& state)
{
    restore(state, true);
}
BENCHMARK(BM_RestoreThousandEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreThousandActualEvents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The refresh each restore starts fails at once instead of waiting for a service.
    setServiceUrlOverride(QStringLiteral("http://127.0.0.1:1"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
