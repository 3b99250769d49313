#pragma once
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Vector2.h"

class SceneObject;

// One element met by a canvas walk: its placement and what it inherits from its ancestors.
struct UiNode {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    RectTransform::Frame frame;      // placement (hit tests, layout)
    RectTransform::Frame drawFrame;  // placement as drawn (pressed buttons squeeze)
    float alpha = 1;              // product of the canvas groups above (and on) the element
    bool interactable = true;     // no canvas group above turned interaction off
    bool blocksRaycasts = true;   // no canvas group above lets the pointer through
    bool clipped = false;         // a mask above clips the element to clip
    UiRect clip;                  // canvas units
};

// The root of a UI tree (a canvas placed below another object still spans the whole screen and
// is drawn on its own, in its sorting order): 720 x 1280 reference units (portrait) scaled to the screen so the whole
// reference area fits; the spare side becomes extra canvas units. Canvas units are y up with the
// origin at the centre of the screen. Pixels per unit (scaleFactor) is what text is rasterised at,
// so text stays sharp on dense screens.
class UiCanvas : public Component {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    // Drawn in ascending order; equal orders in creation order. Higher takes the pointer first.
    int sortingOrder = 0;

    // Size of the drawing surface in physical pixels (set by the window; tests set it directly).
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    // Pixels per canvas unit.
    float scaleFactor() const;
    // Canvas size in canvas units.
    Vector2 size() const;
    RectTransform::Frame RootFrame() const;

    // Pixel position (y down, origin top-left) to canvas units and back.
    Vector2 ScreenToCanvas(Vector2 pixel) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Every active element of this canvas in drawing order (parents before children, siblings
    // in order). visit(const UiNode&) returns false to skip the element's children.
    template <typename Visit>
    void Walk(Visit&& visit) const;

    // Enabled canvases in drawing order (the list is reused: valid until the next call).
    static const std::vector<UiCanvas*>& All();

    // The node of the canvas root.
    UiNode RootNode() const;
    // The child's node below a parent node.
    static UiNode ChildNode(const UiNode& parent, SceneObject* child);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~UiCanvas() override;

private:
    template <typename Visit>
    static void WalkBelow(const UiNode& node, Visit& visit);
    std::uint64_t order_ = 0;
};

#include "platform/scene/SceneObject.h"

template <typename Visit>
void UiCanvas::Walk(Visit&& visit) const {
    if (!gameObject()->activeInHierarchy()) return;
    UiNode root = RootNode();
    if (!visit(static_cast<const UiNode&>(root))) return;
    WalkBelow(root, visit);
}

template <typename Visit>
void UiCanvas::WalkBelow(const UiNode& node, Visit& visit) {
    SceneObject* obj = node.object;
    for (std::size_t i = 0; i < obj->childCount(); ++i) {
        SceneObject* c = obj->child(i);
        // A canvas below another is drawn (and hit) as its own, in its sorting order.
        if (!c->activeSelf() || c->GetComponent<UiCanvas>()) continue;
        UiNode child = ChildNode(node, c);
        if (visit(static_cast<const UiNode&>(child))) WalkBelow(child, visit);
    }
}
