/*
 * Works out the colour a graphic is drawn with and runs its alpha fades through tweens keyed by
 * the graphic, which are cancelled when it is destroyed.
 */
#include "platform/ui/UiGraphic.h"

#include <algorithm>

#include "platform/ui/Tween.h"
#include "platform/ui/UiCanvas.h"

void UiGraphic::SetRendererAlpha(float a) { rendererAlpha_ = std::clamp(a, 0.0f, 1.0f); }

void UiGraphic::CrossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale) {
    // Drops a fade still running, so that two do not write the same alpha.
    Tween::Cancel(this, TweenProperty::RendererAlpha);
    Tween::RendererAlpha(this, alpha, seconds).SetRealTime(ignoreTimeScale);
}

Color UiGraphic::DrawnColor(float groupAlpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
            std::clamp(color.a * stateTint.a * rendererAlpha_ * groupAlpha, 0.0f, 1.0f)};
}

bool UiGraphic::HitTest(const UiNode& node, Vector2 p) const { return node.frame.CanvasRect().Contains(p); }

void UiGraphic::OnDestroy() { Tween::Cancel(this); }
