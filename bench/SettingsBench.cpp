// Cost of settings-store reads and writes on a real prefs.db (WAL) in a temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {
class StoreOnDisk {
public:
    StoreOnDisk() {
        Log::SetQuiet(true);
        std::string tmpl = (std::filesystem::temp_directory_path() / "beatbounce-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        SettingsStore::Open(dir_ + "/prefs.db");
        // A store about the size the game keeps: tuning mirror, player data, counters.
        for (int i = 0; i < 300; ++i) SettingsStore::SetInt("key" + std::to_string(i), i);
        SettingsStore::SetInt("PlayCount", 12);
        SettingsStore::SetFloat("FingerSensitivity", 3.f);
        SettingsStore::SetString("current_song", "song_001.mp3");
    }
    ~StoreOnDisk() {
        SettingsStore::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

void BM_SettingsGetInt(benchmark::State& state) {
    StoreOnDisk store;
    const std::string key = "PlayCount";
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt(key, 0));
}
BENCHMARK(BM_SettingsGetInt);

void BM_SettingsGetString(benchmark::State& state) {
    StoreOnDisk store;
    const std::string key = "current_song";
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetString(key, ""));
}
BENCHMARK(BM_SettingsGetString);

void BM_SettingsGetMissing(benchmark::State& state) {
    StoreOnDisk store;
    const std::string key = "never_set";
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetFloat(key, 1.f));
}
BENCHMARK(BM_SettingsGetMissing);

// The reference for the reads: plain SQLite, one prepared lookup on a table of the same size in
// the same modes, with nothing around it. The store's read divided by this is its overhead.
void BM_PlainSqliteGetInt(benchmark::State& state) {
    Log::SetQuiet(true);
    std::string tmpl = (std::filesystem::temp_directory_path() / "beatbounce-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    sqlite3* db = nullptr;
    sqlite3_open((tmpl + "/plain.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 303; ++i)
        sqlite3_exec(db, ("INSERT INTO prefs VALUES('key" + std::to_string(i) + "', 0, " + std::to_string(i) + ")").c_str(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO prefs VALUES('PlayCount', 0, 12); COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?1", -1, &st, nullptr);
    const std::string key = "PlayCount";
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_reset(st);
        benchmark::DoNotOptimize(v);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_PlainSqliteGetInt);

// Each write is its own committed transaction (WAL, synchronous=NORMAL).
void BM_SettingsSetInt(benchmark::State& state) {
    StoreOnDisk store;
    const std::string key = "PlayCount";
    int v = 0;
    for (auto _ : state) SettingsStore::SetInt(key, ++v);
}
BENCHMARK(BM_SettingsSetInt);

void BM_SettingsSetString(benchmark::State& state) {
    StoreOnDisk store;
    const std::string key = "current_song";
    const std::string a = "song_001.mp3", b = "song_002.mp3";
    bool flip = false;
    for (auto _ : state) SettingsStore::SetString(key, (flip = !flip) ? a : b);
}
BENCHMARK(BM_SettingsSetString);

// Save folds the log into the database file with an fsync (pause and quit).
void BM_SettingsSetThenSave(benchmark::State& state) {
    StoreOnDisk store;
    int v = 0;
    for (auto _ : state) {
        SettingsStore::SetInt("PlayCount", ++v);
        SettingsStore::Save();
    }
}
BENCHMARK(BM_SettingsSetThenSave)->Unit(benchmark::kMicrosecond);
}  // namespace
