#pragma once
#include <memory>

#include "platform/render/Picture.h"

// Insets of a picture that stay unscaled when it is drawn nine-sliced (picture pixels).
struct UiBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A picture for the UI with its nine-slice borders.
class UiSprite {
public:
    static std::shared_ptr<UiSprite> Make(PicturePtr picture, UiBorder border = {}, float pixelsPerUnit = 1);

    const PicturePtr& picture() const { return picture_; }
    int width() const { return picture_ ? picture_->width() : 0; }
    int height() const { return picture_ ? picture_->height() : 0; }
    bool sliced() const { return border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0; }

    UiBorder border;
    // Picture pixels per canvas unit: borders of a sprite made at twice the size stay as wide.
    float pixelsPerUnit = 1;

private:
    PicturePtr picture_;
};
using UiSpritePtr = std::shared_ptr<UiSprite>;
