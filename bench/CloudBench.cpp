// The global board query against the development cloud database (pouchdb-server, started by
// scripts/cloud-db) holding 100,000 players: one sorted, limited range read of the "boards" view.
// Three boards of 1,000, 10,000 and 100,000 players live in the same view, so the time of the
// top-10 read on each shows how it grows with the board (a B-tree seek: logarithmically).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/net/CouchDatabase.h"
#include "platform/net/WebRequests.h"
#include "services/CloudService.h"
#include "support/CloudDbServer.h"
#include "support/WebWait.h"

namespace {
using json = nlohmann::json;
// The fill loop writes whole batches of 5,000, so this has to stay a multiple of that batch size.
constexpr int kPlayers = 100000;

// What the one-time filling leaves for the benchmarks. It owns the server, so the database keeps
// running between them. `ok` turns true only once a first board read has succeeded.
struct Filled {
    std::unique_ptr<CloudDbServer> server;
    double fillSeconds = 0, indexSeconds = 0;
    bool ok = false;
};

// Makes a callback-style request blocking: it starts the call, then pumps until the optional holds
// a reply or 600 seconds pass. The lambda holds its own shared pointer, so a reply arriving after
// the timeout still has somewhere valid to write. On a timeout the caller gets a
// default-constructed Reply.
CouchDatabase::Reply Wait(const std::function<void(CouchDatabase::Done)>& call) {
    auto out = std::make_shared<std::optional<CouchDatabase::Reply>>();
    call([out](const CouchDatabase::Reply& r) { *out = r; });
    PumpUntil([&] { return out->has_value(); }, 600);
    return out->value_or(CouchDatabase::Reply{});
}

// The static is initialised on the first call only, so whichever benchmark runs first pays for the
// fill and the others reuse it. A failed fill is kept as well: later callers see `ok` false and
// skip instead of trying again.
Filled& Database() {
    static Filled f = [] {
        Filled d;
        d.server = std::make_unique<CloudDbServer>();
        if (!d.server->ready()) {
            std::fprintf(stderr, "CloudBench: the database did not start: %s\n", d.server->log().c_str());
            return d;
        }
        // A line break at the end of the file would otherwise become part of the password.
        std::string secret = Files::ReadAll(d.server->dataDir() + "/admin.secret").value_or("");
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        CouchDatabase admin(d.server->url());
        admin.SetCredentials("admin", secret);
        admin.SetDeadline(600);
        // Filling and the first index build send nothing back for a long while.
        WebRequests::SetStallTimeout(600);
        auto start = std::chrono::steady_clock::now();
        const int batch = 5000;
        // 100,000 players in batches of 5,000 make 20 requests, sent one at a time because Wait
        // blocks on each.
        for (int first = 0; first < kPlayers; first += batch) {
            json docs = json::array();
            // Player 1 scores 7,919; player 127 scores 1,005,713 - 1,000,003 = 5,710. The
            // multiplier and the modulus share no factor, so no score repeats while i stays below
            // 1,000,003.
            for (int i = first; i < first + batch; ++i) {
                // Scores spread without ties in a fixed pseudo-random order.
                int score = static_cast<int>((static_cast<long long>(i) * 7919) % 1000003);
                // The boards are nested: player 500 is on all three, player 5,000 on b10k and
                // b100k, player 50,000 on b100k alone.
                json s = {{"b100k", score}, {"Total", score}};
                if (i < 10000) s["b10k"] = score;
                if (i < 1000) s["b1k"] = score;
                std::string id = "p" + std::to_string(i);
                docs.push_back({{"_id", "user:" + id}, {"type", "user"}, {"owner", id}, {"name", "Player " + std::to_string(i)},
                                {"score", s}});
            }
            auto r = Wait([&](CouchDatabase::Done done) { admin.Post("_bulk_docs", json{{"docs", docs}}, done); });
            if (!r.ok) {
                std::fprintf(stderr, "CloudBench: filling failed: HTTP %ld %s\n", r.status, r.error.c_str());
                return d;
            }
        }
        d.fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first read builds the view's index over every document.
        start = std::chrono::steady_clock::now();
        CloudService cloud;
        cloud.Configure(d.server->url());
        cloud.SetDeadline(600);
        bool done = false;
        // If this read fails or times out, `ok` stays false even though the documents were stored.
        cloud.GlobalBoard("b1k", 10, [&](bool good, const std::string& e, const std::vector<CloudService::Record>&) {
            if (!good) std::fprintf(stderr, "CloudBench: the first board read failed: %s\n", e.c_str());
            d.ok = good;
            done = true;
        });
        PumpUntil([&] { return done; }, 600);
        d.indexSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The setting is shared by the whole process, so the default goes back before the measured
        // reads.
        WebRequests::SetStallTimeout(WebRequests::kDefaultStallTimeout);
        return d;
    }();
    return f;
}

// Asks for the same ten rows whatever the board, which leaves the board's size as the difference
// between the runs. The fill happens before the timed loop.
void BoardTop10(benchmark::State& state, const char* board) {
    Filled& d = Database();
    if (!d.ok) {
        state.SkipWithError("the cloud database could not be filled");
        return;
    }
    CloudService cloud;
    cloud.Configure(d.server->url());
    for (auto _ : state) {
        bool done = false;
        std::size_t rows = 0;
        // An error and a timeout both leave `rows` at 0, so the single check for 10 catches them
        // along with a short answer.
        cloud.GlobalBoard(board, 10, [&](bool good, const std::string&, const std::vector<CloudService::Record>& l) {
            rows = good ? l.size() : 0;
            done = true;
        });
        PumpUntil([&] { return done; }, 60);
        if (rows != 10) state.SkipWithError("the board read failed");
    }
    state.counters["fill_s"] = d.fillSeconds;
    state.counters["first_index_s"] = d.indexSeconds;
}

// Scores spread over 0 to 1,000,002, so 500,000 cuts each board near its middle and the rank
// should come out at about 500, 5,000 or 50,000.
void OwnRank(benchmark::State& state, const char* board) {
    Filled& d = Database();
    if (!d.ok) {
        state.SkipWithError("the cloud database could not be filled");
        return;
    }
    CloudService cloud;
    cloud.Configure(d.server->url());
    for (auto _ : state) {
        bool done = false;
        long long rank = 0;
        // A player in the middle of the board: half of it lies above.
        cloud.GlobalRank(board, 500000, [&](bool good, long long r) {
            rank = good ? r : 0;
            done = true;
        });
        PumpUntil([&] { return done; }, 60);
        if (rank <= 0) state.SkipWithError("the rank read failed");
        state.counters["rank"] = static_cast<double>(rank);
    }
}
}  // namespace

// Each benchmark repeats its read for at least two seconds, which evens out the jitter of single
// requests.
BENCHMARK_CAPTURE(BoardTop10, players_1k, "b1k")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BoardTop10, players_10k, "b10k")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BoardTop10, players_100k, "b100k")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(OwnRank, players_1k, "b1k")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(OwnRank, players_10k, "b10k")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(OwnRank, players_100k, "b100k")->Unit(benchmark::kMillisecond)->MinTime(2);
