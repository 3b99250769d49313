#pragma once
#include <optional>
#include <utility>
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "services/Services.h"

class UIController;
class UiButton;
class UiText;
class SceneObject;

// The revive offer after a death: revive by a video or by diamonds, or let the 3-2-1 countdown
// (or the decline button) lead to the results screen.
class ContinueUI : public Component {
public:
    // Set by the scene builder: the services, and the HUD it belongs to (its session, track, top bar).
    const Services* services = &Services::Null();
    UIController* hub = nullptr;
    UiButton* continueButton = nullptr;         // revive by video
    UiButton* continueButtonDiamond = nullptr;  // revive by diamonds
    UiButton* cancelButton = nullptr;           // decline (optional)
    UiText* countDownText = nullptr;
    UiText* continueText = nullptr;
    UiText* priceText = nullptr;
    int continuePrice = 20;
    TaskId ie = 0;

    static constexpr int kCountFrom = 3;
    static constexpr const char* kPriceTest = "Reborn_Diamond";

    // Set up once, before the first showing: the price group and the button actions.
    void Awake() override;
    void OnDestroy() override;
    // Shown: the location, the buttons the player can pay for, the prompt and a fresh countdown.
    void OnEnable() override;

    void Cancel();
    TimedTask CountDown(float time);
    void ContinueByVideo();
    void ContinueByDiamonds();

    // Diamonds a revive costs in a price group (1, 2, 3); any other group pays the default.
    static int PriceOfGroup(int group);
    // The prompt above the buttons for a run's score against the song's best.
    static std::string Prompt(int score, int best);

private:
    void StopCountDown();
    std::uint64_t rewardId_ = 0, skipId_ = 0;
    // Where the two revive buttons stand in the scene data; alone, the video one takes the middle.
    std::optional<std::pair<float, float>> buttonRows_;
};
