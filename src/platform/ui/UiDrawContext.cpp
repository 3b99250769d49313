#include "platform/ui/UiDrawContext.h"

#include <cmath>

#include "platform/SceneObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"

namespace {
// Pictures not drawn for this many frames are let go (closed popups, old scenes).
constexpr std::int64_t kKeepFrames = 120;

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); }
}  // namespace

UiDrawContext::UiDrawContext(SDL_Renderer* renderer) : renderer_(renderer) {}

UiDrawContext::~UiDrawContext() = default;

SDL_FRect UiDrawContext::ToPixels(const UiRect& r) const {
    return {r.x * ppu_ + screenW_ * 0.5f, screenH_ * 0.5f - (r.y + r.h) * ppu_, r.w * ppu_, r.h * ppu_};
}

void UiDrawContext::DrawAll() {
    if (!renderer_) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) UiCanvas::SetScreenSize(w, h);
    ++frame_;
    for (UiCanvas* c : UiCanvas::All()) Draw(*c);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 60 == 0) Prune();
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
            auto* g = dynamic_cast<UiGraphic*>(c.get());
            if (!g || !g->enabled() || g->destroyed()) continue;
            if (n.clipped != clipOn || (n.clipped && !(n.clip == clip))) {
                clipOn = n.clipped;
                clip = n.clip;
                if (clipOn) {
                    SDL_FRect f = ToPixels(clip);
                    SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                               static_cast<int>(std::ceil(f.x + f.w) - std::floor(f.x)),
                               static_cast<int>(std::ceil(f.y + f.h) - std::floor(f.y))};
                    SDL_RenderSetClipRect(renderer_, &r);
                } else {
                    SDL_RenderSetClipRect(renderer_, nullptr);
                }
            }
            if (clipOn && (clip.w <= 0 || clip.h <= 0)) continue;
            g->Draw(*this, n);
        }
        return true;
    });
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiDrawContext::FillRect(const UiRect& r, const Color& c) {
    if (c.a <= 0) return;
    SDL_FRect f = ToPixels(r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
    SDL_RenderFillRectF(renderer_, &f);
}

SDL_Texture* UiDrawContext::TextureOf(const UiSprite& sprite) {
    auto it = sprites_.find(sprite.id());
    if (it != sprites_.end()) {
        it->second.lastFrame = frame_;
        return it->second.tex.get();
    }
    SDL_Texture* t = sprite.surface() ? SDL_CreateTextureFromSurface(renderer_, sprite.surface()) : nullptr;
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    sprites_[sprite.id()] = SpriteTex{TexPtr(t), frame_};
    return t;
}

void UiDrawContext::DrawSprite(const UiSprite& sprite, const SDL_Rect& src, const UiRect& dst, const Color& c) {
    if (c.a <= 0 || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    SDL_Texture* t = TextureOf(sprite);
    if (!t) return;
    SDL_SetTextureColorMod(t, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(t, To8(c.a));
    SDL_FRect f = ToPixels(dst);
    SDL_RenderCopyF(renderer_, t, &src, &f);
}

UiDrawContext::TextPicture UiDrawContext::TextOf(const UiText& text, const TextStyle& style,
                                                  const std::function<SDL_Surface*()>& rasterise) {
    TextEntry& e = texts_[&text];
    e.lastFrame = frame_;
    if (e.style == style && e.text == text.text && (e.tex || e.w == -1)) return {e.tex.get(), e.w, e.h};
    e.text = text.text;
    e.style = style;
    e.tex.reset();
    e.w = -1;  // nothing to draw, until a picture says otherwise
    e.h = 0;
    ++rasterisations_;
    SDL_Surface* s = rasterise();
    if (s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            e.tex.reset(t);
            e.w = s->w;
            e.h = s->h;
        }
        SDL_FreeSurface(s);
    }
    return {e.tex.get(), e.w, e.h};
}

void UiDrawContext::Prune() {
    std::erase_if(sprites_, [&](auto& kv) { return frame_ - kv.second.lastFrame > kKeepFrames; });
    std::erase_if(texts_, [&](auto& kv) { return frame_ - kv.second.lastFrame > kKeepFrames; });
}
