#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/ui/Vector2.h"

class SceneObject;
class UiButton;
class UiCanvas;

// Scripted clicks on buttons by their scene object's name (--click NAME@S), so scripted runs do
// not depend on pixel positions. At or after its time a click waits until a button of that name
// is active and accepts input (interactable, not dimmed by a group, not covered by a popup at its
// centre), then presses the pointer at the button's centre and releases it on the next frame, so
// the click goes through the same input path as a player's. Several buttons of one name: the
// first in drawing order.
class NamedClicks {
public:
    struct Click {
        std::string name;
        double seconds = 0;
    };
    // Registers the input step (once per process; after UiSystem::Install).
    static void Install();
    static void Schedule(const std::string& name, double seconds);
    // Scripted text (--type TEXT@S): typed into the field that takes text, at or after its time.
    // Clicks and text go in the order of their times: a click waits while text scheduled before
    // it is still to be typed, and text waits for the clicks scheduled before it, so a button
    // that shows at once cannot be pressed ahead of the text meant for the field above it (a
    // dialog may open late, after a slow sign-in).
    static void ScheduleText(const std::string& text, double seconds);
    // Clicks whose button never accepted input (said at the end of a run).
    static std::vector<Click> Pending();
    // Logs each click still waiting (the end of a run).
    static void LogPending();
    // One frame's step (the pump; exposed for tests).
    static void Step();
    // The button that would take a click of that name now, or nullptr.
    static SceneObject* FindClickable(const std::string& name);
    // Every button that would take a click now, in drawing order.
    struct Clickable {
        SceneObject* object;
        UiButton* button;
        const UiCanvas* canvas;
        UiRect canvasRect;  // canvas units, y up
        Vector3 at;         // input position of its centre
    };
    static void ForEachClickable(const std::function<void(const Clickable&)>& visit);
    static void Reset();
};
