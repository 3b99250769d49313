#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Vector2.h"

class UiDrawContext;
struct UiNode;

// Something drawn on a canvas: a picture or a text. Its drawn alpha is
// color.a x rendererAlpha x the canvas groups above it; rendererAlpha is what CrossFadeAlpha
// animates, so a fade never loses the colour's own alpha.
class UiGraphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Takes the pointer (and blocks what lies under it) where it is drawn.
    bool raycastTarget = true;

    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float a);
    // Fades rendererAlpha to alpha over the duration, on game time or real time.
    void CrossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale);

    // Multiplies the colour while drawing (a button's pressed or disabled look).
    Color stateTint{1, 1, 1, 1};

    // The colour drawn, alpha included.
    Color DrawnColor(float groupAlpha) const;

    virtual void Draw(UiDrawContext& /*ctx*/, const UiNode& /*node*/) {}
    // Hit test in canvas units; pictures and texts use their rectangle.
    virtual bool HitTest(const UiNode& node, Vector2 canvasPoint) const;

    void OnDestroy() override;

private:
    float rendererAlpha_ = 1;
};
