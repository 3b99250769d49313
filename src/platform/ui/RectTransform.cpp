/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into rectangles and positions measured from
 * the parent's pivot. Nothing is cached here: a query climbs the parents to a canvas or to a node
 * without a parent rectangle, so its cost grows with depth. The setters solve the same formulas
 * backwards and store the result in the fields, so what they set holds for the parent's size at
 * that moment.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiCanvas.h"

namespace {
// The parent's own rectangle relative to its pivot; a canvas root spans the screen.
UiRect ParentLocalRect(const RectTransform& rt) {
    if (RectTransform* p = rt.parentRect()) return p->rect();
    return {};
}

struct Anchors {
    Vector2 min, max;
};
Anchors AnchorPoints(const RectTransform& rt, const UiRect& parent) {
    return {{parent.x + parent.w * rt.anchorMin.x, parent.y + parent.h * rt.anchorMin.y},
            {parent.x + parent.w * rt.anchorMax.x, parent.y + parent.h * rt.anchorMax.y}};
}

// The size is the anchor span plus sizeDelta: a parent 200 wide, anchors 0 to 1 and sizeDelta -20
// give 180, and pivot 0.5 puts the left edge at -90.
UiRect OwnRect(const RectTransform& rt, const UiRect& parent) {
    Anchors a = AnchorPoints(rt, parent);
    Vector2 s = (a.max - a.min) + rt.sizeDelta;
    return {-s.x * rt.pivot.x, -s.y * rt.pivot.y, s.x, s.y};
}

// Where the pivot lies: the point at the pivot's fraction of the anchor span, then
// anchoredPosition, with the transform's own offset added on top.
Vector2 LocalPos(const RectTransform& rt, const UiRect& parent) {
    Anchors a = AnchorPoints(rt, parent);
    Vector2 ref{a.min.x + (a.max.x - a.min.x) * rt.pivot.x, a.min.y + (a.max.y - a.min.y) * rt.pivot.y};
    const Vector3& offset = rt.transform().localPosition;
    return ref + rt.anchoredPosition + Vector2{offset.x, offset.y};
}
}  // namespace

void RectTransform::SetPoint(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
}

// Margins 10 left and 30 right give sizeDelta.x -40 and anchoredPosition.x -10: in a parent
// spanning -100 to 100, that is -90 to 70.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::rect() const {
    if (auto* c = gameObject()->GetComponent<UiCanvas>()) {
        Vector2 s = c->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    return OwnRect(*this, ParentLocalRect(*this));
}

Vector2 RectTransform::size() const {
    UiRect r = rect();
    return {r.w, r.h};
}

void RectTransform::SetSize(Vector2 s) {
    UiRect parent = ParentLocalRect(*this);
    Anchors a = AnchorPoints(*this, parent);
    sizeDelta = s - (a.max - a.min);
}

Vector2 RectTransform::localPosition() const { return LocalPos(*this, ParentLocalRect(*this)); }

// Moves by the difference, so the anchors and the transform's offset stay as they are.
void RectTransform::SetLocalPosition(Vector2 p) { anchoredPosition += p - localPosition(); }

void RectTransform::SetLocalY(float y) { anchoredPosition.y += y - localPosition().y; }

Vector2 RectTransform::localScale() const {
    const Vector3& s = transform().localScale;
    return {s.x, s.y};
}

void RectTransform::SetLocalScale(Vector2 s) {
    transform().localScale.x = s.x;
    transform().localScale.y = s.y;
}

RectTransform::Frame RectTransform::ChildFrame(const Frame& parent, bool withVisualScale) const {
    Frame f;
    UiRect parentRect = parent.rect;
    Vector2 lp = LocalPos(*this, parentRect);
    // The position takes only the parent's scale; this node's own scale applies to its contents,
    // and rect stays unscaled.
    f.origin = parent.origin + Vector2::Scale(lp, parent.scale);
    f.scale = Vector2::Scale(parent.scale, localScale() * (withVisualScale ? visualScale : 1.0f));
    f.rect = OwnRect(*this, parentRect);
    return f;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    if (auto* c = gameObject()->GetComponent<UiCanvas>()) return c->RootFrame();
    RectTransform* p = parentRect();
    if (!p) {
        Frame root;  // outside any canvas: an empty parent at the origin
        return ChildFrame(root);
    }
    return ChildFrame(p->ComputeFrame());
}

void RectTransform::OnDestroy() { Tween::Cancel(this); }
