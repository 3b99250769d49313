#pragma once
#include "platform/scene/Component.h"
#include "services/Services.h"

class HandEffect;
class RectTransform;

// The prepare screen: "tap to play" and a hand that sweeps sideways to show the drag, with the
// sparkles of the hand hint. Shown for every new or revived run; the touch that starts the run
// hides it.
class GameUI : public Component {
public:
    const Services* services = &Services::Null();  // set by the scene builder
    HandEffect* handEffect = nullptr;
    RectTransform* hand = nullptr;  // the hand picture that sweeps (optional)

    // Sweep of the hand: canvas units each side, seconds for a full left-right-left swing.
    static constexpr float kSweep = 170;
    static constexpr float kSwingSeconds = 1.6f;
    static constexpr float kEffectSweep = 1.5f;  // world units each side
    static constexpr float kHintDelay = 0.1f;

    void OnEnable() override;
    void OnDisable() override;

private:
    TimedTask Hint();
};
