#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/Vector2.h"

// Where a UI element sits inside its parent's rectangle, in canvas units (y up):
//   anchor points  = parent rect corners interpolated by anchorMin / anchorMax,
//   size           = (anchorMax point - anchorMin point) + sizeDelta,
//   pivot position = anchor points interpolated by pivot + anchoredPosition.
// The local position is the pivot's position relative to the parent's pivot; the object's
// Transform::localScale scales the element (and its children) around the pivot.
// UI objects are placed through this component. Transform::localPosition (x, y) is added on top
// as an offset, 0 unless something moves it: that is how animators' position tracks move UI.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Placement of an element in its parent, computed top-down by the canvas walks.
    struct Frame {
        Vector2 origin;        // canvas position of the pivot
        Vector2 scale{1, 1};   // canvas units per local unit
        UiRect rect;           // own rectangle relative to the pivot, local units
        // The rectangle in canvas units.
        UiRect CanvasRect() const {
            return {origin.x + rect.x * scale.x, origin.y + rect.y * scale.y, rect.w * scale.x, rect.h * scale.y};
        }
        Vector2 ToLocal(const Vector2& canvasPoint) const {
            return {scale.x != 0 ? (canvasPoint.x - origin.x) / scale.x : 0,
                    scale.y != 0 ? (canvasPoint.y - origin.y) / scale.y : 0};
        }
    };

    // Fixed-size element anchored at one point of the parent.
    void SetPoint(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});
    // Stretched over the parent, inset by left, bottom, right, top.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Own rectangle relative to the pivot (needs the parent's size).
    UiRect rect() const;
    Vector2 size() const;
    // Sets sizeDelta so the rectangle has this size along the axis.
    void SetSize(Vector2 s);

    Vector2 localPosition() const;
    void SetLocalPosition(Vector2 p);
    float localY() const { return localPosition().y; }
    void SetLocalY(float y);

    Vector2 localScale() const;
    void SetLocalScale(Vector2 s);

    // Multiplies the scale for drawing only (a pressed button's squeeze): it never fights a scale
    // tween and never moves the edge out from under the finger.
    float visualScale = 1;

    // Placement in canvas units, walking up to the canvas.
    Frame ComputeFrame() const;
    UiRect CanvasRect() const { return ComputeFrame().CanvasRect(); }
    // The child's placement given this parent frame.
    Frame ChildFrame(const Frame& parent, bool withVisualScale = false) const;

    // The RectTransform of the parent object, if any.
    RectTransform* parentRect() const;

    void OnDestroy() override;
};
