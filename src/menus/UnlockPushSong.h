#pragma once
#include <string>

#include "menus/PopupUI.h"

class UiText;

// Offers to unlock, by a video, the pushed song the player has just tried. The tried song is
// remembered until the player declines, so the offer comes back at each list build.
class UnlockPushSong : public PopupUI {
public:
    static inline UnlockPushSong* instance = nullptr;
    static inline std::string songid;  // the pushed song just tried, or empty

    UiText* title = nullptr;
    SceneObject* unlockButton = nullptr;  // shown when videos can be asked for

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Unlock_Click();
    void Cancel();
    void Back() override { Cancel(); }  // going back declines the offer
};
