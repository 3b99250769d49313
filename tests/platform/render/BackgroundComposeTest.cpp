#include <gtest/gtest.h>

#include "platform/render/Picture.h"
#include "platform/render/RenderQueue.h"

namespace {
// A queue holding one whole-screen rectangle of `pic` tinted by `tint`, composed at `scale`.
Color ComposeOne(RenderQueue& q, const Picture& pic, const Color& tint, RenderBlend blend, Picture& out, int x, int y,
                 float scale = 0.5f) {
    q.Begin(RenderView{});
    q.AddRect(0, 0, out.width() / scale, out.height() / scale, &pic, 0, 0, 1, 1, tint, blend);
    q.ComposeRects(out, Color{0, 0, 0, 1}, scale);
    return out.Get(x, y);
}

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1.5 / 255);
    EXPECT_NEAR(got.g, want.g, 1.5 / 255);
    EXPECT_NEAR(got.b, want.b, 1.5 / 255);
}
}  // namespace

// Composed layers are kept resampled between frames: what changes from frame to frame (a tint
// during a cross-fade, the picture's own pixels, where it is drawn) must still show.
TEST(BackgroundComposeTest, ChangesBetweenComposesShow) {
    Picture pic(4, 4), out(4, 4);
    pic.Fill(Color{1, 0, 0, 1});
    RenderQueue q;
    ExpectColor(ComposeOne(q, pic, Color{1, 1, 1, 1}, RenderBlend::Alpha, out, 1, 1), Color{1, 0, 0, 1});
    // Half faded in over the black clear.
    ExpectColor(ComposeOne(q, pic, Color{1, 1, 1, 0.5f}, RenderBlend::Alpha, out, 1, 1), Color{0.5f, 0, 0, 1});
    // Repainted: the same picture, new pixels.
    pic.Fill(Color{0, 0, 1, 1});
    pic.Touch();
    ExpectColor(ComposeOne(q, pic, Color{1, 1, 1, 1}, RenderBlend::Alpha, out, 1, 1), Color{0, 0, 1, 1});
    // Drawn over only the left half of the screen now: the right half is the clear colour.
    q.Begin(RenderView{});
    q.AddRect(0, 0, 4, 8, &pic, 0, 0, 1, 1, Color{1, 1, 1, 1}, RenderBlend::Opaque);
    q.ComposeRects(out, Color{0, 1, 0, 1}, 0.5f);
    ExpectColor(out.Get(0, 2), Color{0, 0, 1, 1});
    ExpectColor(out.Get(3, 2), Color{0, 1, 0, 1});
}

TEST(BackgroundComposeTest, BlendsAndPlainRectangles) {
    Picture pic(2, 2), out(2, 2);
    pic.Fill(Color{0.4f, 0.4f, 0.4f, 1});
    RenderQueue q;
    q.Begin(RenderView{});
    q.AddRect(0, 0, 2, 2, nullptr, 0, 0, 1, 1, Color{0.2f, 0.2f, 0.2f, 1}, RenderBlend::Opaque);
    q.AddRect(0, 0, 2, 2, &pic, 0, 0, 1, 1, Color{1, 1, 1, 1}, RenderBlend::Additive);
    q.AddRect(0, 0, 1, 2, nullptr, 0, 0, 1, 1, Color{1, 1, 1, 0.5f}, RenderBlend::Alpha);
    q.ComposeRects(out, Color{0, 0, 0, 1}, 1.0f);
    ExpectColor(out.Get(1, 0), Color{0.6f, 0.6f, 0.6f, 1});
    ExpectColor(out.Get(0, 0), Color{0.8f, 0.8f, 0.8f, 1});
}
