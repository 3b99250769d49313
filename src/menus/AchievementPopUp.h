#pragma once
#include "menus/PopupUI.h"

class AchievementObj;
class UiText;

// The popup of a reached goal: its name and reward, and the button that takes it.
class AchievementPopUp : public PopupUI {
public:
    AchievementObj* obj = nullptr;
    UiText* diamondLabel = nullptr;
    UiText* nameLabel = nullptr;
    SceneObject* claimButton = nullptr;

    void Awake() override;
    void SetObj(AchievementObj* record);
    void Claim();
};

// The popup of the new challenge: harder track layouts are open.
class ChallengePopUp : public PopupUI {
public:
    UiText* description = nullptr;

    void Awake() override;
    void Start() override;
};
