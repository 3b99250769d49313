#pragma once
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

// Measures every text on screen against its box, as drawn now: the size it is drawn at (after
// shrinking to fit) in pixels, whether its laid-out lines fit the box, and whether the lines stay
// on the picture they are drawn on (their parent's picture when a parent has one, else the
// picture under the text's middle). Texts scrolled out of their view are left out.
namespace TextFit {

struct Problem {
    std::string path;  // scene path of the text
    std::string text;
    std::string what;
};

inline std::string PathOf(const SceneObject* o) {
    std::string p;
    for (; o; o = o->parent()) p = "/" + o->name() + p;
    return p;
}

inline bool Inside(const UiRect& in, const UiRect& out, float tol) {
    return in.x >= out.x - tol && in.y >= out.y - tol && in.xMax() <= out.xMax() + tol && in.yMax() <= out.yMax() + tol;
}

inline std::string Str(const UiRect& r) {
    std::ostringstream s;
    s.precision(4);
    s << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
    return s.str();
}

// The text as laid out at the size it is drawn at (canvas units, before the frame's scale).
inline Vector2 Laid(const UiText* t, float w, float h, float* fittedOut = nullptr) {
    const float fitted = t->FittedSize(w, h);
    if (fittedOut) *fittedOut = fitted;
    UiText probe;
    probe.text = t->text;
    probe.fontSize = fitted;
    probe.bold = t->bold;
    probe.richText = t->richText;
    probe.lineSpacing = t->lineSpacing;
    return probe.PreferredSize(t->wrap ? w : 0);
}

// Where the lines are drawn on the canvas (aligned in the box as UiText draws them).
inline UiRect Ink(const UiText* t, const RectTransform::Frame& frame) {
    const UiRect box = frame.CanvasRect();
    const Vector2 laid = Laid(t, frame.rect.w, frame.rect.h);
    const float lw = std::fmin(laid.x, frame.rect.w) * frame.scale.x, lh = std::fmin(laid.y, frame.rect.h) * frame.scale.y;
    const int a = static_cast<int>(t->alignment), hz = a % 3, vt = a / 3;
    return {hz == 0 ? box.x : hz == 1 ? box.x + (box.w - lw) / 2 : box.xMax() - lw,
            vt == 0 ? box.yMax() - lh : vt == 1 ? box.y + (box.h - lh) / 2 : box.y, lw, lh};
}

struct Options {
    float minPixels = 12;      // on the window the check runs at
    float pixelScale = 1;      // what a pixel here is on the window the rule is for (540 / width)
    float tolerance = 2;       // canvas units
};

inline std::vector<Problem> Check(const Options& opt = {}) {
    struct Drawn {
        UiRect rect;
        const UiImage* image;
        SceneObject* object;
    };
    std::vector<Drawn> images;  // drawn so far, in drawing order
    std::vector<Problem> out;
    for (UiCanvas* canvas : UiCanvas::All()) {
        const float ppu = canvas->scaleFactor();
        const UiRect screen = canvas->RootNode().frame.CanvasRect();
        canvas->Walk([&](const UiNode& node) {
            if (node.alpha <= 0.02f) return false;
            if (auto* img = node.object->GetComponent<UiImage>();
                img && img->enabled() && img->DrawnColor(node.alpha).a > 0.05f)
                images.push_back({node.frame.CanvasRect(), img, node.object});
            auto* t = node.object->GetComponent<UiText>();
            if (!t || !t->enabled() || t->text.empty() || t->DrawnColor(node.alpha).a <= 0.05f) return true;
            const UiRect box = node.frame.CanvasRect();
            if (node.clipped && (box.Intersect(node.clip).w <= 0 || box.Intersect(node.clip).h <= 0)) return true;
            const float w = node.frame.rect.w, h = node.frame.rect.h;
            float fitted = 0;
            const Vector2 laid = Laid(t, w, h, &fitted);
            auto report = [&](const std::string& what) { out.push_back({PathOf(node.object), t->text, what}); };
            const float px = fitted * node.frame.scale.y * ppu * opt.pixelScale;
            if (px + 0.05f < opt.minPixels) report("drawn at " + std::to_string(px) + " px");
            // A line's height holds the font's leading above and below the letters: a box a little
            // lower than one line still shows the whole line.
            if (laid.x > w + opt.tolerance || laid.y > h + opt.tolerance + 0.1f * fitted)
                report("lines " + std::to_string(laid.x) + "x" + std::to_string(laid.y) + " in a box of " +
                       std::to_string(w) + "x" + std::to_string(h));
            const UiRect ink = Ink(t, node.frame);
            if (!Inside(ink, screen, opt.tolerance)) report("off the screen " + Str(ink));
            // The picture it is drawn on.
            const Drawn* on = nullptr;
            for (SceneObject* p = node.object->parent(); p && !on; p = p->parent())
                for (auto it = images.rbegin(); it != images.rend(); ++it)
                    if (it->object == p) {
                        on = &*it;
                        break;
                    }
            if (!on)
                for (auto it = images.rbegin(); it != images.rend(); ++it)
                    if (it->rect.Contains(ink.center())) {
                        on = &*it;
                        break;
                    }
            if (on && !Inside(ink, on->rect, opt.tolerance))
                report("runs off " + PathOf(on->object) + " " + Str(ink) + " on " + Str(on->rect));
            return true;
        });
    }
    return out;
}

inline std::string Describe(const std::vector<Problem>& problems) {
    std::string s;
    for (const auto& p : problems) s += "  " + p.path + " \"" + p.text + "\": " + p.what + "\n";
    return s;
}

}  // namespace TextFit
