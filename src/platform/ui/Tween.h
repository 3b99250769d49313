#pragma once
#include <functional>

#include "platform/ui/TweenHandle.h"
#include "platform/ui/TweenRunner.h"
#include "platform/ui/Vector2.h"

class Component;
class RectTransform;
class SceneObject;
class UiCanvasGroup;
class UiGraphic;

// Moves, scales and fades of UI elements over time. Each starts from the value the target has
// when its delay has passed and ends exactly on the value asked for. Game time by default
// (stops while the time scale is 0); SetRealTime() on the handle for real time. A tween ends
// with its target.
class Tween {
public:
    // anchoredPosition to `to`.
    static TweenHandle Move(RectTransform* target, Vector2 to, float seconds);
    // Local y only.
    static TweenHandle MoveLocalY(RectTransform* target, float y, float seconds);
    static TweenHandle Scale(RectTransform* target, Vector2 to, float seconds);
    // The colour's alpha of a picture or text.
    static TweenHandle Alpha(UiGraphic* target, float to, float seconds);
    // A whole group's alpha.
    static TweenHandle Alpha(UiCanvasGroup* target, float to, float seconds);
    // The renderer alpha (what CrossFadeAlpha animates).
    static TweenHandle RendererAlpha(UiGraphic* target, float to, float seconds);
    // Any value; owner ends it when destroyed (cancel it by owner).
    static TweenHandle Value(Component* owner, float from, float to, float seconds, std::function<void(float)> set);

    // Cancels the tweens of a target (without their completions).
    static void Cancel(const Component* target);
    static void Cancel(const Component* target, TweenProperty property);
    // Every tween of the object's components.
    static void Cancel(const SceneObject* object);
    static bool IsTweening(const Component* target);
    static std::size_t Count();
};
