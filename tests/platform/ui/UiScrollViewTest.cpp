#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScrollView.h"
#include "support/UiTestBase.h"

namespace {

class UiScrollViewTest : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        sv = UiFactory::ScrollView(root, "List");
        UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 0}, {600, 800});
        sv->content->sizeDelta = {0, 2000};  // 1200 units to scroll
        sv->onValueChanged.Connect([this](Vector2 p) {
            ++changes;
            last = p;
        });
    }
    UiScrollView* sv = nullptr;
    int changes = 0;
    Vector2 last{-1, -1};
};

TEST_F(UiScrollViewTest, GlidesAfterAFlickThenStops) {
    EXPECT_NEAR(sv->verticalNormalizedPosition(), 1, 1e-4);  // at the top
    Drag({0, -200}, {0, 100}, 5);                         // a quick flick up
    float afterRelease = sv->content->anchoredPosition.y;
    EXPECT_GT(afterRelease, 300);  // followed the finger all the way, and the glide began
    EXPECT_LT(afterRelease, 400);
    EXPECT_GT(sv->velocity().y, 0);
    Engine::RunFrames(10);
    float glided = sv->content->anchoredPosition.y;
    EXPECT_GT(glided, afterRelease);
    EXPECT_GT(changes, 0);
    EXPECT_LT(last.y, 1);
    Engine::RunFrames(600);
    EXPECT_EQ(sv->velocity().y, 0);
    EXPECT_LE(sv->content->anchoredPosition.y, 1200.01f);  // never past the end
}

TEST_F(UiScrollViewTest, EdgesStretchAndSpringBackOrStopHard) {
    for (auto movement : {UiScrollView::Movement::Elastic, UiScrollView::Movement::Clamped}) {
        sv->movement = movement;
        sv->content->anchoredPosition = {0, 0};
        bool elastic = movement == UiScrollView::Movement::Elastic;
        // Pulling down at the top: there is nothing above to show.
        Down({0, 300});
        Hold({0, 100});
        Hold({0, -100});
        float pulled = sv->content->anchoredPosition.y;
        if (elastic) {
            EXPECT_LT(pulled, -50);    // follows the finger...
            EXPECT_GT(pulled, -400);   // ...less and less
        } else {
            EXPECT_EQ(pulled, 0);
        }
        Up({0, -100});
        Engine::RunFrames(60);
        EXPECT_NEAR(sv->content->anchoredPosition.y, 0, 1e-3) << elastic;
        // A flick toward the end glides to it and rests exactly there.
        sv->SetVerticalNormalizedPosition(0.05f);
        Drag({0, -300}, {0, 300}, 3);
        Engine::RunFrames(300);
        EXPECT_NEAR(sv->content->anchoredPosition.y, 1200, 1e-3) << elastic;
        EXPECT_EQ(sv->velocity().y, 0);
    }
}

TEST_F(UiScrollViewTest, StopMovementAndNormalizedPosition) {
    Drag({0, -300}, {0, 300}, 3);
    Engine::RunFrames(2);
    sv->StopMovement();
    float y = sv->content->anchoredPosition.y;
    Engine::RunFrames(30);
    EXPECT_EQ(sv->content->anchoredPosition.y, y);

    sv->SetVerticalNormalizedPosition(0);  // the bottom end
    EXPECT_NEAR(sv->content->anchoredPosition.y, 1200, 1e-2);
    sv->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(sv->content->anchoredPosition.y, 600, 1e-2);
    Engine::RunFrame();
    EXPECT_NEAR(last.y, 0.5f, 1e-4);
}

TEST_F(UiScrollViewTest, OneQuickMoveStillScrolls) {
    sv->inertia = false;
    Down({0, -200});
    Hold({0, 0});  // the drag begins and moves in the same frame
    EXPECT_NEAR(sv->content->anchoredPosition.y, 200, 1e-3);
    Up({0, 100});  // the release frame's move counts too
    EXPECT_NEAR(sv->content->anchoredPosition.y, 300, 1e-3);
}

TEST_F(UiScrollViewTest, DragBeginAndEndAreAnnounced) {
    int begins = 0, ends = 0;
    sv->onBeginDrag.Connect([&] { ++begins; });
    sv->onEndDrag.Connect([&] {
        ++ends;
        EXPECT_FALSE(sv->dragging());
    });
    Tap({0, 0});  // a tap is no drag
    EXPECT_EQ(begins, 0);
    Drag({0, -100}, {0, 100});
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    Down({0, -100});
    Hold({0, 0});
    sv->SetEnabled(false);  // switched off mid-drag: the drag ends, later moves do nothing
    EXPECT_EQ(ends, 2);
    float y = sv->content->anchoredPosition.y;
    Hold({0, 200});
    Up({0, 200});
    EXPECT_EQ(sv->content->anchoredPosition.y, y);
    EXPECT_EQ(ends, 2);
}

TEST_F(UiScrollViewTest, PressWhileGlidingStopsIt) {
    Drag({0, -200}, {0, 100}, 5);
    Engine::RunFrames(3);
    ASSERT_GT(sv->velocity().y, 0);
    Down({0, 0});
    EXPECT_EQ(sv->velocity().y, 0);
    Up({0, 0});
}

TEST_F(UiScrollViewTest, ContentShorterThanTheViewStaysPut) {
    sv->content->sizeDelta = {0, 300};
    Drag({0, -200}, {0, 200}, 4);
    Engine::RunFrames(60);
    EXPECT_NEAR(sv->content->anchoredPosition.y, 0, 1e-3);
}

}  // namespace
