#pragma once
#include "platform/scene/Component.h"

class RectTransform;

// Keeps a screen's element clear of the ad banner strips: a bar anchored to the bottom edge is
// lifted above a bottom banner (Lift); an area laid out for the whole screen is scaled down from
// its top edge just enough that its bottom clears the banner (Fit), so its layout keeps its
// proportions. Follows the banners as they come and go.
class BannerRoom : public Component {
public:
    enum class Mode { Lift, Fit };
    Mode mode = Mode::Lift;

    void Awake() override;
    void LateUpdate() override;

private:
    RectTransform* rect_ = nullptr;
    float applied_ = 0;
    float baseY_ = 0;        // Lift: the anchored y without a banner
};
