#pragma once
#include <functional>
#include <vector>

#include "menus/FreeVideoItem.h"
#include "menus/PopupUI.h"
#include "platform/ui/UiSprite.h"
#include "services/AdsManager.h"

class RectTransform;
class UiText;

// The free gifts: diamonds, each ball of the video set still locked and each video-priced song,
// one rewarded video each, over the hourly gift. While it is open it takes the payment of the
// unlock videos for the item clicked last.
class FreeVideo : public PopupUI {
  public:
    static inline FreeVideo* instance = nullptr;
    static constexpr float kItemSpacing = 100;

    UiSpritePtr ballSprite, diamondSprite, themeSprite, musicSprite;
    // The icon of song rows (the item's "Image"; ball rows show the ball instead).
    UiSpritePtr musicIcon;
    // Builds one item row under the list (the popup's item template).
    std::function<FreeVideoItem*(SceneObject* parent)> button;
    SceneObject* listParent = nullptr;
    std::vector<FreeVideoItem*> buttonList;
    float positionY = 0;
    int currentIndex = -1;
    RectTransform* container = nullptr;
    UiText* diamondBonusText = nullptr;

    static void ShowPopUp();
    void Close() override;
    void CompletedVideoAds();
    void IncreaseDiamondsVideoBonus();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void BuildList();
    FreeVideoItem* AddItem(FREEVIDEO_TYPE type, const UiSpritePtr& background, const std::string& idString, int idInt);
    TimedTask CountUp(int from, int to);
    std::vector<AdsManager::HandlerId> handlers_;
};
