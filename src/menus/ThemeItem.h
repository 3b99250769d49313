#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

class SceneObject;
class UiGraphic;
class UiText;

enum class THEME_STATUS : std::int32_t { LOCKED = 0, CURRENT = 1, OPENED = 2 };

// One card of the theme carousel: the theme's picture, its lock icons while locked and its
// selected icons while it is the player's theme.
class ThemeItem : public Component {
  public:
    int id = 0;
    UiText* priceText = nullptr;
    THEME_STATUS status = THEME_STATUS::LOCKED;
    std::vector<SceneObject*> selectedIcons;
    std::vector<SceneObject*> lockedIcons;
    // Faded together by SetColor.
    std::vector<UiGraphic*> graphics;

    void Active();
    void PayDiamonds();
    void PlayVideo();
    void UnlockTheme();
    void SelectTheme(bool sound);
    void UnSelect();
    void SetColor(float alpha);
    bool IsSelected() const;

    void OnEnable() override;
};
