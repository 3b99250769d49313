#pragma once
#include <functional>
#include <memory>

#include "platform/scene/Component.h"

struct SceneLoad;
class UiImage;

// Runs the loading scene: waits for the tuning values, the catalogue and the least loading time,
// then opens "Home", or on the very first start drops the player into a tutorial run.
class LoadingScript : public Component {
  public:
    float loadingTime = 2;  // per deployment ("loadingTime"): least time the loading scene stays
    double startWaitTime = 0;
    std::shared_ptr<SceneLoad> async;
    bool moved = false;
    UiImage* loadingProgress = nullptr;  // fill of the loading bar (optional)
    // Work done ahead while the screen waits, a piece a call (the next screen's pictures); it
    // returns false once nothing is left. Whatever is left when the wait ends is done then.
    std::function<bool()> prepare;

    void Start() override;
    void Update() override;

  private:
    bool firstStart_ = false;
};
