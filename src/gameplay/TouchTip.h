#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/TimedTask.h"

class UiGraphic;

// A tip laid over the end of a run: fades in over 2 seconds, and 3 seconds after it was shown
// gives way to the results screen and removes itself.
class TouchTip : public Component {
public:
    UiGraphic* overlay = nullptr;
    UiGraphic* title = nullptr;
    UiGraphic* text = nullptr;
    static constexpr float kFade = 2;
    static constexpr float kShown = 3;

    void OnEnable() override;

private:
    TimedTask ThenResults();
};
