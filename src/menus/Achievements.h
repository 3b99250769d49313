/*
 * Declares the tab that owns the row maker and the lock icons, which the rows reach through the
 * static instance.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiSprite.h"

class AchievementItem;
class RectTransform;

// The achievements tab of the home screen: one row per achievement record.
class Achievements : public Component {
public:
    static inline Achievements* instance = nullptr;
    static constexpr float kRowStep = 103;

    RectTransform* content = nullptr;
    // Has to be set before Awake, the one place that calls it; unset, the tab has no rows.
    std::function<AchievementItem*(SceneObject* parent)> makeItem;
    std::vector<AchievementItem*> items;
    UiSpritePtr unlockIcon, lockIcon;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();
    void Close();

private:
    // Kept so that OnDestroy can disconnect the change handler.
    std::uint64_t changedId_ = 0;
};

