/*
 * Checks that an Animator plays named clips on a scene object, stepped by hand or by the engine's
 * frames. Curve values at the play time go to the object's transform, to child renderers' alpha
 * and to alpha sinks. A state has to be added before it is played by name.
 */
#include "platform/render/Animator.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Time.h"
#include "support/EngineTestBase.h"

namespace {
AnimationClip FadeInOut() {
    AnimationClip clip;
    clip.length = 1;
    clip.Add(AnimationClip::Property::Alpha, AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}));
    // A factor on the scale held when Play is called, not an absolute scale: from 2, half time
    // gives 2 * 1.5 = 3 and the end 2 * 2 = 4.
    clip.Add(AnimationClip::Property::Scale, AnimationCurve::Linear(0, 1, 1, 2));
    return clip;
}
class AnimatorTest : public EngineTestBase {};
}  // namespace

TEST_F(AnimatorTest, NamedStateAnimatesAlphaOfChildRenderersAndScaleFromWhereItWas) {
    SceneObject* label = SceneObject::Create("Perfect");
    label->transform().localScale = {2, 2, 2};
    SceneObject* child = SceneObject::Create("Glyphs", label);
    auto* sr = child->AddComponent<SpriteRenderer>();
    auto* anim = label->AddComponent<Animator>();
    anim->AddState("FadeInOut", FadeInOut());
    // Outside the alpha range, so a sink that is never called fails the check.
    float sunk = -1;
    anim->AddAlphaSink([&](float a) { sunk = a; });
    anim->Play("FadeInOut");
    EXPECT_EQ(anim->currentState(), "FadeInOut");
    EXPECT_FLOAT_EQ(sr->alpha, 0);
    anim->Step(0.5f);
    EXPECT_NEAR(sr->alpha, 1, 1e-5);
    EXPECT_NEAR(sunk, 1, 1e-5);
    EXPECT_NEAR(label->transform().localScale.x, 3, 1e-5);
    anim->Step(0.75f);  // past the end: holds the last frame
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(sr->alpha, 0, 1e-5);
    EXPECT_NEAR(label->transform().localScale.x, 4, 1e-5);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    // Replaying while stopped starts from the scale it now has.
    anim->Play("FadeInOut", 0.5f);
    // The new base is 4, so 4 * 1.5 = 6, applied by Play itself without a Step.
    EXPECT_NEAR(label->transform().localScale.x, 6, 1e-5);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndRunsOnGameTime) {
    SceneObject* o = SceneObject::Create("Bob");
    auto* anim = o->AddComponent<Animator>();
    AnimationClip clip;
    clip.length = 1;
    clip.loop = true;
    clip.Add(AnimationClip::Property::PositionY, AnimationCurve::Linear(0, 0, 1, 1));
    anim->AddState("Walk", clip);
    anim->defaultState = "Walk";
    Engine::RunFrames(1);  // enabled: the default state plays
    EXPECT_TRUE(anim->isPlaying());
    Engine::RunFrames(89);  // 1.5 s
    // 1.5 s wraps to 0.5 in the one-second clip; the tolerance allows about one frame (1/60 s).
    EXPECT_NEAR(o->transform().localPosition.y, 0.5f, 0.02f);
    Time::timeScale = 0;
    // At normal speed these frames would add half a second and carry y away from 0.5.
    Engine::RunFrames(30);
    EXPECT_NEAR(o->transform().localPosition.y, 0.5f, 0.02f);
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndNothingPlays) {
    SceneObject* o = SceneObject::Create("Deer");
    auto* anim = o->AddComponent<Animator>();
    Log::StartCapture();
    anim->Play("Eat");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NE(Log::Captured().find("Animator.Play ex:no state Eat"), std::string::npos);
}
