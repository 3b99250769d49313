#pragma once
#include "menus/PopupUI.h"

class UiText;

// The shop popup: the free-diamonds offer, paid by a rewarded video of kind GETDIAMOND.
// Each completed video raises the bonus by 5 (while the shop or the free gifts are open),
// back to the tuning value once it passes 40.
class Shop : public PopupUI {
  public:
    static inline Shop* instance = nullptr;

    UiText* title = nullptr;
    UiText* bonusText = nullptr;  // "Window/Package0/Text"

    // The title for x missing diamonds.
    void SetNeedMore(int x);
    // The free-diamonds button.
    void ShowAds();
    void IncreaseDiamondsVideoBonus();

    // The bonus now; the tuning value DiamondsVideoBonus until a raise sets it.
    static int CurrentBonus();
    // The bonus after a raise from `bonus` (shared with the free gifts).
    static int NextBonus(int bonus);
    // Pays GETDIAMOND: the bonus in diamonds, then the raise of the open screens. Once per
    // process (the loading scene); later calls do nothing.
    static void RegisterVideoRewards();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    TimedTask CountUp(int from, int to);
    bool needMore_ = false;
};
