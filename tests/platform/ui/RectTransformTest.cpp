/*
 * Checks the layout arithmetic from screen pixels to canvas units and from anchors to rectangles.
 * The canvas turns a screen size into a scale and a size in units, and each element then derives
 * its rectangle from its parent's rectangle, its anchors, pivot, offset and size delta.
 * Coordinates are centred on the canvas with y up, so the y of a rectangle is its bottom edge.
 */
#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "support/UiTestBase.h"

namespace {

class RectTransformTest : public UiTestBase {};

void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.w, w, 1e-3);
    EXPECT_NEAR(r.h, h, 1e-3);
}

TEST_F(RectTransformTest, CanvasFitsTheReferenceAreaOnEveryScreen) {
    struct Case {
        int w, h;
        float scale, unitsW, unitsH;
    } cases[] = {
        {540, 960, 0.75f, 720, 1280},    // same shape as the reference
        {1080, 1920, 1.5f, 720, 1280},   // dense screen: more pixels per unit, same layout
        {1080, 2340, 1.5f, 720, 1560},   // taller phone: extra height
        {1280, 720, 0.5625f, 2275.56f, 1280},  // landscape window: extra width
    };
    // The scale is the smaller of w / 720 and h / 1280, so the reference area always fits and the
    // other axis gets the spare units. For 1080 x 2340 that is min(1.5, 1.83) = 1.5, and 2340 /
    // 1.5 = 1560 units of height.
    for (const auto& c : cases) {
        UiCanvas::SetScreenSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->size().x, c.unitsW, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->size().y, c.unitsH, 0.01) << c.w << "x" << c.h;
        // Screen corners are canvas corners, y up.
        Vector2 tl = canvas->ScreenToCanvas({0, 0});
        EXPECT_NEAR(tl.x, -c.unitsW / 2, 0.01);
        EXPECT_NEAR(tl.y, c.unitsH / 2, 0.01);
        Vector2 back = canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        UiRect expected;  // canvas units, canvas 720 x 1280 centred on 0
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50, 200, 100}},
        {"top centre, pivot top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {300, 80}, {-150, 540, 300, 80}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 60}, {-350, -630, 50, 60}},
        {"stretched full width", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {-360, 540, 720, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-50, -100}, {-330, -590, 670, 1180}},
    };
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot lands at
    // the anchor point plus the position. For the insets case the width is 720 - 50 = 670 and the
    // left edge is 5 - 335 = -330.
    for (const auto& c : cases) {
        auto* rt = UiFactory::Element(root, "e");
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.sizeDelta;
        SCOPED_TRACE(c.what);
        ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    }
}

TEST_F(RectTransformTest, ChildrenFollowParentPositionAndScale) {
    auto* panel = UiFactory::Element(root, "Panel");
    panel->SetPoint({0.5f, 0.5f}, {100, 200}, {400, 300});
    auto* child = UiFactory::Element(panel->gameObject(), "Child");
    child->SetPoint({1, 1}, {-10, -10}, {50, 20}, {1, 1});  // top-right corner, inset 10
    // The panel's top-right corner is (300, 350), so the child's own top-right corner is (290,
    // 340) and its bottom left is (240, 320).
    ExpectRect(child->CanvasRect(), 240, 320, 50, 20);

    panel->SetLocalScale({2, 2});  // around the panel's pivot (100, 200)
    // Distances from (100, 200) double: x is 100 + 2 * 140 = 380 and y is 200 + 2 * 120 = 440.
    ExpectRect(child->CanvasRect(), 380, 440, 100, 40);
    // Local position is relative to the parent's pivot, in the parent's units.
    EXPECT_NEAR(child->localPosition().x, 190, 1e-3);
    EXPECT_NEAR(child->localPosition().y, 140, 1e-3);
    child->SetLocalY(0);
    // The child's anchor lies 150 above the panel's pivot, so local y 0 needs an anchored y of
    // -150.
    EXPECT_NEAR(child->anchoredPosition.y, -150, 1e-3);

    // An animator's position track moves the element through the transform's offset.
    child->transform().localPosition = {5, -5, 0};
    EXPECT_NEAR(child->localPosition().x, 195, 1e-3);
    EXPECT_NEAR(child->localPosition().y, -5, 1e-3);
    child->SetLocalY(10);  // kept on top of the offset
    EXPECT_NEAR(child->localPosition().y, 10, 1e-3);
    // The setter solves 150 + anchored y - 5 = 10, which gives -135 and leaves the animator's
    // offset alone.
    EXPECT_NEAR(child->anchoredPosition.y, -135, 1e-3);

    auto* stretched = UiFactory::Element(panel->gameObject(), "Fill");
    stretched->Stretch(10, 20, 30, 40);
    // The first and third insets come off the width (400 - 40), the second and fourth off the
    // height (300 - 60). The panel's scale of 2 does not enter the size.
    EXPECT_NEAR(stretched->size().x, 360, 1e-3);
    EXPECT_NEAR(stretched->size().y, 240, 1e-3);
}

}  // namespace
