// The Control Center's SMS page on a group of 100,000 events: filling the checked list, checking
// every row, the balance walk of "Запланировать СМС напоминание" over the checked rows, and
// clearing the check marks as a finished scheduling does.
//
//   ./scripts/bench            (Release build in build-release, runs every benchmark)
//   QT_QPA_PLATFORM=offscreen build-release/bench/cc_sms/sms_page_bench

#include "events_file_generator.h"

#include "control_center/progress_panel.h"
#include "control_center/report_list_model.h"
#include "model/events.h"
#include "service/account_state.h"
#include "service/sms_scheduling.h"
#include "settings/settings_list.h"
#include "sms/sms_page.h"
#include "sms/sms_page_host.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

class IdleHost final : public datelark::SmsPageHost {
public:
    datelark::SettingsList& settings() override { return m_settings; }
    bool accountQueryRunning() const override { return false; }
    void startAccountQuery(bool) override {}
    datelark::ProgressPanel* CreateProgressPanel(QWidget*, const QString&) override { return nullptr; }
    void FreeProgressPanel(datelark::ProgressPanel*) override {}
    QString productName() const override { return QStringLiteral("Datelark Control Center"); }
    QString version() const override { return QStringLiteral("3.2016.1201.3"); }

private:
    datelark::SettingsList m_settings;
};

// Loads a generated file once and puts every event into its first group.
void loadOneLargeGroup(int eventCount)
{
    static int loaded = 0;
    if (loaded == eventCount)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.txt"));
    datelark::bench::writeGeneratedEventsFile(path, eventCount);
    Events.LoadEventsAndGroups(path);
    const QString first = Groups.GroupsList.front()->GroupId;
    for (const auto& event : Events.EventsList)
        event->EventGroup = first;
    loaded = eventCount;
}

struct Page {
    IdleHost host;
    QTimer timer2;
    QTimer timer4;
    TSmsPage page{host, &timer2, &timer4};
};

void FillList(benchmark::State& state)
{
    loadOneLargeGroup(int(state.range(0)));
    Page p;
    for (auto _ : state)
        p.page.TabSheet4Show();
    state.counters["rows"] = p.page.smsModel()->rowCount();
}

void CheckEveryRow(benchmark::State& state)
{
    loadOneLargeGroup(int(state.range(0)));
    datelark::accountState().confirmedPhone = QStringLiteral("9021234567");
    Page p;
    p.page.TabSheet4Show();
    datelark::ReportListModel* model = p.page.smsModel();
    for (auto _ : state) {
        model->setAllChecked(false);
        for (int i = 0; i < model->rowCount(); ++i)
            model->setChecked(i, true);
    }
}

void BalanceWalkOverCheckedRows(benchmark::State& state)
{
    loadOneLargeGroup(int(state.range(0)));
    Page p;
    p.page.TabSheet4Show();
    p.page.smsModel()->setAllChecked(true);
    for (auto _ : state) {
        // What the button does before its question: the checked rows' events, then the walk.
        const auto walk = datelark::walkBalance(
            datelark::smsPageCandidates(datelark::ScheduleMode::Schedule, p.page.checkedEvents()), 1000000);
        benchmark::DoNotOptimize(walk.total);
    }
}

}  // namespace

BENCHMARK(FillList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckEveryRow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BalanceWalkOverCheckedRows)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
