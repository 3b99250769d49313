#include "platform/core/LoopHooks.h"

#include <vector>

namespace {
struct PumpEntry {
    int id;
    LoopHooks::Phase phase;
    LoopHooks::Pump pump;
};
std::vector<PumpEntry> g_pumps;
int g_nextPump = 0;
bool g_quit = false;
bool g_paused = false;
void (*g_deliverPause)(bool) = nullptr;
}  // namespace

LoopHooks::PumpId LoopHooks::AddPump(Phase phase, Pump pump) {
    int id = ++g_nextPump;
    g_pumps.push_back({id, phase, std::move(pump)});
    return id;
}

void LoopHooks::RemovePump(PumpId id) {
    for (auto& p : g_pumps)
        if (p.id == id) p.pump = nullptr;
}

void LoopHooks::RunPumps(Phase phase) {
    for (std::size_t i = 0; i < g_pumps.size(); ++i)
        if (g_pumps[i].phase == phase && g_pumps[i].pump) {
            auto p = g_pumps[i].pump;
            p();
        }
}

void LoopHooks::DropRemovedPumps() {
    std::erase_if(g_pumps, [](const PumpEntry& p) { return !p.pump; });
}

void LoopHooks::Quit() { g_quit = true; }
bool LoopHooks::QuitRequested() { return g_quit; }

void LoopHooks::ApplicationPause(bool paused) {
    if (paused == g_paused) return;
    g_paused = paused;
    if (g_deliverPause) g_deliverPause(paused);
}

void LoopHooks::SetPauseDelivery(void (*deliver)(bool paused)) { g_deliverPause = deliver; }

void LoopHooks::Reset() {
    g_quit = false;
    g_paused = false;
}
