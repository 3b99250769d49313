#include "platform/ui/Tween.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiGraphic.h"

namespace {
float Mix(float a, float b, float t) { return a + (b - a) * t; }

TweenHandle Start(const Component* target, TweenProperty prop, float seconds,
                  std::function<std::function<void(float)>()> begin) {
    if (!target) return {};
    TweenRunner::Entry e;
    e.target = target;
    e.object = target->gameObject();
    e.property = prop;
    e.duration = seconds;
    e.begin = std::move(begin);
    return TweenHandle(TweenRunner::Add(std::move(e)));
}
}  // namespace

TweenHandle Tween::Move(RectTransform* t, Vector2 to, float seconds) {
    return Start(t, TweenProperty::Position, seconds, [t, to] {
        Vector2 from = t->anchoredPosition;
        return std::function<void(float)>([t, from, to](float k) {
            t->anchoredPosition = k >= 1 ? to : Vector2::Lerp(from, to, k);
        });
    });
}

TweenHandle Tween::MoveLocalY(RectTransform* t, float y, float seconds) {
    return Start(t, TweenProperty::LocalY, seconds, [t, y] {
        float from = t->localY();
        return std::function<void(float)>([t, from, y](float k) { t->SetLocalY(k >= 1 ? y : Mix(from, y, k)); });
    });
}

TweenHandle Tween::Scale(RectTransform* t, Vector2 to, float seconds) {
    return Start(t, TweenProperty::Scale, seconds, [t, to] {
        Vector2 from = t->localScale();
        return std::function<void(float)>(
            [t, from, to](float k) { t->SetLocalScale(k >= 1 ? to : Vector2::Lerp(from, to, k)); });
    });
}

TweenHandle Tween::Alpha(UiGraphic* g, float to, float seconds) {
    return Start(g, TweenProperty::Alpha, seconds, [g, to] {
        float from = g->color.a;
        return std::function<void(float)>([g, from, to](float k) { g->color.a = k >= 1 ? to : Mix(from, to, k); });
    });
}

TweenHandle Tween::Alpha(UiCanvasGroup* g, float to, float seconds) {
    return Start(g, TweenProperty::GroupAlpha, seconds, [g, to] {
        float from = g->alpha;
        return std::function<void(float)>([g, from, to](float k) { g->alpha = k >= 1 ? to : Mix(from, to, k); });
    });
}

TweenHandle Tween::RendererAlpha(UiGraphic* g, float to, float seconds) {
    return Start(g, TweenProperty::RendererAlpha, seconds, [g, to] {
        float from = g->rendererAlpha();
        return std::function<void(float)>(
            [g, from, to](float k) { g->SetRendererAlpha(k >= 1 ? to : Mix(from, to, k)); });
    });
}

TweenHandle Tween::Value(Component* owner, float from, float to, float seconds, std::function<void(float)> set) {
    return Start(owner, TweenProperty::Value, seconds, [from, to, set = std::move(set)] {
        return std::function<void(float)>([from, to, set](float k) { set(k >= 1 ? to : Mix(from, to, k)); });
    });
}

void Tween::Cancel(const Component* target) {
    if (!target) return;
    TweenRunner::CancelWhere([target](const TweenRunner::Entry& e) { return e.target == target; });
}

void Tween::Cancel(const Component* target, TweenProperty property) {
    if (!target) return;
    TweenRunner::CancelWhere(
        [target, property](const TweenRunner::Entry& e) { return e.target == target && e.property == property; });
}

void Tween::Cancel(const SceneObject* object) {
    if (!object) return;
    TweenRunner::CancelWhere([object](const TweenRunner::Entry& e) { return e.object == object; });
}

bool Tween::IsTweening(const Component* target) {
    return TweenRunner::Any([target](const TweenRunner::Entry& e) { return e.target == target; });
}

std::size_t Tween::Count() { return TweenRunner::Count(); }
