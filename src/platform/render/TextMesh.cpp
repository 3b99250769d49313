/*
 * Draws a text as one quad whose picture is rendered again only after SetText has marked it dirty.
 * Collect fetches that picture through picture(), sizes the quad from its proportions, picks axes
 * by facing and shifts the centre for the anchor.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/RenderQueue.h"

#include "platform/render/Billboard.h"
#include "platform/render/RenderContext.h"
#include "platform/scene/Transform.h"

void TextMesh::SetText(std::string t) {
    // Setting the same text every frame costs only this comparison and keeps the picture.
    if (t == text_) return;
    text_ = std::move(t);
    dirty_ = true;
}

const PicturePtr& TextMesh::picture() {
    if (dirty_) {
        picture_ = Font::Render(text_, kPixelSize, style);
        dirty_ = false;
    }
    return picture_;
}

void TextMesh::Collect(RenderQueue& q, const RenderContext& ctx) {
    const PicturePtr& pic = picture();
    if (!pic) return;
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    float h = characterSize * s.y;
    // The width follows the picture's proportions and the x scale: a 144×72 picture with
    // characterSize 1 and scale (2, 1) gives h = 1 and w = 4.
    float w = h * pic->width() / pic->height() * (s.y != 0 ? s.x / s.y : 1);
    Color c{color.r, color.g, color.b, color.a * alpha};
    if (c.a <= 0) return;  // faded out (a label between its fades)
    Quaternion r = t.rotation();
    Vector3 right, up;
    switch (facing) {
        case SpriteRenderer::Facing::Camera:
            right = ctx.view.right;
            up = ctx.view.up;
            break;
        case SpriteRenderer::Facing::Up:
            right = r * Vector3::Right();
            up = r * Vector3::Forward();
            break;
        case SpriteRenderer::Facing::Transform:
            right = r * Vector3::Right();
            up = r * Vector3::Up();
            break;
    }
    Vector3 centre = t.position();
    // Left puts the text's left edge on the object, so the centre moves half a width along right.
    if (anchor == Anchor::Left) centre += right * (w * 0.5f);
    if (anchor == Anchor::Right) centre -= right * (w * 0.5f);
    Billboard::AddOriented(q, ctx, centre, right * (w * 0.5f), up * (h * 0.5f), c, pic.get(),
                           RenderQueue::Blend::Alpha, depthBias);
}
