#pragma once
#include "platform/scene/Component.h"
#include "platform/core/Signal.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/Vector2.h"

class RectTransform;

// Drags its content inside a viewport and glides on after release. At the content's edges it
// stretches like rubber and springs back (Elastic), or stops hard (Clamped).
// The content's anchoredPosition is the scroll offset; content must be a child of the viewport
// (which clips it: give the viewport a UiRectMask). Moves on real time, so it glides during a pause.
class UiScrollView : public Component, public UiPointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // defaults to this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    enum class Movement { Elastic, Clamped };
    Movement movement = Movement::Elastic;
    // Seconds the spring-back roughly takes (Elastic).
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Canvas units one wheel notch scrolls (a carousel sets its card spacing).
    float wheelStep = 120;
    // Raised after the content moved, with normalizedPosition.
    Signal<Vector2> onValueChanged;
    // Raised when a drag of the content begins and ends (carousels snap on the end).
    Signal<> onBeginDrag;
    Signal<> onEndDrag;

    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {}; }

    // 0 at the left / bottom end of the content, 1 at the right / top end.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    bool TakesDrag() const override { return true; }
    void OnInitializeDrag(const UiPointerEvent&) override { StopMovement(); }
    void OnBeginDrag(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnEndDrag(const UiPointerEvent& e) override;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    UiRect ViewBounds() const;
    UiRect ContentBounds() const;
    // Shift that brings the content back inside its limits after moving it by delta.
    Vector2 ClampOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    float ViewportScale(bool yAxis) const;
    bool UnderPointer() const;
    void TakeWheel();

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    Vector2 prevContentPos_;
    bool havePrev_ = false;
};
