#pragma once
#include "platform/core/Color.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderBlend.h"
#include "platform/render/Renderer.h"

class RenderQueue;

// A picture on the screen, behind the world (backgrounds) or in front of it. Its colour's alpha
// times `alpha` fades it, so two backgrounds cross-fade by their alphas.
class ScreenImage : public Renderer {
public:
    enum class Fit {
        Stretch,  // fills the rectangle, aspect ignored
        Cover,    // fills the rectangle keeping the aspect, cropping what sticks out
    };

    explicit ScreenImage(PicturePtr pic = nullptr, Pass pass = Pass::Background)
        : Renderer(pass), picture(std::move(pic)) {}

    PicturePtr picture;
    Color color{1, 1, 1, 1};
    Fit fit = Fit::Cover;
    // Rectangle in fractions of the screen (0,0 top left; 1,1 bottom right).
    float x = 0, y = 0, w = 1, h = 1;
    RenderBlend blend = RenderBlend::Alpha;
    // The picture has no transparent pixels: drawn without blending when fully shown.
    bool opaque = false;

    void Collect(RenderQueue& queue, const RenderContext& ctx) override;
};
