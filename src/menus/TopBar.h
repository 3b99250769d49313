#pragma once
#include "platform/scene/Component.h"
#include "services/EconomyEnums.h"

class SceneObject;
class UiText;

// The bar over every screen: the diamond counter with the shop, free-gift and leaderboard buttons,
// and the run score in play. UpdateDiamond is the one way the diamond balance changes.
class TopBar : public Component {
  public:
    static inline TopBar* instance = nullptr;

    UiText* diamiondText = nullptr;
    SceneObject* diamondContainer = nullptr;
    UiText* scoreTextWhite = nullptr;
    UiText* scoreTextBlack = nullptr;
    int updateAmount = 0;
    int updateAmountFrame = 0;
    int updateSign = 1;
    UiText* diamondPlusText = nullptr;

    static constexpr float kEffectSeconds = 0.4f;

    // Stores the change at once and reports it; the label counts to the new balance.
    static void UpdateDiamond(int change, Income_Type type);
    void UpdateScore(int score);
    void ToggleScore(bool enable);
    void ToggleDiamond(bool enable);
    void GamePrepare(int score);
    void ShowShop();
    void ShowFreeVideo();
    void ShowLeaderBoard();

    int shownDiamonds() const { return shown_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    TimedTask Effect(int change);
    // Adds a change to what the label still has to count.
    void Queue(int change);
    void PlayDiamondPlusAnim();
    void PlayScorePlusAnim();
    int shown_ = 0;
    int inEffect_ = 0;  // changes stored but still in their effect, not yet counted
};
