// Cost of one apply of the tuning registry: 43 values resolved and each written back to a real
// prefs.db as its own committed transaction (the start-up fallback and every remote document).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/RemoteVariables.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"

namespace {
void BM_TuningApply(benchmark::State& state) {
    Log::SetQuiet(true);
    std::string tmpl = (std::filesystem::temp_directory_path() / "beatbounce-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    SettingsStore::Open(tmpl + "/prefs.db");
    auto* registry = SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
    for (auto _ : state) registry->HandleRemoteUpdate();
    SceneManager::Reset();
    SettingsStore::Close();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_TuningApply)->Unit(benchmark::kMicrosecond);
}  // namespace
