#pragma once

struct Services;

// Builds the loading scene: the long-lived services come up here and stay for the process. The
// scene fader reaches its songs' catalogue and player through services.
void BuildLoadingScene(const Services& services);
