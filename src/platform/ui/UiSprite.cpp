/*
 * Builds shared UI sprites: a null picture gives null, and a pixelsPerUnit of zero or less becomes
 * 1.
 */
#include "platform/ui/UiSprite.h"

std::shared_ptr<UiSprite> UiSprite::Make(PicturePtr picture, UiBorder border, float pixelsPerUnit) {
    if (!picture) return nullptr;
    auto s = std::make_shared<UiSprite>();
    s->picture_ = std::move(picture);
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    return s;
}
