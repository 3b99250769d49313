#pragma once

// Builds the loading scene: the long-lived services come up here and stay for the process.
void BuildLoadingScene();
