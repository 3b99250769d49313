/*
 * Builds tweens as entries for TweenRunner, which steps them later. An entry's begin callable
 * reads the start value from the target, and its apply callable writes the value for an eased
 * progress k. Both capture the raw target pointer, so they rely on the runner dropping entries
 * whose object is gone. Cancelling and querying hand the runner a predicate on target, property or
 * object.
 */
#include "platform/ui/Tween.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiGraphic.h"

namespace {
// Rounding can make this miss b slightly at t = 1, so the callers write the end value itself once
// k reaches 1.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
using Entry = TweenRunner::Entry;

// Only adds: a tween already running on the same property goes on, and both write to it each frame
// until one ends or is cancelled.
TweenHandle Start(const Component* target, TweenProperty prop, float seconds, Vector2 from, Vector2 to,
                  std::function<void(Entry&)> begin, std::function<void(const Entry&, float)> apply) {
    // The empty handle has id 0, which matches no entry, so settings chained to it do nothing.
    if (!target) return {};
    Entry e;
    e.target = target;
    e.object = target->gameObject();
    e.property = prop;
    e.duration = seconds;
    e.from = from;
    e.to = to;
    e.begin = std::move(begin);
    e.apply = std::move(apply);
    return TweenHandle(TweenRunner::Add(std::move(e)));
}
}  // namespace

TweenHandle Tween::Move(RectTransform* t, Vector2 to, float seconds) {
    // The empty start value is a placeholder that begin overwrites once the delay has passed.
    return Start(
        t, TweenProperty::Position, seconds, {}, to, [t](Entry& e) { e.from = t->anchoredPosition; },
        [t](const Entry& e, float k) { t->anchoredPosition = k >= 1 ? e.to : Vector2::Lerp(e.from, e.to, k); });
}

// Single values travel in x, even for a y position. From 200 to 100, a k of 0.25 sets 175.
TweenHandle Tween::MoveLocalY(RectTransform* t, float y, float seconds) {
    return Start(
        t, TweenProperty::LocalY, seconds, {}, {y, 0}, [t](Entry& e) { e.from.x = t->localY(); },
        [t](const Entry& e, float k) { t->SetLocalY(k >= 1 ? e.to.x : Mix(e.from.x, e.to.x, k)); });
}

TweenHandle Tween::Scale(RectTransform* t, Vector2 to, float seconds) {
    return Start(
        t, TweenProperty::Scale, seconds, {}, to, [t](Entry& e) { e.from = t->localScale(); },
        [t](const Entry& e, float k) { t->SetLocalScale(k >= 1 ? e.to : Vector2::Lerp(e.from, e.to, k)); });
}

TweenHandle Tween::Alpha(UiGraphic* g, float to, float seconds) {
    return Start(
        g, TweenProperty::Alpha, seconds, {}, {to, 0}, [g](Entry& e) { e.from.x = g->color.a; },
        [g](const Entry& e, float k) { g->color.a = k >= 1 ? e.to.x : Mix(e.from.x, e.to.x, k); });
}

TweenHandle Tween::Alpha(UiCanvasGroup* g, float to, float seconds) {
    return Start(
        g, TweenProperty::GroupAlpha, seconds, {}, {to, 0}, [g](Entry& e) { e.from.x = g->alpha; },
        [g](const Entry& e, float k) { g->alpha = k >= 1 ? e.to.x : Mix(e.from.x, e.to.x, k); });
}

TweenHandle Tween::RendererAlpha(UiGraphic* g, float to, float seconds) {
    return Start(
        g, TweenProperty::RendererAlpha, seconds, {}, {to, 0}, [g](Entry& e) { e.from.x = g->rendererAlpha(); },
        [g](const Entry& e, float k) { g->SetRendererAlpha(k >= 1 ? e.to.x : Mix(e.from.x, e.to.x, k)); });
}

// The caller gives the start value, so there is no begin callable. The setter moves into the
// entry, and what it captures lives as long as the entry's callables.
TweenHandle Tween::Value(Component* owner, float from, float to, float seconds, std::function<void(float)> set) {
    return Start(owner, TweenProperty::Value, seconds, {from, 0}, {to, 0}, {},
                 [set = std::move(set)](const Entry& e, float k) {
                     set(k >= 1 ? e.to.x : Mix(e.from.x, e.to.x, k));
                 });
}

void Tween::Cancel(const Component* target) {
    if (!target) return;
    TweenRunner::CancelWhere([target](const TweenRunner::Entry& e) { return e.target == target; });
}

// Colour alpha and renderer alpha are separate properties, so cancelling one leaves the other
// running on the same graphic.
void Tween::Cancel(const Component* target, TweenProperty property) {
    if (!target) return;
    TweenRunner::CancelWhere(
        [target, property](const TweenRunner::Entry& e) { return e.target == target && e.property == property; });
}

// Matches tweens on any component of this object, but not those on its children.
void Tween::Cancel(const SceneObject* object) {
    if (!object) return;
    TweenRunner::CancelWhere([object](const TweenRunner::Entry& e) { return e.object == object; });
}

bool Tween::IsTweening(const Component* target) {
    return TweenRunner::Any([target](const TweenRunner::Entry& e) { return e.target == target; });
}

std::size_t Tween::Count() { return TweenRunner::Count(); }
