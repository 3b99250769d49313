#include "platform/ui/UiScrollView.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInput.h"

namespace {
// A critically damped spring toward target (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // never overshoot the target
        out = target;
        velocity = 0;
    }
    return out;
}

// How far content pulled `over` units past its edge is drawn past it: less and less.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Expands the content's bounds to the view's size on an axis where it is smaller, so it stays
// where its pivot puts it.
void Adjust(float& cMin, float& cSize, float vSize, float pivot) {
    if (cSize >= vSize) return;
    float excess = vSize - cSize;
    cMin -= excess * pivot;
    cSize = vSize;
}
}  // namespace

void UiScrollView::Awake() {
    if (!viewport) viewport = gameObject()->GetComponent<RectTransform>();
}

UiRect UiScrollView::ViewBounds() const { return viewport ? viewport->rect() : UiRect{}; }

UiRect UiScrollView::ContentBounds() const {
    if (!content) return {};
    Vector2 lp = content->localPosition();
    UiRect r = content->rect();
    Vector2 s = content->localScale();
    return {lp.x + r.x * s.x, lp.y + r.y * s.y, r.w * s.x, r.h * s.y};
}

Vector2 UiScrollView::ClampOffset(Vector2 delta) const {
    UiRect v = ViewBounds();
    UiRect c = ContentBounds();
    c.x += delta.x;
    c.y += delta.y;
    Adjust(c.x, c.w, v.w, content->pivot.x);
    Adjust(c.y, c.h, v.h, content->pivot.y);
    Vector2 off;
    auto axis = [](float vMin, float vSize, float cMin, float cSize) {
        float minOff = vMin - cMin;
        float maxOff = (vMin + vSize) - (cMin + cSize);
        if (minOff < -0.001f) return minOff;
        if (maxOff > 0.001f) return maxOff;
        return 0.0f;
    };
    if (horizontal) off.x = axis(v.x, v.w, c.x, c.w);
    if (vertical) off.y = axis(v.y, v.h, c.y, c.h);
    return off;
}

void UiScrollView::SetContentPosition(Vector2 p) {
    if (!horizontal) p.x = content->anchoredPosition.x;
    if (!vertical) p.y = content->anchoredPosition.y;
    content->anchoredPosition = p;
    content->anchoredPosition += ClampOffset({});
}

float UiScrollView::ViewportScale(bool yAxis) const {
    RectTransform::Frame f = viewport->ComputeFrame();
    float s = yAxis ? f.scale.y : f.scale.x;
    return s != 0 ? s : 1;
}

void UiScrollView::OnBeginDrag(const UiPointerEvent& e) {
    if (!content || !viewport) return;
    dragging_ = true;
    velocity_ = {};
    dragStartPointer_ = e.pressPosition;  // from where the finger went down: the content keeps up with it
    dragStartContent_ = content->anchoredPosition;
    onBeginDrag.Emit();
}

void UiScrollView::OnDrag(const UiPointerEvent& e) {
    if (!dragging_ || !content) return;
    Vector2 d = e.position - dragStartPointer_;
    Vector2 pos = dragStartContent_ + Vector2{d.x / ViewportScale(false), d.y / ViewportScale(true)};
    if (!horizontal) pos.x = content->anchoredPosition.x;
    if (!vertical) pos.y = content->anchoredPosition.y;
    Vector2 offset = ClampOffset(pos - content->anchoredPosition);
    pos += offset;
    if (movement == Movement::Elastic) {
        UiRect v = ViewBounds();
        pos.x -= offset.x != 0 ? RubberDelta(offset.x, v.w) : 0;
        pos.y -= offset.y != 0 ? RubberDelta(offset.y, v.h) : 0;
    }
    content->anchoredPosition = pos;
}

void UiScrollView::OnEndDrag(const UiPointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Emit();
}

void UiScrollView::OnDisable() {
    if (dragging_) {
        dragging_ = false;
        onEndDrag.Emit();
    }
    velocity_ = {};
}

bool UiScrollView::UnderPointer() const {
    float kx = Input::ScreenWidth() > 0 ? static_cast<float>(UiCanvas::ScreenWidth()) / Input::ScreenWidth() : 1;
    float ky = Input::ScreenHeight() > 0 ? static_cast<float>(UiCanvas::ScreenHeight()) / Input::ScreenHeight() : 1;
    Vector3 p = Input::PointerPosition();
    // The innermost scroll view above the element under the pointer takes the wheel.
    for (SceneObject* o = UiInput::Raycast({p.x * kx, p.y * ky}); o; o = o->parent()) {
        auto* view = o->GetComponent<UiScrollView>();
        if (view && view->isActiveAndEnabled()) return view == this;
    }
    return false;
}

void UiScrollView::TakeWheel() {
    float wx = Input::WheelX(), wy = Input::WheelY();
    if ((wx == 0 && wy == 0) || dragging_ || !UnderPointer()) return;
    // Wheel up shows what is above (the content moves down); a view that only scrolls sideways
    // takes the wheel's up and down as left and right.
    Vector2 d;
    if (vertical) d.y = -wy * wheelStep;
    if (horizontal) d.x = -wx * wheelStep + (vertical ? 0 : wy * wheelStep);
    // Given as a glide of that length, so the view's inertia and elastic edges apply as to a
    // flick; a glide decaying at decelerationRate covers v / -ln(rate).
    float k = decelerationRate > 0 && decelerationRate < 1 ? -std::log(decelerationRate) : 2.0f;
    if (!inertia) {
        SetContentPosition(content->anchoredPosition + d);
        return;
    }
    // Turning the wheel the other way stops the glide first.
    if (d.x * velocity_.x < 0) velocity_.x = 0;
    if (d.y * velocity_.y < 0) velocity_.y = 0;
    velocity_ += d * k;
}

void UiScrollView::LateUpdate() {
    if (!content) return;
    TakeWheel();
    float dt = Time::unscaledDeltaTime;
    if (!havePrev_) {
        prevContentPos_ = content->anchoredPosition;
        havePrev_ = true;
    }
    if (dragging_) {
        // Follow the finger's recent speed; the glide starts from it.
        if (dt > 0) {
            Vector2 v = (content->anchoredPosition - prevContentPos_) / dt;
            float k = std::fmin(1.0f, dt * 10);
            velocity_ = Vector2::Lerp(velocity_, v, k);
        }
    } else if (dt > 0) {
        Vector2 offset = ClampOffset({});
        Vector2 pos = content->anchoredPosition;
        float* p[2] = {&pos.x, &pos.y};
        float* v[2] = {&velocity_.x, &velocity_.y};
        const float off[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (movement == Movement::Elastic && off[axis] != 0) {
                // Past an edge: spring back to it.
                float target = *p[axis] + off[axis];
                *p[axis] = SmoothDamp(*p[axis], target, *v[axis], elasticity, dt);
                if (std::fabs(*p[axis] - target) < 0.05f) {  // settled: exactly on the edge
                    *p[axis] = target;
                    *v[axis] = 0;
                }
            } else if (inertia && *v[axis] != 0) {
                *v[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
                *p[axis] += *v[axis] * dt;
            } else {
                *v[axis] = 0;
            }
        }
        if (movement == Movement::Clamped) {
            Vector2 clamp = ClampOffset(pos - content->anchoredPosition);
            pos += clamp;
            // Stopped by an edge: the glide ends there.
            if (clamp.x != 0) velocity_.x = 0;
            if (clamp.y != 0) velocity_.y = 0;
        }
        if (pos != content->anchoredPosition) content->anchoredPosition = pos;
    }
    if (content->anchoredPosition != prevContentPos_) {
        prevContentPos_ = content->anchoredPosition;
        onValueChanged.Emit(normalizedPosition());
    }
}

Vector2 UiScrollView::normalizedPosition() const {
    UiRect v = ViewBounds();
    UiRect c = ContentBounds();
    auto axis = [](float vMin, float vSize, float cMin, float cSize) {
        float hidden = cSize - vSize;
        if (hidden <= 0.001f) return vMin > cMin + 0.001f ? 1.0f : 0.0f;
        return (vMin - cMin) / hidden;
    };
    return {axis(v.x, v.w, c.x, c.w), axis(v.y, v.h, c.y, c.h)};
}

void UiScrollView::SetNormalizedPosition(Vector2 p) {
    if (!content) return;
    UiRect v = ViewBounds();
    UiRect c = ContentBounds();
    Vector2 pos = content->anchoredPosition;
    auto axis = [](float value, float vMin, float vSize, float cMin, float cSize) {
        float hidden = cSize - vSize;
        float wantMin = vMin - value * hidden;
        return wantMin - cMin;
    };
    if (horizontal) pos.x += axis(p.x, v.x, v.w, c.x, c.w);
    if (vertical) pos.y += axis(p.y, v.y, v.h, c.y, c.h);
    SetContentPosition(pos);
}

void UiScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
