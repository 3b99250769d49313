/*
 * Runs tweens over simulated 60 fps frames and checks the values they write to an image, its
 * rectangle, a canvas group and a callback. The fixture makes one image and keeps its rectangle
 * beside it, so tweens on either belong to the same object, which matters for cancelling. Tweens
 * live in a static list, and several tests use its count to see that nothing is left running.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "support/UiTestBase.h"

namespace {

class TweenTest : public UiTestBase {
protected:
    void SetUp() override {
        // The base set-up comes first because the image is created under its root.
        UiTestBase::SetUp();
        img = UiFactory::Image(root, "Img", {1, 1, 1, 1});
        rt = UiFactory::Rt(img);
    }
    // Frames until `seconds` of game time passed (60 fps).
    void Run(double seconds) { Engine::RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    UiImage* img = nullptr;
    RectTransform* rt = nullptr;
};

TEST_F(TweenTest, EveryKindEndsExactlyOnItsValue) {
    auto* group = img->gameObject()->AddComponent<UiCanvasGroup>();
    rt->anchoredPosition = {0, 0};
    Tween::Move(rt, {100, -50}, 0.5f).SetEase(EaseType::SmoothStep);
    Tween::Scale(rt, {2, 3}, 0.3f).SetEase(EaseType::EaseOutExpo);
    Tween::Alpha(img, 0.25f, 0.4f).SetEase(EaseType::EaseInExpo);
    Tween::Alpha(group, 0, 0.2f);
    float value = -1;
    Tween::Value(img, 10, 20, 0.1f, [&](float v) { value = v; });
    // This outlasts the longest tween, 0.5 s. The checks below use exact equality, so the last
    // step has to land on the target with no rounding left over.
    Run(0.6);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{100, -50}));
    EXPECT_EQ(rt->localScale(), (Vector2{2, 3}));
    EXPECT_EQ(img->color.a, 0.25f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(value, 20.0f);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, ProgressFollowsTheEaseAndStartsFromTheCurrentValue) {
    rt->anchoredPosition = {0, 100};
    Tween::MoveLocalY(rt, 0, 1.0f).SetEase(EaseType::EaseOutExpo);
    Run(0.1);  // 10% of the time: easeOutExpo is at 50%
    EXPECT_NEAR(rt->localY(), 50, 0.5);
    Run(0.4);
    // Half of the time has passed and the curve is at 0.96875, so 3.125 of the 100 units remain.
    EXPECT_NEAR(rt->localY(), 100 * (1 - 0.96875), 0.5);
    // Linear with a delay: nothing moves before the delay, then it starts from where it is.
    rt->anchoredPosition = {0, 0};
    // The first tween is only halfway and would go on writing y during the next part.
    Tween::Cancel(rt);
    Tween::Move(rt, {60, 0}, 0.5f).SetDelay(0.5f);
    Run(0.25);
    EXPECT_EQ(rt->anchoredPosition.x, 0);
    Run(0.5);  // 0.25 s into the move
    // 0.75 s have passed since the start, less the 0.5 s delay: half of the move, so 30 of 60.
    EXPECT_NEAR(rt->anchoredPosition.x, 30, 0.5);
}

TEST_F(TweenTest, GameTimeStopsWhilePausedRealTimeDoesNot) {
    auto* other = UiFactory::Image(root, "Other", {1, 1, 1, 1});
    Tween::Alpha(img, 0, 0.3f);
    Tween::Alpha(other, 0, 0.3f).SetRealTime();
    // Frames still run at scale 0, but game time does not advance in them.
    Time::timeScale = 0;
    Run(0.5);
    EXPECT_EQ(img->color.a, 1.0f);
    EXPECT_EQ(other->color.a, 0.0f);
    Time::timeScale = 1;
    // The paused tween made no progress, so it still needs its full 0.3 s.
    Run(0.35);
    EXPECT_EQ(img->color.a, 0.0f);
}

TEST_F(TweenTest, CancelByTargetAndEndWithTheTarget) {
    bool done = false;
    Tween::Alpha(img, 0, 0.3f).OnComplete([&] { done = true; });
    Tween::Move(rt, {50, 50}, 0.3f);
    auto* other = UiFactory::Image(root, "Other", {1, 1, 1, 1});
    Tween::Alpha(other, 0, 0.3f);
    Tween::Cancel(img->gameObject());  // both tweens of the object, not the other one
    EXPECT_FALSE(Tween::IsTweening(img));
    EXPECT_FALSE(Tween::IsTweening(rt));
    EXPECT_TRUE(Tween::IsTweening(other));
    Run(0.4);
    // Cancelling leaves the value where it is and does not call the completion handler.
    EXPECT_FALSE(done);
    EXPECT_EQ(img->color.a, 1.0f);
    EXPECT_EQ(other->color.a, 0.0f);

    // A tween whose object goes away ends without touching it.
    auto* gone = UiFactory::Image(root, "Gone", {1, 1, 1, 1});
    // The run below goes past the delay, so a tween that survived its object would reach this
    // callback and fail the test.
    Tween::Value(gone, 0, 1, 1, [](float) { FAIL() << "stepped after its owner was destroyed"; }).SetDelay(0.1f);
    SceneObject::Destroy(gone->gameObject());
    Run(0.3);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    // The new tween is added on the same target from inside the completion call of the old one. At
    // 0.15 s it is about halfway, and by 0.25 s both have ended.
    Tween::Alpha(img, 0, 0.1f).OnComplete([this] { Tween::Alpha(img, 1, 0.1f); });
    Run(0.15);
    EXPECT_GT(img->color.a, 0.0f);
    EXPECT_LT(img->color.a, 1.0f);
    Run(0.1);
    EXPECT_EQ(img->color.a, 1.0f);
}

}  // namespace
