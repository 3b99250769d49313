/*
 * Runs stored window placements through WindowPlacement::Fit against a list of displays and
 * compares the result field by field. The table's rows cover placements that are kept, matched by
 * name or index, shrunk, or centred. Failures print the row's text, since all rows share the same
 * checks.
 */
#include <gtest/gtest.h>

#include "platform/render/WindowPlacement.h"

namespace {
using P = WindowPlacement::Placement;
using D = WindowPlacement::Display;

struct Case {
    const char* what;
    P stored;
    std::vector<D> displays;
    P want;
};

// Right starts where Left ends, at x 1920, so a window at x 2000 lies on Right.
const std::vector<D> kTwo = {{"Left", {0, 0, 1920, 1050}}, {"Right", {1920, 0, 1280, 1000}}};

TEST(WindowPlacement, FitsTheStoredPlacementToTheDisplaysThereAreNow) {
    // Centring on Left gives x (1920 - 540) / 2 = 690 and y (1050 - 960) / 2 = 45. The sideways
    // case starts at x 1900, leaving 20 of its 540 pixels on the display, which is too few to
    // keep.
    const Case cases[] = {
        {"same display, on screen: kept", {{2100, 30, 540, 960}, false, 1, "Right"}, kTwo,
         {{2100, 30, 540, 960}, false, 1, "Right"}},
        {"found by name after the displays were reordered", {{2000, 20, 540, 960}, true, 0, "Right"}, kTwo,
         {{2000, 20, 540, 960}, true, 1, "Right"}},
        {"its display is gone: centred on the first", {{2000, 20, 540, 960}, false, 1, "Gone"},
         {{"Left", {0, 0, 1920, 1050}}}, {{690, 45, 540, 960}, false, 0, "Left"}},
        {"taller than the display: shrunk to it", {{0, 0, 1080, 1920}, false, 0, "Left"}, kTwo,
         {{0, 0, 1080, 1050}, false, 0, "Left"}},
        {"title bar above the display: brought back", {{100, -400, 540, 960}, false, 0, "Left"}, kTwo,
         {{690, 45, 540, 960}, false, 0, "Left"}},
        {"almost all off to the side: brought back", {{1900, 10, 540, 960}, false, 0, "Left"},
         {{"Left", {0, 0, 1920, 1050}}}, {{690, 45, 540, 960}, false, 0, "Left"}},
        {"no name stored: by index", {{2000, 10, 540, 960}, false, 1, ""}, kTwo,
         {{2000, 10, 540, 960}, false, 1, "Right"}},
    };
    for (const Case& c : cases) {
        P got = WindowPlacement::Fit(c.stored, c.displays);
        EXPECT_EQ(got.window.x, c.want.window.x) << c.what;
        EXPECT_EQ(got.window.y, c.want.window.y) << c.what;
        EXPECT_EQ(got.window.w, c.want.window.w) << c.what;
        EXPECT_EQ(got.window.h, c.want.window.h) << c.what;
        EXPECT_EQ(got.fullscreen, c.want.fullscreen) << c.what;
        EXPECT_EQ(got.display, c.want.display) << c.what;
        EXPECT_EQ(got.displayName, c.want.displayName) << c.what;
    }
}
}  // namespace
