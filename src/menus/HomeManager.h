#pragma once
#include <array>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiSprite.h"

class GroundMusic;
class SceneObject;
class UiImage;
class UiText;

// The home screen: five tabs (home, themes, balls, achievements, settings) chosen from the bottom
// buttons over cross-faded backgrounds, the current song with its disk, and the way into play.
class HomeManager : public Component {
  public:
    static inline HomeManager* instance = nullptr;

    enum Tab { HOME = 0, THEMES = 1, BALLS = 2, ACHIEVEMENTS = 3, SETTINGS = 4 };
    static constexpr int kTabs = 5;
    static constexpr float kCrossFade = 0.3f;

    SceneObject* homeContainer = nullptr;
    UiImage* bg1 = nullptr;
    UiImage* bg2 = nullptr;
    UiText* songName = nullptr;
    UiText* bestScore = nullptr;  // the current song's best, under its name (optional)
    UiImage* diskMain = nullptr;
    GroundMusic* groundMusic = nullptr;
    std::array<SceneObject*, kTabs> bottomButtons{};
    std::array<UiSpritePtr, kTabs> bgs{};
    std::array<SceneObject*, kTabs> contentTabs{};
    int activeId = 0;
    SceneObject* achievementBadge = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The achievements badge follows the share quests and the sign-in.
    void Update() override;

    void ShowHome();
    void ShowHome_Click();
    void ChangeContentTo(int index);
    void ShowBallList();
    void ShowThemeList();
    void ShowAchievement();
    void ShowSettings();
    void ShowTips(int style);
    void ShowDailyGift();
    void ShowLeaderBoard();
    void Play();
    void Event_Click();

    bool TabVisible(int index) const;

  private:
    void SetLocation(int location);
    void ShowDiamonds();
};
