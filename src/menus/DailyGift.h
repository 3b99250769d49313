#pragma once
#include <array>
#include <chrono>

#include "menus/PopupUI.h"
#include "platform/ui/UiSprite.h"

class UiImage;
class UiText;

// The daily gift: five day slots, one claimed per calendar day of a streak. Days 1 to 4 pay the
// diamonds shown in their slot, day 5 a ball still locked (150 diamonds when every ball is open).
// A missed day starts the streak again at day 1; a stored date after now (the clock set back)
// offers nothing until the clock passes it.
class DailyGift : public PopupUI {
  public:
    static inline DailyGift* instance = nullptr;
    static constexpr int kDays = 5;
    static constexpr int kAllBallsDiamonds = 150;

    std::array<UiImage*, kDays> days{};
    UiSpritePtr receivedSprite;
    SceneObject* diamonEffect = nullptr;
    SceneObject* claimBtn = nullptr;
    SceneObject* ballPreview = nullptr;  // its image shows the day-5 ball; its first child sparkles
    int activedDay = -1;
    UiText* countDownText = nullptr;

    // The slot that can be claimed now (0 to 4), or -1; resets the stored streak after a missed
    // day or a claimed day 5.
    static int GetActiveDay();
    // Whole calendar days from the day of `from` to the day of `to` (local time).
    static int DaysBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to);

    void Claim();
    // A click on a day slot claims it when it is the one due.
    void DayClicked(int slot);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MarkReceived(int slot);
    TimedTask Sparkle();
};
