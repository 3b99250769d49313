/*
 * Draws the UI canvases through an SDL renderer, or makes the same walk only to build a signature.
 * DrawAll picks the mode, Draw sets the scale and screen size the helpers rely on, and the
 * graphics it visits are handed this context to draw with. Text pictures are cached per text
 * object: CachedText looks one up, StoreText fills a miss, and TextRim works only from a picture
 * already stored.
 */
#include "platform/ui/UiDrawContext.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrameSignature.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"

namespace {
// Edges on whole pixels: the nine patches of a sliced picture meet without seams.
SDL_FRect Snap(const SDL_FRect& f) {
    // Rounds both edges instead of the width, so neighbours agree on a shared edge. With x 10.4
    // and w 5.2 the edges become 10 and 16, and a patch starting at 15.6 starts at 16 too.
    float x0 = std::round(f.x), y0 = std::round(f.y);
    float x1 = std::round(f.x + f.w), y1 = std::round(f.y + f.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pictures not drawn for this many frames are let go (closed popups, old scenes).
constexpr std::int64_t kKeepFrames = 120;

// Clamps before the cast, as a value above 1 would not fit in 8 bits; 0.5 gives 127.5 and rounds
// to 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); }
}  // namespace

UiDrawContext::~UiDrawContext() {
    for (auto& [t, e] : texts_)
        if (e.picture) RenderSystem::ForgetPicture(e.picture->id());
}

SDL_FRect UiDrawContext::ToPixels(const UiRect& r) const {
    // The top edge, y + h, gives the pixel y because the axes point opposite ways. At 1 pixel per
    // unit on 720 x 1280, a 100-unit square at (-360, 540) lands at (0, 0).
    return {r.x * ppu_ + screenW_ * 0.5f, screenH_ * 0.5f - (r.y + r.h) * ppu_, r.w * ppu_, r.h * ppu_};
}

void UiDrawContext::DrawAll(SDL_Renderer* renderer, int w, int h, FrameSignature* sign) {
    renderer_ = renderer;
    if (!renderer_) return;
    sign_ = sign;
    if (w > 0 && h > 0) UiCanvas::SetScreenSize(w, h);
    // Signature passes do not age the text cache: only drawn frames count towards pruning.
    if (!sign_) ++frame_;
    for (UiCanvas* c : UiCanvas::All()) Draw(*c);
    SetClip(nullptr);
    if (!sign_ && frame_ % 60 == 0) Prune();
    sign_ = nullptr;
}

void UiDrawContext::SetClip(const SDL_Rect* r) {
    if (sign_) {
        sign_->Word(r ? 1 : 2);
        if (r) sign_->Value(*r);
        return;
    }
    SDL_RenderSetClipRect(renderer_, r);
}

void UiDrawContext::CopyTexture(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color tint) {
    if (sign_) {
        sign_->Word(key);
        sign_->Value(dst);
        sign_->Value(tint);
        return;
    }
    if (!t) return;
    // SDL keeps these mods on the texture, so they are set before each copy or the previous tint
    // would carry over.
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

void UiDrawContext::Draw(const UiCanvas& canvas) {
    ppu_ = canvas.scaleFactor();
    screenW_ = UiCanvas::ScreenWidth();
    screenH_ = UiCanvas::ScreenHeight();
    bool clipOn = false;
    UiRect clip;
    canvas.Walk([&](const UiNode& n) {
        if (n.alpha <= 0) return false;  // a hidden group hides everything below it
        for (auto& c : n.object->components()) {
            auto* g = ComponentAs<UiGraphic>(c.get());
            if (!g || !g->enabled() || g->destroyed()) continue;
            if (n.clipped != clipOn || (n.clipped && !(n.clip == clip))) {
                clipOn = n.clipped;
                clip = n.clip;
                if (clipOn) {
                    SDL_FRect f = ToPixels(clip);
                    // Rounds outward to keep partly covered edge pixels: 10.4 to 15.6 becomes 10
                    // to 16.
                    SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                               static_cast<int>(std::ceil(f.x + f.w) - std::floor(f.x)),
                               static_cast<int>(std::ceil(f.y + f.h) - std::floor(f.y))};
                    SetClip(&r);
                } else {
                    SetClip(nullptr);
                }
            }
            // Tested in canvas units, since rounding outward would turn a zero-width clip at pixel
            // 10.4 into a strip one pixel wide.
            if (clipOn && (clip.w <= 0 || clip.h <= 0)) continue;
            g->Draw(*this, n);
        }
        return true;
    });
    SetClip(nullptr);
}

void UiDrawContext::FillRect(const UiRect& r, const Color& c) {
    if (c.a <= 0) return;
    SDL_FRect f = Snap(ToPixels(r));
    if (f.w <= 0 || f.h <= 0) return;
    if (sign_) {
        sign_->Value(f);
        sign_->Value(c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
    SDL_RenderFillRectF(renderer_, &f);
}

SDL_Texture* UiDrawContext::TextureOf(const UiSprite& sprite) {
    if (!sprite.picture()) return nullptr;
    SDL_Texture* t = RenderSystem::TextureFor(*sprite.picture());
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void UiDrawContext::DrawSprite(const UiSprite& sprite, const SDL_Rect& src, const UiRect& dst, const Color& c) {
    if (c.a <= 0 || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (sign_) {
        const Picture* p = sprite.picture().get();
        sign_->Word(p ? p->id() : 0);
        sign_->Word(p ? p->version() : 0);
        sign_->Value(src);
        // The snapped rectangle is signed, so a move that rounds to the same pixels does not
        // change the signature.
        sign_->Value(Snap(ToPixels(dst)));
        sign_->Value(c);
        return;
    }
    SDL_Texture* t = TextureOf(sprite);
    if (!t) return;
    SDL_SetTextureColorMod(t, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(t, To8(c.a));
    SDL_FRect f = Snap(ToPixels(dst));
    if (f.w <= 0 || f.h <= 0) return;
    SDL_RenderCopyF(renderer_, t, &src, &f);
}

bool UiDrawContext::CachedText(const UiText& text, const TextStyle& style, TextPicture& out) {
    auto it = texts_.find(&text);
    if (it == texts_.end()) return false;
    TextEntry& e = it->second;
    // The map key is only an address, so string and style must match too before the picture is
    // reused.
    if (!(e.style == style) || e.text != text.text) return false;
    e.lastFrame = frame_;
    out = {};
    if (e.picture) {
        SDL_Texture* t = RenderSystem::TextureFor(*e.picture);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Multiplying the id first keeps swapped pairs apart: with a plain xor, id 1 version 2 and
        // id 2 version 1 would both give 3.
        out = {t, e.picture->width(), e.picture->height(), e.picture->id() * 0x100000001b3ull ^ e.picture->version()};
    }
    return true;
}

UiDrawContext::TextPicture UiDrawContext::StoreText(const UiText& text, const TextStyle& style, SdlSurfacePtr s) {
    TextEntry& e = texts_[&text];
    if (e.picture) RenderSystem::ForgetPicture(e.picture->id());
    if (e.rim) RenderSystem::ForgetPicture(e.rim->id());
    // The rim was made from the old letters; dropping it makes TextRim build a new one even for an
    // unchanged offset.
    e.rim.reset();
    e.text = text.text;
    e.style = style;
    e.lastFrame = frame_;
    ++rasterisations_;
    e.picture = Picture::FromSurface(s.get());
    TextPicture out;
    CachedText(text, style, out);
    return out;
}

PicturePtr UiDrawContext::MakeRim(const Picture& letters, float offset, int& pad) {
    int dx[16], dy[16];
    pad = 0;
    for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 8;
        // Steps of 22.5 degrees, rounded to whole pixels: offset 2 gives (2, 0), (2, 1), (1, 1)
        // and so on, with pad 2.
        dx[i] = static_cast<int>(std::round(offset * std::cos(a)));
        dy[i] = static_cast<int>(std::round(offset * std::sin(a)));
        pad = std::max({pad, std::abs(dx[i]), std::abs(dy[i])});
    }
    const int w = letters.width(), h = letters.height();
    auto rim = std::make_shared<Picture>(w + 2 * pad, h + 2 * pad);
    const std::uint8_t* src = letters.data();
    std::uint8_t* out = rim->data();
    for (int y = 0; y < rim->height(); ++y)
        for (int x = 0; x < rim->width(); ++x) {
            // As sixteen blended copies would leave it: coverage 1 - prod(1 - a), the colour of
            // the letters (one colour per letter, so that of the strongest copy).
            float clear = 1;
            int best = -1, bestA = 0;
            for (int i = 0; i < 16; ++i) {
                // Looks back from the rim pixel to the letter pixel that each shifted copy puts
                // there; pad keeps the leftmost and topmost copies at or above 0.
                int sx = x - pad - dx[i], sy = y - pad - dy[i];
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                int o = (sy * w + sx) * 4;
                int a = src[o + 3];
                if (!a) continue;
                // Two copies of alpha 128 leave about 0.248 clear, so the rim's alpha becomes 192.
                clear *= 1 - a / 255.0f;
                if (a > bestA) bestA = a, best = o;
            }
            if (best < 0) continue;
            std::uint8_t* d = out + (static_cast<std::size_t>(y) * rim->width() + x) * 4;
            d[0] = src[best];
            d[1] = src[best + 1];
            d[2] = src[best + 2];
            d[3] = static_cast<std::uint8_t>(std::lround((1 - clear) * 255));
        }
    rim->Touch();
    return rim;
}

SDL_Texture* UiDrawContext::TextRim(const UiText& text, float offset, int& pad) {
    auto it = texts_.find(&text);
    if (it == texts_.end() || !it->second.picture) return nullptr;
    TextEntry& e = it->second;
    // One rim is kept per text, so asking for another offset replaces it.
    if (!e.rim || e.rimOffset != offset) {
        if (e.rim) RenderSystem::ForgetPicture(e.rim->id());
        e.rim = MakeRim(*e.picture, offset, e.rimPad);
        e.rimOffset = offset;
    }
    pad = e.rimPad;
    SDL_Texture* t = RenderSystem::TextureFor(*e.rim);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void UiDrawContext::Prune() {
    std::erase_if(texts_, [&](auto& kv) {
        // With a check every 60 drawn frames, an unused entry goes 121 to 180 frames after its
        // last use.
        if (frame_ - kv.second.lastFrame <= kKeepFrames) return false;
        if (kv.second.picture) RenderSystem::ForgetPicture(kv.second.picture->id());
        if (kv.second.rim) RenderSystem::ForgetPicture(kv.second.rim->id());
        return true;
    });
}
