#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawContext.h"

namespace {
void DrawSliced(UiDrawContext& ctx, const UiSprite& sp, const UiRect& dst, const Vector2& scale, const Color& c) {
    const UiBorder& b = sp.border;
    // Borders in canvas units as drawn; shrunk together when the rectangle is smaller than them.
    float l = b.left / sp.pixelsPerUnit * scale.x, r = b.right / sp.pixelsPerUnit * scale.x;
    float bo = b.bottom / sp.pixelsPerUnit * scale.y, t = b.top / sp.pixelsPerUnit * scale.y;
    if (l + r > dst.w && l + r > 0) {
        float k = dst.w / (l + r);
        l *= k;
        r *= k;
    }
    if (bo + t > dst.h && bo + t > 0) {
        float k = dst.h / (bo + t);
        bo *= k;
        t *= k;
    }
    int sw = sp.width(), sh = sp.height();
    int sl = static_cast<int>(b.left), sr = static_cast<int>(b.right);
    int st = static_cast<int>(b.top), sb = static_cast<int>(b.bottom);
    // Columns and rows: source in picture pixels (y down), target in canvas units (y up).
    int sx[4] = {0, sl, sw - sr, sw};
    int sy[4] = {0, st, sh - sb, sh};
    float dx[4] = {dst.x, dst.x + l, dst.xMax() - r, dst.xMax()};
    float dy[4] = {dst.yMax(), dst.yMax() - t, dst.y + bo, dst.y};  // top to bottom
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            UiRect d{dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]};
            ctx.DrawSprite(sp, src, d, c);
        }
}

// The part of r a fill of `fill` (0..1) shows: from the left or the bottom, or from the other end.
UiRect FilledPart(UiRect r, UiImage::FillMethod method, bool fromEnd, float fill) {
    if (method == UiImage::FillMethod::Horizontal) {
        if (fromEnd) r.x += r.w * (1 - fill);
        r.w *= fill;
    } else {
        if (fromEnd) r.y += r.h * (1 - fill);
        r.h *= fill;
    }
    return r;
}
}  // namespace

void UiImage::Draw(UiDrawContext& ctx, const UiNode& node) {
    Color c = DrawnColor(node.alpha);
    if (c.a <= 0) return;
    UiRect r = node.drawFrame.CanvasRect();
    if (r.w <= 0 || r.h <= 0) return;
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == Type::Filled && fill <= 0) return;

    if (!sprite) {
        if (type == Type::Filled) r = FilledPart(r, fillMethod, fillFromEnd, fill);
        ctx.FillRect(r, c);
        return;
    }
    int sw = sprite->width(), sh = sprite->height();
    if (type == Type::Filled && sprite->sliced()) {
        // A sliced bar fills by growing: the fill keeps its rounded ends.
        DrawSliced(ctx, *sprite, FilledPart(r, fillMethod, fillFromEnd, fill), node.drawFrame.scale, c);
        return;
    }
    if (type == Type::Sliced) {
        DrawSliced(ctx, *sprite, r, node.drawFrame.scale, c);
        return;
    }
    SDL_Rect src{0, 0, sw, sh};
    if (type == Type::Filled) {
        // The picture is cut as the rectangle is: the same share of its pixels.
        if (fillMethod == FillMethod::Horizontal) {
            int w = static_cast<int>(std::lround(sw * fill));
            if (fillFromEnd) src.x = sw - w;
            src.w = w;
        } else {
            int h = static_cast<int>(std::lround(sh * fill));
            // Picture rows run top-down; filling from the bottom keeps the lower rows.
            if (!fillFromEnd) src.y = sh - h;
            src.h = h;
        }
        r = FilledPart(r, fillMethod, fillFromEnd, fill);
    } else if (preserveAspect && sw > 0 && sh > 0) {
        float k = std::min(r.w / sw, r.h / sh);
        float w = sw * k, h = sh * k;
        r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    }
    ctx.DrawSprite(*sprite, src, r, c);
}
