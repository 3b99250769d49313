// Cloud operations through the game's loop against the same requests sent directly. A fresh
// development cloud database (scripts/cloud-db) on loopback; each operation runs through
// CloudService and CouchDatabase, once in the loop on the real clock at 60 frames a second
// (`/loop`: how the game meets it) and once pumped as fast as its answers come (`/direct`: the
// requests alone). Each time runs from the call to its callback; the ratio loop / direct is what
// the frames cost.
//   build/release/beatbounce_bench --benchmark_filter=BM_Cloud
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#if __has_include("platform/loop/Engine.h")
#include "platform/loop/Engine.h"
#else
#include "platform/core/Engine.h"
#endif
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/net/CouchDatabase.h"
#include "platform/net/WebRequests.h"
#include "platform/store/SecretStore.h"
#include "services/CloudService.h"
#include "support/CloudDbServer.h"
#include "support/TempDir.h"
#include "support/WebWait.h"

namespace {
struct Db {
    std::unique_ptr<CloudDbServer> server;
    TempDir secrets;
    int next = 0;
};
Db& Database() {
    static Db d;
    if (!d.server) {
        d.server = std::make_unique<CloudDbServer>();
        SecretStore::Configure(d.secrets.File("state/secrets.bin"), d.secrets.File("config/key"), false);
    }
    return d;
}

// Runs until done: in the loop (real clock, 60 frames a second) or pumped directly.
void Await(bool loop, const std::function<bool()>& done) {
    if (!loop) {
        PumpUntil(done, 30);
        return;
    }
    for (int i = 0; i < 3000 && !done(); ++i) Engine::RunFrame();
}

void Prepare(benchmark::State& state, bool loop) {
    if (!Database().server->ready()) state.SkipWithError("the cloud database did not start");
    if (loop) {
        Clock::UseReal();
        Time::targetFrameRate = 60;
    } else {
        Clock::UseVirtual(60);
    }
}

using Steady = std::chrono::steady_clock;
double Since(Steady::time_point t) { return std::chrono::duration<double>(Steady::now() - t).count(); }

std::unique_ptr<CloudService> SignedIn(bool loop, double* took = nullptr) {
    auto cloud = std::make_unique<CloudService>();
    cloud->Configure(Database().server->url());
    bool done = false;
    auto start = Steady::now();
    cloud->SignIn("bench" + std::to_string(++Database().next), [&](bool, const std::string&, const CloudService::Record&) {
        if (took) *took = Since(start);
        done = true;
    });
    Await(loop, [&] { return done; });
    return cloud;
}

// A new player: account, session, profile read, link, profile written (seven requests).
void BM_CloudSignIn(benchmark::State& state) {
    const bool loop = state.range(0) != 0;
    Prepare(state, loop);
    for (auto _ : state) {
        double took = 0;
        benchmark::DoNotOptimize(SignedIn(loop, &took));
        state.SetIterationTime(took);
    }
    Clock::UseVirtual(60);
}
BENCHMARK(BM_CloudSignIn)->ArgName("loop")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A score sent to a board (the profile read and written).
void BM_CloudScoreReport(benchmark::State& state) {
    const bool loop = state.range(0) != 0;
    Prepare(state, loop);
    auto cloud = SignedIn(loop);
    int score = 0;
    bool warm = false;  // the first write of a profile is not what is measured
    cloud->Update({{"/LeaderBoards/bench/" + cloud->auId(), score}}, [&](bool, const std::string&) { warm = true; });
    Await(loop, [&] { return warm; });
    for (auto _ : state) {
        bool done = false;
        double took = 0;
        auto start = Steady::now();
        cloud->Update({{"/LeaderBoards/bench/" + cloud->auId(), ++score}}, [&](bool, const std::string&) {
            took = Since(start);
            done = true;
        });
        Await(loop, [&] { return done; });
        state.SetIterationTime(took);
    }
    Clock::UseVirtual(60);
}
BENCHMARK(BM_CloudScoreReport)->ArgName("loop")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// A board's first ten (one view read).
void BM_CloudBoard(benchmark::State& state) {
    const bool loop = state.range(0) != 0;
    Prepare(state, loop);
    auto cloud = SignedIn(loop);
    bool warm = false;  // the first read of a view builds its index
    cloud->GlobalBoard("bench", 10, [&](bool, const std::string&, const std::vector<CloudService::Record>&) { warm = true; });
    Await(loop, [&] { return warm; });
    for (auto _ : state) {
        bool done = false;
        double took = 0;
        auto start = Steady::now();
        cloud->GlobalBoard("bench", 10, [&](bool, const std::string&, const std::vector<CloudService::Record>&) {
            took = Since(start);
            done = true;
        });
        Await(loop, [&] { return done; });
        state.SetIterationTime(took);
    }
    Clock::UseVirtual(60);
}
BENCHMARK(BM_CloudBoard)->ArgName("loop")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
}  // namespace
