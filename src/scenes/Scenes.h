#pragma once

// Registers the builders of every scene and popup template.
void RegisterScenes();
