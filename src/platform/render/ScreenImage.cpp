/*
 * Turns a rectangle given in screen fractions into pixels and queues it as a single tinted
 * rectangle, trimming texture coordinates when the picture must cover it undistorted.
 */
#include "platform/render/ScreenImage.h"

#include "platform/render/RenderQueue.h"

#include "platform/render/RenderContext.h"

void ScreenImage::Collect(RenderQueue& q, const RenderContext& ctx) {
    Color c{color.r, color.g, color.b, color.a * alpha};
    if (c.a <= 0.002f) return;
    float sw = ctx.view.width, sh = ctx.view.height;
    float x0 = x * sw, y0 = y * sh, x1 = (x + w) * sw, y1 = (y + h) * sh;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (picture && fit == Fit::Cover && x1 > x0 && y1 > y0) {
        float rectAspect = (x1 - x0) / (y1 - y0);
        float picAspect = static_cast<float>(picture->width()) / picture->height();
        if (picAspect > rectAspect) {
            // The picture is too wide: a 1600x800 one in an 800x800 rectangle has aspects 2 and 1,
            // so keep is 0.5 and u runs from 0.25 to 0.75.
            float keep = rectAspect / picAspect;
            u0 = (1 - keep) * 0.5f;
            u1 = 1 - u0;
        } else {
            float keep = picAspect / rectAspect;
            v0 = (1 - keep) * 0.5f;
            v1 = 1 - v0;
        }
    }
    RenderQueue::Blend b = blend;
    if (b == RenderQueue::Blend::Alpha && c.a >= 0.999f && opaque) b = RenderQueue::Blend::Opaque;
    q.AddRect(x0, y0, x1, y1, picture.get(), u0, v0, u1, v1, c, b);
}
