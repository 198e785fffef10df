// Throughput of the account query (dlk_reg.php), the request every program sends at start and on
// each status refresh. The service runs in this process on a free loopback port; client threads
// post the query until 20,000 answers have come back or 20 s have passed, whichever is first.
//
// Build and run (Release, own build dir):
//   ./scripts/build build-ws-release -DCMAKE_BUILD_TYPE=Release -DDATELARK_TESTS=OFF
//   build-ws-release/bench/web_service/web_service_bench
// The figure is the requests_per_second counter.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "web_service/web_service.h"

namespace {

constexpr std::int64_t kRequestLimit = 20000;
constexpr auto kTimeLimit = std::chrono::seconds(20);
constexpr int kAccounts = 100;

std::string hidOf(int i)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d-%05d", 10000 + i, 20000 + i);
    return buffer;
}

// keepAlive: one connection per client thread; otherwise a connection per request, as the suite's
// transport does.
void accountQueries(benchmark::State& state, bool keepAlive)
{
    const int threads = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    datelark::web::WebServiceConfig config;
    config.databasePath = dir.filePath(QStringLiteral("bench.db")).toStdString();
    datelark::web::WebService service(config);
    const auto started = service.start(0);
    if (started.error != datelark::web::StartError::None) {
        state.SkipWithError(started.message.c_str());
        return;
    }
    for (int i = 0; i < kAccounts; ++i)
        service.database().account(hidOf(i), 0);

    for (auto _ : state) {
        std::atomic<std::int64_t> issued{0};
        std::atomic<std::int64_t> answered{0};
        std::atomic<std::int64_t> failed{0};
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        const auto begin = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int t = 0; t < threads; ++t) {
            clients.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", started.port);
                client.set_keep_alive(keepAlive);
                client.set_tcp_nodelay(true); // as curl does; else every request waits out a delayed ACK
                for (std::int64_t n = issued++; n < kRequestLimit && std::chrono::steady_clock::now() < deadline;
                     n = issued++) {
                    const httplib::MultipartFormDataItems fields = {
                        {"hid", hidOf(static_cast<int>((n + t) % kAccounts)), "", ""},
                        {"login", "", "", ""},
                        {"ver", "3.2016.1201.3", "", ""},
                    };
                    const auto result = client.Post("/program/dlk/dlk_reg.php", fields);
                    if (result && result->status == 200 && result->body.rfind("CS2:", 0) == 0)
                        ++answered;
                    else
                        ++failed;
                }
            });
        }
        for (auto& client : clients)
            client.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        state.counters["requests"] = static_cast<double>(answered.load());
        state.counters["failed"] = static_cast<double>(failed.load());
        state.counters["requests_per_second"] = static_cast<double>(answered.load()) / seconds;
    }
    service.stop();
}

void BM_AccountQueryKeepAlive(benchmark::State& state) { accountQueries(state, true); }
void BM_AccountQueryConnectionPerRequest(benchmark::State& state) { accountQueries(state, false); }

BENCHMARK(BM_AccountQueryKeepAlive)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountQueryConnectionPerRequest)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
