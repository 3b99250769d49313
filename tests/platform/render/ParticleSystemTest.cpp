/*
 * Steps a particle system through engine frames, 60 to the second, and checks how many particles
 * are alive at chosen moments. Make puts a system on a new scene object; a test sets further
 * fields before running frames, and the count then follows from emission, the cap and deaths by
 * age. The curve test runs no frames and evaluates a particle filled in by hand.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineTestBase.h"

namespace {
class ParticleSystemTest : public EngineTestBase {
protected:
    ParticleSystem* Make(float rate, float lifetime = 10, int max = 1000) {
        SceneObject* o = SceneObject::Create("Fx");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.startLifetime = lifetime;
        ps->main.maxParticles = max;
        ps->emission.rateOverTime = rate;
        return ps;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, EmitsAtItsRateOverTimeUpToTheMaximum) {
    struct Case {
        float rate;
        int max;
        float seconds;
        int want;
    } cases[] = {{30, 1000, 1, 30}, {50, 1000, 1, 50}, {30, 1000, 0.5f, 15}, {100, 40, 1, 40}, {0, 1000, 1, 0}};
    for (const Case& c : cases) {
        SceneManager::Reset();
        ParticleSystem* ps = Make(c.rate, 10, c.max);
        // Adding 0.5 rounds to the nearest frame: 0.5 s gives 30.5, cut to 30 frames, in which a
        // rate of 30 emits 15.
        Engine::RunFrames(static_cast<int>(c.seconds * 60 + 0.5f));
        EXPECT_NEAR(ps->particleCount(), c.want, 1) << c.rate << "/s for " << c.seconds << " s, max " << c.max;
    }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make(0, 0.6f);
    ps->main.duration = 1;
    ps->emission.bursts = {{0, 12}, {0.25f, 5}};
    Engine::RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Engine::RunFrames(15);  // 0.27 s
    EXPECT_EQ(ps->particleCount(), 17);
    // The five born at 0.25 s live until 0.85 s, so they alone are left.
    Engine::RunFrames(30);  // 0.77 s: the first burst has died
    EXPECT_EQ(ps->particleCount(), 5);
    Engine::RunFrames(30);  // 1.27 s: the next cycle's bursts
    EXPECT_EQ(ps->particleCount(), 17);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndPlayingEndsWithTheLastParticle) {
    ParticleSystem* ps = Make(20, 0.5f);
    Engine::RunFrames(30);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    int before = ps->particleCount();
    Engine::RunFrames(1);
    EXPECT_LE(ps->particleCount(), before);
    // With the frame above, 0.53 s pass after Stop, longer than the 0.5 s lifetime, so even the
    // youngest particle has died.
    Engine::RunFrames(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Engine::RunFrames(6);
    EXPECT_GT(ps->particleCount(), 0);
    // Passing true drops the living particles at once, without a frame in between.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [this] {
        SceneManager::Reset();
        Random::Seed(42);
        ParticleSystem* ps = Make(30);
        ps->shape.radius = 2;
        Engine::RunFrames(20);
        std::vector<float> xs;
        for (auto& p : ps->particles()) xs.push_back(p.position.x);
        return xs;
    };
    auto a = run(), b = run();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // All inside the emission sphere grown by what the particles moved since.
    for (float x : a) EXPECT_LE(std::abs(x), 2 + 1.0f);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLifetimeCurves) {
    ParticleSystem* ps = Make(0, 1);
    ps->main.startSize = 2;
    ps->main.startColor = {1, 0.5f, 1, 1};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient({{{1, 1, 1}, 0}, {{0, 1, 0}, 1}}, {{1, 0}, {0, 1}});
    ParticleSystem::Particle p;
    p.lifetime = 1;
    p.size = 2;
    p.color = ps->main.startColor;
    p.age = 0.25f;
    // At a quarter of its life the falling line is at 0.75, and 0.75 * 2 = 1.5.
    EXPECT_NEAR(ps->SizeOf(p), 1.5f, 1e-5);
    Color c = ps->ColorOf(p);
    // The gradient multiplies the start colour: red 1 * 0.75, green 0.5 * 1, alpha 1 * 0.75.
    EXPECT_NEAR(c.r, 0.75f, 1e-5);
    EXPECT_NEAR(c.g, 0.5f, 1e-5);
    EXPECT_NEAR(c.a, 0.75f, 1e-5);
}

TEST_F(ParticleSystemTest, PausedGameTimeFreezesTheParticles) {
    ParticleSystem* ps = Make(30, 0.2f);
    Engine::RunFrames(10);
    int n = ps->particleCount();
    ASSERT_GT(n, 0);
    Time::timeScale = 0;
    // Were only emission frozen, a second would outlast the 0.2 s lifetime and leave none.
    Engine::RunFrames(60);
    EXPECT_EQ(ps->particleCount(), n);
}
