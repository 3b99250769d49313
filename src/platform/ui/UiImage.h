#pragma once
#include <memory>

#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSprite.h"

// A picture: a sprite tinted by the colour, or a flat colour when there is no sprite.
class UiImage : public UiGraphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    UiSpritePtr sprite;
    Type type = Type::Simple;
    // Filled pictures show this share of themselves (progress bars); a nine-sliced sprite grows
    // instead of being cut, so its ends stay round.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillFromEnd = false;  // fill from the right (or top) instead of the left (or bottom)
    // Keeps the sprite's proportions inside the rectangle (Simple only).
    bool preserveAspect = false;

    void Draw(UiDrawContext& ctx, const UiNode& node) override;
};
