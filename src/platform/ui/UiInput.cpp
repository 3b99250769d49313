/*
 * Finds the element under the pointer and turns pointer frames into handler calls for press, drag
 * and click. Process raycasts, looks up the press and drag handlers from the hit object upwards,
 * then goes through the start, movement and end of a press in that order. g_press carries the
 * press from frame to frame, and the flags beside it answer the queries until the next Process or
 * Reset. Handlers may change the scene, so a HandlerRef is tested for life before its handler is
 * called.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiPointerHandler.h"

namespace {
// A handler kept across frames; checked for life before every use.
struct HandlerRef {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    UiPointerHandler* handler = nullptr;

    bool Alive() const {
        // The order matters: the object is looked up in the scene before its pointer is followed,
        // and the component pointer is only compared until an entry matches it.
        if (!handler || !SceneManager::Contains(object) || object->destroyed()) return false;
        for (auto& c : object->components())
            if (c.get() == component) return !component->destroyed();
        return false;
    }
    explicit operator bool() const { return handler != nullptr; }
    // Two empty refs compare equal, so code that compares them also tests for an empty one.
    bool operator==(const HandlerRef& o) const { return handler == o.handler; }
};

struct Press {
    bool active = false;
    bool startedOnUi = false;
    bool dragging = false;
    UiCanvas* canvas = nullptr;
    SceneObject* canvasObject = nullptr;  // looked up before the canvas is touched: it may be gone
    Vector2 start;
    Vector2 last;
    HandlerRef press;
    HandlerRef drag;
    bool inside = false;
};

Press g_press;
bool g_overUi = false;
bool g_takenThisFrame = false;
bool g_releasedFromUi = false;

bool Interactable(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->parent())
        if (auto* g = o->GetComponent<UiCanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

HandlerRef FindHandler(SceneObject* hit, bool drag) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (c->destroyed() || !c->enabled()) continue;
            auto* h = ComponentAs<UiPointerHandler>(c.get());
            if (!h || !(drag ? h->TakesDrag() : h->TakesPress())) continue;
            // The first handler that takes the gesture ends the search even when a group disables
            // it, so a disabled button does not pass its press to a handler above it.
            if (!Interactable(o)) return {};
            return {o, c.get(), h};
        }
        // The canvas object's own components have been tried by now; handlers above it are not
        // considered.
        if (o->GetComponent<UiCanvas>()) break;
    }
    return {};
}

UiPointerEvent MakeEvent(Vector2 pos) {
    UiPointerEvent e;
    e.position = pos;
    e.pressPosition = g_press.start;
    // Reads g_press, so an event has to be built before last moves on and before EndPress clears
    // the start.
    e.delta = pos - g_press.last;
    return e;
}

void EndPress() { g_press = Press{}; }

bool CanvasAlive() {
    SceneObject* o = g_press.canvasObject;
    if (!SceneManager::Contains(o) || o->destroyed()) return false;
    for (auto& c : o->components())
        if (c.get() == g_press.canvas) return !c->destroyed();
    return false;
}
}  // namespace

SceneObject* UiInput::Raycast(Vector2 pixel, UiCanvas** canvasOut) {
    const auto& canvases = UiCanvas::All();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UiCanvas* canvas = *it;
        Vector2 p = canvas->ScreenToCanvas(pixel);
        SceneObject* top = nullptr;
        canvas->Walk([&](const UiNode& n) {
            if (!n.blocksRaycasts) return false;
            if (n.clipped && !n.clip.Contains(p)) return true;
            for (auto& c : n.object->components()) {
                auto* g = ComponentAs<UiGraphic>(c.get());
                // There is no early exit: a later match replaces an earlier one, which makes the
                // element drawn last the winner.
                if (g && g->enabled() && !g->destroyed() && g->raycastTarget && g->HitTest(n, p)) top = n.object;
            }
            return true;
        });
        if (top) {
            if (canvasOut) *canvasOut = canvas;
            return top;
        }
    }
    if (canvasOut) *canvasOut = nullptr;
    return nullptr;
}

void UiInput::Process(const UiPointer& ptr) {
    g_takenThisFrame = false;
    g_releasedFromUi = false;
    UiCanvas* hitCanvas = nullptr;
    SceneObject* hit = Raycast(ptr.position, &hitCanvas);
    g_overUi = hit != nullptr;
    // Everything read from the hit comes first: a handler called below may change the scene.
    HandlerRef hitPress = hit ? FindHandler(hit, false) : HandlerRef{};
    HandlerRef hitDrag = hit ? FindHandler(hit, true) : HandlerRef{};
    Vector2 hitPos = hitCanvas ? hitCanvas->ScreenToCanvas(ptr.position) : Vector2{};

    // Handlers are called only while their objects live.
    auto alive = [](const HandlerRef& r) { return r && r.Alive(); };

    if (g_press.active) {
        if (g_press.press && !g_press.press.Alive()) g_press.press = {};
        // Losing the drag handler also ends the dragging, so the rest of this press sends no
        // OnDrag or OnEndDrag.
        if (g_press.drag && !g_press.drag.Alive()) {
            g_press.drag = {};
            g_press.dragging = false;
        }
        if (g_press.canvas && !CanvasAlive()) g_press.canvas = nullptr;
    }

    if (ptr.began) {
        // A press still in progress is replaced without an up or a click.
        EndPress();
        g_press.active = true;
        g_press.startedOnUi = hit != nullptr;
        g_takenThisFrame = g_press.startedOnUi;
        g_press.canvas = hitCanvas;
        g_press.canvasObject = hitCanvas ? hitCanvas->gameObject() : nullptr;
        if (hit) {
            g_press.start = g_press.last = hitPos;
            g_press.press = hitPress;
            g_press.drag = hitDrag;
            g_press.inside = static_cast<bool>(hitPress);
            UiPointerEvent e = MakeEvent(hitPos);
            // A handler that takes both press and drag gets only OnPointerDown here. Life is
            // tested again before each call, as the one before may have destroyed the next target.
            if (alive(hitDrag) && !(hitDrag == hitPress)) hitDrag.handler->OnInitializeDrag(e);
            if (alive(hitPress)) hitPress.handler->OnPointerDown(e);
            if (alive(hitPress)) hitPress.handler->OnPointerInside(true);
        }
    }

    // Runs on the release frame too, so the last movement is delivered before the press ends.
    if (g_press.active && g_press.canvas && (ptr.held || ptr.released)) {
        Vector2 pos = g_press.canvas->ScreenToCanvas(ptr.position);
        UiPointerEvent e = MakeEvent(pos);
        g_press.last = pos;
        // The distance counts from the start, so slow movement adds up: from (100, 100) to (108,
        // 109) is about 12.04 units and starts the drag.
        if (!g_press.dragging && g_press.drag && (pos - g_press.start).Magnitude() >= kDragThreshold) {
            // A drag takes the press away from a button under it: no click will follow.
            g_press.dragging = true;
            HandlerRef press = g_press.press;
            HandlerRef drag = g_press.drag;
            // A handler that takes both keeps its press, so its click can still follow the drag.
            if (press && !(press == drag)) {
                bool wasInside = g_press.inside;
                g_press.press = {};
                g_press.inside = false;
                if (wasInside && alive(press)) press.handler->OnPointerInside(false);
                if (alive(press)) press.handler->OnPointerUp(e);
            }
            if (alive(drag)) drag.handler->OnBeginDrag(e);
        }
        if (g_press.dragging && alive(g_press.drag) && e.delta != Vector2{}) g_press.drag.handler->OnDrag(e);
        if (g_press.press) {
            // Inside means that the pointer's hit leads to the same handler, so leaving and coming
            // back sends false, then true.
            bool inside = hitPress == g_press.press;
            if (inside != g_press.inside) {
                g_press.inside = inside;
                if (alive(g_press.press)) g_press.press.handler->OnPointerInside(inside);
            }
        }
    }

    if (g_press.active && ptr.released) {
        Vector2 pos = g_press.canvas ? g_press.canvas->ScreenToCanvas(ptr.position) : Vector2{};
        UiPointerEvent e = MakeEvent(pos);
        // The press is copied and cleared before the handlers run; g_releasedFromUi keeps
        // PointerOverUi true for this frame if it began on the UI.
        Press ended = g_press;
        EndPress();
        g_releasedFromUi = ended.startedOnUi;
        if (ended.dragging && alive(ended.drag)) ended.drag.handler->OnEndDrag(e);
        if (ended.press) {
            // A release elsewhere still sends OnPointerUp, but the click needs the pointer to be
            // over the handler that was pressed.
            bool click = hitPress == ended.press;
            if (ended.inside && alive(ended.press)) ended.press.handler->OnPointerInside(false);
            if (alive(ended.press)) ended.press.handler->OnPointerUp(e);
            if (click && alive(ended.press)) ended.press.handler->OnPointerClick(e);
        }
    } else if (g_press.active && !ptr.held && !ptr.began) {
        EndPress();  // the release was missed (focus lost): drop the press without a click
    }
}

bool UiInput::PointerOverUi() { return g_overUi || (g_press.active && g_press.startedOnUi) || g_releasedFromUi; }

bool UiInput::PressTakenByUi() { return g_takenThisFrame; }

void UiInput::Reset() {
    EndPress();
    g_overUi = g_takenThisFrame = g_releasedFromUi = false;
}
