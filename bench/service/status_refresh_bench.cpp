// The status refresh of the reminder window, tray notifier and gadget: the account query, then the
// status query answering 1,000 scheduled reminders, applied to 1,000 actual events. Real HTTP on
// loopback through the staged Dll/001.dll to the reference web service, which runs in this process
// on a free port; its database is filled through its own scheduling script first.
//
// Build and run (Release, own build dir):
//   ./scripts/build build-op-release -DCMAKE_BUILD_TYPE=Release -DDATELARK_TESTS=OFF
//   build-op-release/bench/service/service_bench
// The figure is the time of BM_StatusRefresh (target: under 50 ms).
#include "model/events.h"
#include "model/status_words.h"
#include "platform/clock.h"
#include "platform/install_dir.h"
#include "service/account_query.h"
#include "service/message_statuses.h"
#include "service/sms_scheduling.h"
#include "service/status_refresh.h"
#include "service/client_identity.h"
#include "web_service/web_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace datelark;

constexpr int kEvents = 1000;
constexpr int kBatch = 100;

// A running reference service with one account holding kEvents queued reminders for the events of
// ActualEvents.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<web::WebService> service;
    QString error;

    Fixture()
    {
        web::WebServiceConfig config;
        config.databasePath = dir.filePath(QStringLiteral("bench.db")).toStdString();
        config.accountDefaults.initialBalance = 10 * kEvents;
        service = std::make_unique<web::WebService>(config);
        const web::StartResult started = service->start(0);
        if (started.error != web::StartError::None) {
            error = QString::fromStdString(started.message);
            return;
        }
        qputenv("DLK_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(started.port)).c_str());
        InstallDir::set(QStringLiteral(DATELARK_STAGE_DIR));

        Events.Init();
        ActualEvents.Init();
        for (int i = 0; i < kEvents; ++i) {
            auto event = std::make_shared<TReminderEvent>();
            event->EventDate = Clock::today().addDays(1 + i % 300).toString(QStringLiteral("dd.MM.yyyy"));
            event->EventDescription = QStringLiteral("День рождения %1 (C++ group)").arg(i, 4, 10, QChar(u'0'));
            event->EventDateNum = event->DateConv();
            Events.EventsList.push_back(event);
            ActualEvents.EventsList.push_back(event);
        }
        // Reminders go only to the account's confirmed phone.
        service->database().updatePhone(GetHid().toStdString(), "9021234567", service->clock().now());
        for (int first = 0; first < kEvents; first += kBatch) {
            ScheduleBatch batch;
            for (int i = first; i < first + kBatch; ++i)
                batch.push_back(scheduleEntry(ActualEvents.EventsList[std::size_t(i)]));
            const QString answer = SendScheduleBatch(ScheduleMode::Schedule, batch, QStringLiteral("9021234567"));
            if (answer.isEmpty()) {
                error = QStringLiteral("scheduling failed");
                return;
            }
            applyBatchAnswer(ScheduleMode::Schedule, batch, answer);
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_StatusRefresh(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    AccountState account;
    for (auto _ : state) {
        const Outcome<RefreshResult> outcome = runStatusRefresh(kReminderWindowVersion);
        applyStatusRefresh(outcome.result, account, ActualEvents);
        if (outcome.code != 1 || !outcome.result.statuses || outcome.result.statuses->records.size() != kEvents) {
            state.SkipWithError("the refresh did not bring every record");
            return;
        }
    }
    if (ActualEvents.EventsList.back()->Status != kStatusQueued)
        state.SkipWithError("the statuses did not land on the events");
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMillisecond);

// The client's share of it: reading the status answer and applying it.
void BM_StatusAnswerParseAndApply(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    QString answer;
    for (int i = 0; i < kEvents; ++i) {
        const TReminderEvent& event = *ActualEvents.EventsList[std::size_t(i)];
        if (!answer.isEmpty())
            answer += u'|';
        answer += QStringLiteral("0~Reminder: ") + event.EventDescription + u'~' + event.DateConvForSMSSched() + u'~' +
                  event.SID;
    }
    for (auto _ : state) {
        const StatusAnswer parsed = parseMessageStatusesAnswer(answer);
        applyMessageStatuses(parsed.records, ActualEvents);
        benchmark::DoNotOptimize(parsed.records.size());
    }
}
BENCHMARK(BM_StatusAnswerParseAndApply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().service.reset();
    return 0;
}
