#pragma once

struct Services;

// Registers the builders of every scene and popup template. The scenes reach their services
// through `services`, which outlives them (app/ makes the game's once).
void RegisterScenes(const Services& services);
