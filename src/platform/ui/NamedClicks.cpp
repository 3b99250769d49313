#include "platform/ui/NamedClicks.h"

#include <cstdio>

#include "platform/core/LoopHooks.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInput.h"

namespace {
std::vector<NamedClicks::Click> g_clicks;  // in the order given; each waits for its time
bool g_installed = false;
bool g_releaseNext = false;
std::string g_pressed;  // the name pressed last frame, logged on its release
struct Text {
    std::string text;
    double seconds = 0;
};
std::vector<Text> g_texts;  // in the order given

bool ClickBefore(double seconds) {
    for (const auto& c : g_clicks)
        if (c.seconds < seconds) return true;
    return false;
}

// The first text, typed once it is due, a field takes text and the clicks before it are done.
void TypeDueText() {
    if (g_texts.empty() || !Input::TextEntryActive()) return;
    const Text& t = g_texts.front();
    if (Time::unscaledTime < t.seconds - 1e-4 || ClickBefore(t.seconds)) return;
    Input::InjectText(t.text);
    g_texts.erase(g_texts.begin());
}

// The pixel of the button's centre in input (window) coordinates, when the pointer there would
// reach this button.
bool ClickPoint(const UiCanvas* canvas, const UiNode& n, Vector3& at) {
    UiRect r = n.frame.CanvasRect();
    Vector2 centre{r.x + r.w / 2, r.y + r.h / 2};
    if (n.clipped && !n.clip.Contains(centre)) return false;  // scrolled out of view
    Vector2 pixel = canvas->CanvasToScreen(centre);
    SceneObject* hit = UiInput::Raycast(pixel);
    bool reaches = false;
    for (SceneObject* o = hit; o && !reaches; o = o->parent()) reaches = o == n.object;
    if (!reaches) return false;
    // Input positions are window points; the canvas may be drawn at more pixels than that.
    float kx = UiCanvas::ScreenWidth() > 0 ? static_cast<float>(Input::ScreenWidth()) / UiCanvas::ScreenWidth() : 1;
    float ky =
        UiCanvas::ScreenHeight() > 0 ? static_cast<float>(Input::ScreenHeight()) / UiCanvas::ScreenHeight() : 1;
    at = {pixel.x * kx, pixel.y * ky, 0};
    return true;
}

SceneObject* Find(const std::string& name, Vector3* at) {
    SceneObject* found = nullptr;
    NamedClicks::ForEachClickable([&](const NamedClicks::Clickable& c) {
        if (found || c.object->name() != name) return;
        found = c.object;
        if (at) *at = c.at;
    });
    return found;
}
}  // namespace

void NamedClicks::ForEachClickable(const std::function<void(const Clickable&)>& visit) {
    for (UiCanvas* canvas : UiCanvas::All()) {
        canvas->Walk([&](const UiNode& n) {
            if (!n.blocksRaycasts) return false;
            if (!n.interactable) return true;
            auto* b = n.object->GetComponent<UiButton>();
            if (!b || !b->isActiveAndEnabled() || !b->interactable()) return true;
            Vector3 p;
            if (ClickPoint(canvas, n, p)) visit({n.object, b, canvas, n.frame.CanvasRect(), p});
            return true;
        });
    }
}

void NamedClicks::Install() {
    if (g_installed) return;
    g_installed = true;
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { Step(); });
}

void NamedClicks::Schedule(const std::string& name, double seconds) { g_clicks.push_back({name, seconds}); }

void NamedClicks::ScheduleText(const std::string& text, double seconds) { g_texts.push_back({text, seconds}); }

std::vector<NamedClicks::Click> NamedClicks::Pending() { return g_clicks; }

void NamedClicks::LogPending() {
    for (const auto& c : g_clicks) {
        char at[32];
        std::snprintf(at, sizeof at, "%g", c.seconds);
        Log::Line("NamedClicks.Pending " + c.name + "@" + at +
                  " not clicked: no button of that name took input before the run ended");
    }
}

SceneObject* NamedClicks::FindClickable(const std::string& name) { return Find(name, nullptr); }

void NamedClicks::Step() {
    // Runs after this frame's pointer routing: what is injected here is pressed next frame.
    TypeDueText();
    if (g_releaseNext) {
        Input::InjectRelease();
        g_releaseNext = false;
        Log::Line("NamedClicks.Click " + g_pressed + " at " + std::to_string(Time::unscaledTime));
        return;
    }
    for (auto it = g_clicks.begin(); it != g_clicks.end(); ++it) {
        if (Time::unscaledTime < it->seconds - 1e-4) continue;
        if (!g_texts.empty() && g_texts.front().seconds < it->seconds) continue;  // its text first
        Vector3 at;
        if (!Find(it->name, &at)) continue;  // keeps waiting for one that takes input
        Input::InjectPress(at.x, at.y);
        g_releaseNext = true;
        g_pressed = it->name;
        g_clicks.erase(it);
        return;  // one press at a time
    }
}

void NamedClicks::Reset() {
    g_clicks.clear();
    g_texts.clear();
    g_releaseNext = false;
    g_pressed.clear();
}
