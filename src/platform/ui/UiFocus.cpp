#include "platform/ui/UiFocus.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/LoopHooks.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/NamedClicks.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiScrollView.h"

namespace {
bool g_installed = false;
bool g_visible = false;
// Compared with the buttons found this frame only, never dereferenced: it may be gone.
SceneObject* g_focused = nullptr;
std::vector<NamedClicks::Clickable> g_order;
UiRect g_ringRect;
const UiCanvas* g_ringCanvas = nullptr;
Vector3 g_lastPointer{};

// The scroll view a clipped element scrolls in, or nullptr.
UiScrollView* ScrollerOf(SceneObject* o) {
    for (SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto* sv = p->GetComponent<UiScrollView>(); sv && sv->isActiveAndEnabled()) return sv;
    return nullptr;
}

// A scroll view whose viewport takes the pointer (not under a popup): its rows out of view can
// be focused, and focusing one scrolls it into view.
bool Reachable(const UiCanvas* canvas, UiScrollView* sv) {
    RectTransform* vp = sv->viewport;
    if (!vp) return false;
    Vector2 pixel = canvas->CanvasToScreen(vp->CanvasRect().center());
    for (SceneObject* o = UiInput::Raycast(pixel); o; o = o->parent())
        if (o == sv->gameObject()) return true;
    return false;
}

// Rows top to bottom (canvas y is up), each row left to right: items whose centres are within
// half the smaller height of each other share a row. Sorts [from, to) of v.
template <typename T, typename RectOf>
void SortInReadingOrder(std::vector<T>& v, RectOf rectOf, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    auto begin = v.begin() + static_cast<long>(from);
    auto end = v.begin() + static_cast<long>(std::min(to, v.size()));
    std::stable_sort(begin, end, [&](const T& a, const T& b) { return rectOf(a).center().y > rectOf(b).center().y; });
    for (auto rowStart = begin; rowStart != end;) {
        auto i = rowStart + 1;
        while (i != end && rectOf(*rowStart).center().y - rectOf(*i).center().y <=
                               0.5f * std::min(rectOf(*rowStart).h, rectOf(*i).h))
            ++i;
        std::stable_sort(rowStart, i, [&](const T& a, const T& b) { return rectOf(a).x < rectOf(b).x; });
        rowStart = i;
    }
}

void CollectInReadingOrder() {
    g_order.clear();
    NamedClicks::ForEachClickable([](const NamedClicks::Clickable& c) {
        if (c.button->focusable) g_order.push_back(c);
    });
    // Rows of a list scrolled out of view: the keys reach them too.
    for (UiCanvas* canvas : UiCanvas::All()) {
        canvas->Walk([&](const UiNode& n) {
            if (!n.blocksRaycasts) return false;
            if (!n.interactable || !n.clipped) return true;
            UiRect r = n.frame.CanvasRect();
            if (n.clip.Contains(r.center())) return true;  // in view: found above if it takes input
            auto* b = n.object->GetComponent<UiButton>();
            if (!b || !b->focusable || !b->isActiveAndEnabled() || !b->interactable()) return true;
            UiScrollView* sv = ScrollerOf(n.object);
            if (!sv || !Reachable(canvas, sv)) return true;
            g_order.push_back({n.object, b, canvas, r, {}});
            return true;
        });
    }
    // A list reads as one block where its viewport stands, its rows in their own order within:
    // rows scrolled out of view would otherwise sort in among the buttons above or below it.
    struct Entry {
        NamedClicks::Clickable c;
        UiRect at;  // where it reads on the screen
        UiScrollView* list;
    };
    std::vector<Entry> entries;
    for (auto& c : g_order) {
        // A card a carousel shrinks past nothing (a negative scale) still has its place.
        UiRect& r = c.canvasRect;
        if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
        if (r.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
        UiScrollView* sv = ScrollerOf(c.object);
        UiRect at = sv && sv->viewport ? sv->viewport->CanvasRect() : c.canvasRect;
        entries.push_back({c, at, sv && sv->viewport ? sv : nullptr});
    }
    SortInReadingOrder(entries, [](const Entry& e) -> const UiRect& { return e.at; });
    g_order.clear();
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t end = i + 1;
        if (entries[i].list) {
            // The list's rows gather where its first one was found.
            for (std::size_t j = end; j < entries.size(); ++j)
                if (entries[j].list == entries[i].list) std::swap(entries[j], entries[end++]);
            SortInReadingOrder(entries, [](const Entry& e) -> const UiRect& { return e.c.canvasRect; }, i, end);
        }
        for (std::size_t j = i; j < end; ++j) g_order.push_back(entries[j].c);
        i = end;
    }
}

// Scrolls the list holding the focused button so that the button shows.
void ScrollIntoView(SceneObject* focused, UiRect r) {
    UiScrollView* sv = ScrollerOf(focused);
    if (!sv || !sv->content || !sv->viewport) return;
    UiRect view = sv->viewport->CanvasRect();
    const float margin = 12;
    Vector2 d{};
    if (sv->vertical) {
        if (r.y < view.y) d.y = view.y - r.y + margin;                       // below: content up
        else if (r.yMax() > view.yMax()) d.y = view.yMax() - r.yMax() - margin;  // above: down
    }
    if (sv->horizontal && !sv->vertical) {
        // A sideways strip settles on the card nearest its middle: the focused one goes there.
        d.x = view.center().x - r.center().x;
    } else if (sv->horizontal) {
        if (r.x < view.x) d.x = view.x - r.x + margin;
        else if (r.xMax() > view.xMax()) d.x = view.xMax() - r.xMax() - margin;
    }
    if (d.x == 0 && d.y == 0) return;
    sv->StopMovement();
    // The content moves in its viewport's units, which a scaled list draws larger.
    Vector2 scale = sv->viewport->ComputeFrame().scale;
    if (scale.x != 0) d.x /= scale.x;
    if (scale.y != 0) d.y /= scale.y;
    sv->content->anchoredPosition += d;
}

int IndexOfFocused() {
    for (std::size_t i = 0; i < g_order.size(); ++i)
        if (g_order[i].object == g_focused) return static_cast<int>(i);
    return -1;
}

void DrawRing(SDL_Renderer* r, int, int) {
    if (!g_visible || !g_focused || !g_ringCanvas) return;
    Vector2 a = g_ringCanvas->CanvasToScreen({g_ringRect.x, g_ringRect.yMax()});
    Vector2 b = g_ringCanvas->CanvasToScreen({g_ringRect.xMax(), g_ringRect.y});
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    int thick = std::max(2, static_cast<int>(std::lround(UiCanvas::ScreenHeight() / 320.0)));
    if (FrameSignature* sig = RenderSystem::signing()) {
        float ring[5] = {x0, y0, x1, y1, static_cast<float>(thick)};
        sig->Value(ring);
        return;
    }
    SDL_BlendMode old;
    SDL_GetRenderDrawBlendMode(r, &old);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // A dark halo under a bright ring reads on light and dark art alike.
    for (int i = -thick; i < 2 * thick; ++i) {
        bool bright = i >= 0 && i < thick;
        if (bright)
            SDL_SetRenderDrawColor(r, 255, 236, 90, 255);
        else
            SDL_SetRenderDrawColor(r, 20, 10, 40, 150);
        float g = static_cast<float>(thick + i);
        SDL_FRect rect{x0 - g, y0 - g, x1 - x0 + 2 * g, y1 - y0 + 2 * g};
        SDL_RenderDrawRectF(r, &rect);
    }
    SDL_SetRenderDrawBlendMode(r, old);
}
}  // namespace

void UiFocus::Install() {
    if (g_installed) return;
    g_installed = true;
    Input::keyFingerEnabled = false;  // until a frame with keys finds no button to focus
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { Step(); });
}

void UiFocus::InstallOverlay() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    RenderSystem::AddOverlay(DrawRing);
}

void UiFocus::Step() {
    using K = Input::Key;
    // Only frames with keys at work look the buttons up (it walks every canvas). While no key is
    // held the finger stays off, so a key's first frame never presses where a menu has buttons;
    // the finger comes down on the next frame once the screen is known to have none.
    bool keys = false;
    for (int k = 0; k < static_cast<int>(K::Count); ++k)
        keys = keys || Input::KeyHeld(static_cast<K>(k)) || Input::KeyUp(static_cast<K>(k));
    keys = keys || Input::StickX() != 0;
    // The mouse or a finger takes over from the keys: the ring goes.
    Vector3 p = Input::PointerPosition();
    if (Input::PointerDown() || p.x != g_lastPointer.x || p.y != g_lastPointer.y) g_visible = false;
    g_lastPointer = p;
    if (!keys && !g_visible) {
        Input::keyFingerEnabled = false;
        return;
    }
    CollectInReadingOrder();
    Input::keyFingerEnabled = g_order.empty();
    if (g_order.empty()) {
        g_focused = nullptr;
        return;
    }
    int i = IndexOfFocused();
    bool next = Input::KeyDown(K::Down) || Input::KeyDown(K::Right) || (Input::KeyDown(K::Tab) && !Input::ShiftHeld());
    bool prev = Input::KeyDown(K::Up) || Input::KeyDown(K::Left) || (Input::KeyDown(K::Tab) && Input::ShiftHeld());
    bool press = Input::KeyDown(K::Enter) || Input::KeyDown(K::Space);
    int n = static_cast<int>(g_order.size());
    if (next || prev || press) {
        if (!g_visible || i < 0) {
            // The first key shows the ring where it stands (or on the first button).
            g_visible = true;
            if (i < 0) i = 0;
        } else if (next) {
            i = (i + 1) % n;
        } else if (prev) {
            i = (i + n - 1) % n;
        } else if (press) {
            g_focused = g_order[static_cast<std::size_t>(i)].object;
            Log::Line("UiFocus.Click " + g_focused->name());
            g_order[static_cast<std::size_t>(i)].button->Click();
            return;
        }
        if (g_focused != g_order[static_cast<std::size_t>(i)].object)
            Log::Line("UiFocus.Focus " + g_order[static_cast<std::size_t>(i)].object->name());
        g_focused = g_order[static_cast<std::size_t>(i)].object;
        ScrollIntoView(g_focused, g_order[static_cast<std::size_t>(i)].canvasRect);
    } else if (i < 0) {
        g_focused = nullptr;  // the focused button went away (a popup closed)
    }
    if (i >= 0) {
        g_ringRect = g_order[static_cast<std::size_t>(i)].canvasRect;
        g_ringCanvas = g_order[static_cast<std::size_t>(i)].canvas;
    }
}

SceneObject* UiFocus::Focused() { return g_visible ? g_focused : nullptr; }
bool UiFocus::RingVisible() { return g_visible && g_focused; }

void UiFocus::Reset() {
    g_visible = false;
    g_focused = nullptr;
    g_order.clear();
    g_ringCanvas = nullptr;
    g_lastPointer = {};
    if (g_installed) Input::keyFingerEnabled = false;
}
