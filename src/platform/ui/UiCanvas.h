#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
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

// The root of a UI tree: 720 x 1280 reference units (portrait) scaled to the screen so the whole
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
    // in order). visit returns false to skip the element's children.
    void Walk(const std::function<bool(const UiNode&)>& visit) const;

    // Enabled canvases in drawing order.
    static std::vector<UiCanvas*> All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~UiCanvas() override;

private:
    std::uint64_t order_ = 0;
};
