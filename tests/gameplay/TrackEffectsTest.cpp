/*
 * Checks the visual side of a run in the real play scene, and a few decorative animations on
 * objects of their own. The scene tests open a song in a chosen theme, trigger a change on the
 * Spawner, its look or the ball's Physics2, advance whole frames and compare colours, sizes and
 * particle settings. The animation tests need no song: they add one component to a new object and
 * step the engine. Timing is counted in frames of 1/60 s, so expected values often allow for one
 * frame's step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

#include "gameplay/GameController.h"

#include "gameplay/DeerAnim.h"
#include "gameplay/HandEffect.h"
#include "gameplay/HitShadowAnim.h"
#include "gameplay/ItweenShakeEffect.h"
#include "gameplay/Physics2.h"
#include "gameplay/SantaAnim.h"
#include "gameplay/Spawner.h"
#include "gameplay/TrackLook.h"
#include "platform/loop/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"
#include "progress/CONFIG_STRING.h"
#include "progress/Configuration.h"
#include "scenes/ThemeLook.h"
#include "support/PlaySceneFixture.h"

namespace {
// sp is borrowed from Spawner::instance and belongs to the opened scene. A test that calls
// SceneManager::Reset has to call Open again before it touches sp.
class TrackEffectsTest : public PlaySceneFixture {
protected:
    Spawner* sp = nullptr;
    // The two frames give the spawner time to become ready. The helper returns void because
    // ASSERT_TRUE can only be used in such a function.
    void Open(int theme) {
        OpenSong(120, 1.0f, 60, theme);
        Engine::RunFrames(2);
        sp = Spawner::instance;
        ASSERT_TRUE(sp && sp->ready);
    }
    // Compares red, green and blue only. Alpha is left out, so fading has to be checked
    // separately.
    static bool Near(const Color& a, const Color& b, float eps = 1e-4f) {
        return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
    }
    // Mixes f parts of black into the colour: f = 0.3 keeps 70 % of each channel, and 0 leaves it
    // unchanged.
    static Color Dark(const Color& c, float f) { return Color::Lerp(c, {0, 0, 0, 1}, f); }
    // Advances by whole frames until `seconds` of game time have passed since `from`.
    static void RunTo(double from, double seconds) {
        while (Time::time - from < seconds - 1e-6) Engine::RunFrames(1);
    }
};
}  // namespace

TEST_F(TrackEffectsTest, SectionChangeRecoloursUnhitTilesInOneSecondAndCrossFadesInFour) {
    struct Case {
        int theme;
        // The share of black that tiles in cloneList carry on top of the scheme's colour, which
        // differs between the two themes.
        float decoyDark;
    } cases[] = {{1, 0.3f}, {7, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        Open(c.theme);
        for (int i = 0; i < 2; ++i) {
            SceneObject* d = MakeThemeTile(c.theme);
            d->SetActive(false);
            sp->InsertBlock(d, true);
        }
        const int from = sp->look->currentBg;
        // The backgrounds form a ring: after the last index comes 0 again.
        const int to = from + 1 == static_cast<int>(sp->look->bgsIm.size()) ? 0 : from + 1;
        const Color before = sp->look->colors[from], after = sp->look->colors[to];
        // Tile 1 has been hit: it is darkened and lies at the burn position.
        Block& hit = sp->blockList[1];
        sp->Hit(hit, 0);
        const Color burnt = hit.GetColor();
        // If the hit had left the colour alone, the later check that it is kept would prove
        // little.
        ASSERT_FALSE(Near(burnt, before));
        Block& ahead = sp->blockList[3];
        // The tile must lie beyond the burn position, otherwise it would not stand for the unhit
        // tiles.
        ASSERT_GT(ahead.obj->transform().position().z, sp->burnPosition);

        const double t0 = Time::time;
        sp->look->SwitchBackGround();
        EXPECT_TRUE(sp->look->onTransition);
        EXPECT_EQ(sp->look->currentBg, to);
        RunTo(t0, 0.5);
        // Halfway through, the colour must be clearly away from both ends, hence the wide
        // tolerance of 0.05. A sudden switch at either end would fail here.
        EXPECT_FALSE(Near(ahead.GetColor(), before, 0.05f));
        EXPECT_FALSE(Near(ahead.GetColor(), after, 0.05f));
        // One second completes the tiles' colour but only a quarter of the four-second picture
        // fade, so the incoming picture has alpha 1/4 = 0.25 and the outgoing one is still active.
        RunTo(t0, 1.0);
        EXPECT_TRUE(Near(ahead.GetColor(), after));
        EXPECT_TRUE(Near(hit.GetColor(), burnt));  // tiles already hit keep their darkened colour
        for (const Block& d : sp->cloneList) EXPECT_TRUE(Near(d.GetColor(), Dark(after, c.decoyDark)));
        // The pictures are still cross-fading.
        EXPECT_NEAR(sp->look->bgsIm[to]->color.a, 0.25f, 0.02f);
        EXPECT_TRUE(sp->look->bgsIm[from]->gameObject()->activeSelf());
        EXPECT_TRUE(sp->look->onTransition);
        // One frame beyond four seconds lets the closing step run, which hides the old picture and
        // sets the new one's alpha to exactly 1.
        RunTo(t0, 4.0 + 1.0 / 60);
        EXPECT_FALSE(sp->look->onTransition);
        EXPECT_FALSE(sp->look->bgsIm[from]->gameObject()->activeSelf());
        EXPECT_TRUE(sp->look->bgsIm[to]->gameObject()->activeSelf());
        EXPECT_EQ(sp->look->bgsIm[to]->color.a, 1);
        // New tiles are laid in the new scheme.
        sp->spawn(sp->blockList[4]);
        EXPECT_TRUE(Near(sp->blockList[4].GetColor(), after));
        SceneManager::Reset();
    }
}

TEST_F(TrackEffectsTest, BackgroundChangesEverySectionExceptInThemeSix) {
    for (int theme : {2, 6}) {
        SCOPED_TRACE(theme);
        Open(theme);
        ASSERT_GE(sp->look->bgsIm.size(), 2u);
        // Colours and pictures share one index, currentBg, so the two lists must be equally long.
        ASSERT_EQ(sp->look->colors.size(), sp->look->bgsIm.size());
        // One whole interval past blockTotal is a section boundary, and the tile after it is not.
        sp->run.spawnCount = sp->blockTotal + RemoteVariables::Distance_Interval;
        sp->onGame();
        EXPECT_EQ(sp->look->onTransition, theme != 6);
        // Cleared by hand, so that the next onGame call is judged alone and not by the transition
        // still running.
        sp->look->onTransition = false;
        sp->run.spawnCount += 1;  // not a section boundary
        sp->onGame();
        EXPECT_FALSE(sp->look->onTransition);
        SceneManager::Reset();
    }
}

// Twelve fixed seeds keep the outcome repeatable. Themes 0 and 7 must yield at least two different
// starts among them, while theme 3 must yield index 0 each time.
TEST_F(TrackEffectsTest, RunStartsOnARandomBackgroundOnlyInThemesZeroAndSeven) {
    for (int theme : {0, 3, 7}) {
        std::set<int> starts;
        for (int seed = 1; seed <= 12; ++seed) {
            // Seeding comes before Open because the starting background is already chosen by the
            // time Open returns.
            Random::Seed(static_cast<std::uint64_t>(seed));
            Open(theme);
            starts.insert(sp->look->currentBg);
            std::vector<int> shown;
            for (std::size_t i = 0; i < sp->look->bgsIm.size(); ++i)
                if (sp->look->bgsIm[i]->gameObject()->activeSelf()) shown.push_back(static_cast<int>(i));
            EXPECT_EQ(shown, std::vector<int>{sp->look->currentBg}) << "exactly the current background is shown";
            // The tiles have to match the background that was drawn, not the first colour in the
            // list.
            EXPECT_TRUE(Near(sp->blockList[2].GetColor(), sp->look->colors[sp->look->currentBg]));
            SceneManager::Reset();
        }
        if (theme == 3)
            EXPECT_EQ(starts, std::set<int>{0});
        else
            EXPECT_GT(starts.size(), 1u) << "theme " << theme;
    }
}

TEST_F(TrackEffectsTest, TintedScenerySpritesFollowTheSchemeInThemesFourAndFive) {
    for (int theme : {4, 5}) {
        SCOPED_TRACE(theme);
        Open(theme);
        ASSERT_FALSE(sp->look->colorySprites.empty());
        ASSERT_EQ(sp->look->colorSub.size(), sp->look->bgsIm.size());
        auto tint = [](const SpriteRenderer* s) { return Color{s->color.r, s->color.g, s->color.b, 1}; };
        EXPECT_TRUE(Near(tint(sp->look->colorySprites.front()), sp->look->colorSub[sp->look->currentBg]));
        const double t0 = Time::time;
        // Worked out before the switch, since SwitchBackGround moves currentBg on at once, not at
        // the end of the fade.
        const int next = (sp->look->currentBg + 1) % static_cast<int>(sp->look->bgsIm.size());
        sp->look->SwitchBackGround();
        // Slightly more than the one second that recolouring takes, so the tints have reached
        // their final value.
        RunTo(t0, 1.1);
        for (const SpriteRenderer* s : sp->look->colorySprites) EXPECT_TRUE(Near(tint(s), sp->look->colorSub[next]));
        ASSERT_TRUE(sp->look->coloryImage);
        EXPECT_TRUE(Near(sp->look->coloryImage->color, sp->look->colorSub[next]));
        SceneManager::Reset();
    }
}

// The sign of n picks the direction and 0 does nothing; its size does not scale the step, as 5
// turns 3.0 into 3.25. A step that would cross a limit is dropped whole, not clamped: 5.9 stays
// 5.9 instead of becoming 6.
TEST_F(TrackEffectsTest, TileResizeStopsShortOfTheSizeLimits) {
    struct Case {
        float width;
        int n;
        float expected;  // width afterwards; the grow and shrink run 0.2 s and may overshoot a step
    } cases[] = {
        {5.9f, 5, 5.9f},   // 5.9 + 0.25 would pass Block_MaxSize 6
        {1.2f, -5, 1.2f},  // 1.2 - 0.25 would pass Block_MinSize 1
        {3.0f, 5, 3.25f},
        {3.0f, -5, 2.75f},
        {3.0f, 0, 3.0f},
    };
    Open(0);
    // The change made in a single frame, used as tolerance for the overshoot: 0.25 * (1 / 60) /
    // 0.2 is about 0.021.
    const float step = RemoteVariables::Block_DeltaSize * (1.0f / 60) / 0.2f;
    for (const Case& c : cases) {
        // Each case resets all tiles, with depth at 4/3 of the width, so that the ratio can be
        // checked after the resize.
        for (Block& b : sp->blockList) b.sq->transform().localScale = {c.width, 0.6f, c.width * 4 / 3};
        sp->ChangeBlockSize(c.n);
        // Half a second, well past the 0.2 s that a resize lasts.
        Engine::RunFrames(30);
        for (const Block& b : sp->blockList) {
            Vector3 s = b.sq->transform().localScale;
            EXPECT_NEAR(s.x, c.expected, step + 1e-4f) << c.width << " n " << c.n;
            EXPECT_NEAR(s.z / s.x, 4.0f / 3, 1e-3f);  // proportions kept
        }
    }
}

TEST_F(TrackEffectsTest, TrailBrightensFromSongStartToSongEnd) {
    // Stored before the scene opens, so the ball is set up with this choice.
    SettingsStore::SetInt(CONFIG_STRING::SelectedBall, 2);  // not the first ball
    Open(0);
    Physics2* ph = GameController::controller->ball->GetComponent<Physics2>();
    ASSERT_TRUE(ph->trailParticleSystem && ph->smokeParticleSystem && ph->roundLight && ph->ballMaterial);
    // trailGradient is the source that stays as it is, and mmGradient holds the result for the
    // current progress. Each check below compares the second with the first, key by key.
    const Gradient& g = ph->trailGradient;
    ASSERT_FALSE(g.colorKeys().empty());
    // At progress 0 the trail is white whatever the ball's colours, and its alpha is a fifteenth
    // of the source's.
    ph->UpTrailerEffect(0);
    EXPECT_FLOAT_EQ(ph->trailParticleSystem->emission.rateOverTime, 30);
    for (const auto& k : ph->mmGradient->colorKeys()) EXPECT_TRUE(Near(k.color, {1, 1, 1, 1}));
    for (std::size_t i = 0; i < g.alphaKeys().size(); ++i)
        EXPECT_FLOAT_EQ(ph->mmGradient->alphaKeys()[i].alpha, g.alphaKeys()[i].alpha / 15);
    EXPECT_FLOAT_EQ(ph->roundLight->range, 1.6f);
    EXPECT_FLOAT_EQ(ph->smokeParticleSystem->shape.radius, 0.01f);
    EXPECT_FLOAT_EQ(ph->smokeParticleSystem->main.startLifetime, 0.15f);
    EXPECT_TRUE(Near(ph->ballMaterial->emissionColor, {0, 0, 0, 1}));

    // At progress 1 the ball's own gradient shows in full. The light takes its first colour key
    // and the ball's glow its last.
    ph->UpTrailerEffect(1);
    EXPECT_FLOAT_EQ(ph->trailParticleSystem->emission.rateOverTime, 50);
    for (std::size_t i = 0; i < g.colorKeys().size(); ++i)
        EXPECT_TRUE(Near(ph->mmGradient->colorKeys()[i].color, g.colorKeys()[i].color));
    for (std::size_t i = 0; i < g.alphaKeys().size(); ++i)
        EXPECT_FLOAT_EQ(ph->mmGradient->alphaKeys()[i].alpha, g.alphaKeys()[i].alpha);
    EXPECT_FLOAT_EQ(ph->roundLight->range, 2.2f);
    EXPECT_TRUE(Near(ph->roundLight->color, g.colorKeys().front().color));
    EXPECT_FLOAT_EQ(ph->smokeParticleSystem->shape.radius, 0.3f);
    EXPECT_TRUE(Near(ph->ballMaterial->emissionColor, g.colorKeys().back().color));
    // The trail gradient is the selected ball's, key for key, and differs from the first ball's.
    const auto& balls = CoreData::instance->ballGradient;
    // Guards the access to index 2 below, the same index that was stored as the selected ball.
    ASSERT_GT(balls.size(), 2u);
    const Gradient& own = balls[2];
    ASSERT_EQ(g.colorKeys().size(), own.colorKeys().size());
    for (std::size_t i = 0; i < own.colorKeys().size(); ++i) {
        EXPECT_TRUE(Near(g.colorKeys()[i].color, own.colorKeys()[i].color)) << i;
        EXPECT_FLOAT_EQ(g.colorKeys()[i].time, own.colorKeys()[i].time) << i;
    }
    ASSERT_EQ(g.alphaKeys().size(), own.alphaKeys().size());
    for (std::size_t i = 0; i < own.alphaKeys().size(); ++i) {
        EXPECT_FLOAT_EQ(g.alphaKeys()[i].alpha, own.alphaKeys()[i].alpha) << i;
        EXPECT_FLOAT_EQ(g.alphaKeys()[i].time, own.alphaKeys()[i].time) << i;
    }
    // Shows that the comparison can tell the balls apart: with equal gradients, using the first
    // ball's by mistake would go unnoticed.
    EXPECT_FALSE(Near(own.colorKeys().back().color, balls[0].colorKeys().back().color));
}

TEST_F(TrackEffectsTest, HitShadowGrowsFromStartToEndScaleInItsTime) {
    SceneObject* o = SceneObject::Create("HitShadow");
    auto* a = o->AddComponent<HitShadowAnim>();
    // Starting from inactive shows that ActiveAnim switches the object on itself as well as
    // putting it back to the start scale.
    o->SetActive(false);
    a->ActiveAnim();
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->transform().localScale, a->start);
    Engine::RunFrames(3);  // 0.05 s of 0.1
    // Half of the time gives half of the growth: 0.3 + 0.27 * 0.5 = 0.435.
    EXPECT_NEAR(o->transform().localScale.x, 0.3f + 0.27f * 0.5f, 1e-4f);
    // Now 13 frames, about 0.22 s, have passed. The scale must equal the end value exactly, so it
    // may not grow past it.
    Engine::RunFrames(10);
    EXPECT_EQ(o->transform().localScale, a->end);
}

TEST_F(TrackEffectsTest, HandHintSparklesOnTheSideItLeaves) {
    SceneObject* hand = SceneObject::Create("Hand");
    auto* fx = hand->AddComponent<HandEffect>();
    fx->left = SceneObject::Create("Left")->AddComponent<ParticleSystem>();
    fx->right = SceneObject::Create("Right")->AddComponent<ParticleSystem>();
    // One frame at rest comes before the move, so that the shift of 1 in x is seen as movement
    // from a known position.
    Engine::RunFrames(1);
    fx->left->Play();
    hand->transform().localPosition.x += 1;
    Engine::RunFrames(1);
    EXPECT_EQ(fx->left->emission.rateOverTime, 0);
    EXPECT_FLOAT_EQ(fx->right->emission.rateOverTime, 1.8f);
    Engine::RunFrames(1);  // standing still counts as not moving right
    EXPECT_FLOAT_EQ(fx->left->emission.rateOverTime, 1.8f);
    EXPECT_EQ(fx->right->emission.rateOverTime, 0);
}

// Side and height vary from run to run, so the expectations are built from the sprite's own
// direction, startX and startY. Direction is 1 or -1, and the sprite travels from 350 on that side
// towards the other.
TEST_F(TrackEffectsTest, WanderingSpriteArcsAcrossAndStopsPastItsEnd) {
    auto* s = SceneObject::Create("Santa")->AddComponent<SantaAnim>();
    Engine::RunFrames(1);
    const int dir = s->direction;
    EXPECT_EQ(s->startX, 350.0f * static_cast<float>(dir));
    EXPECT_GE(s->startY, 125);
    EXPECT_LE(s->startY, 250);
    Engine::RunFrames(60);
    Vector3 p = s->transform().localPosition;
    // 61 frames at 60 units per second cover 61 units, so a sprite that began at 350 is near 289.
    EXPECT_NEAR(p.x, s->startX - 60.0f * static_cast<float>(dir) * 61 / 60, 1);
    double e = Time::time - s->startTime;
    // Height follows a thrown body's path, with an upward speed of 40 and a downward pull of 3.5,
    // measured from the sprite's own startTime.
    EXPECT_NEAR(p.y, s->startY + 40 * e - 3.5 * e * e / 2, 1e-3);
    Engine::RunFrames(60 * 13);  // 700 units take 11.7 s
    Vector3 end = s->transform().localPosition;
    Engine::RunFrames(30);
    EXPECT_EQ(s->transform().localPosition, end);
    // With direction 1 the sprite moves towards smaller x, so being past the end means lying below
    // endX; with -1 it is the reverse.
    EXPECT_TRUE(dir == 1 ? end.x < s->endX : end.x > s->endX);
}

TEST_F(TrackEffectsTest, GrazingSpriteWalksGrazesAndComesBackFromTheLeft) {
    auto* d = SceneObject::Create("Deer")->AddComponent<DeerAnim>();
    Engine::RunFrames(1);
    const float first = d->target;
    EXPECT_TRUE(first == 70 || first == 292);
    // eatUntil doubles as the state: above 0 it is the time at which grazing ends, and 0 means
    // walking. The frame limit keeps the test from hanging if the sprite never arrives.
    Engine::RunUntil([d] { return d->eatUntil > 0; }, 60 * 20);
    EXPECT_GE(d->transform().localPosition.x, first);
    double wait = d->eatUntil - Time::time;
    EXPECT_GE(wait, 5.9);
    EXPECT_LE(wait, 11.1);
    // The limit of 12 s is longer than the longest wait accepted above, 11.1 s.
    Engine::RunUntil([d] { return d->eatUntil == 0; }, 60 * 12);
    EXPECT_EQ(d->target, 536);
    Engine::RunUntil([d] { return d->transform().localPosition.x < 0; }, 60 * 20);
    // The loop stops on the first frame with a negative x, so the sprite is caught exactly where
    // it re-enters, before it walks on.
    EXPECT_EQ(d->transform().localPosition.x, -50);
}

// The two cases bracket the moment the gift falls due, which lies between 29 and 31 minutes after
// the stored time.
TEST_F(TrackEffectsTest, GiftBadgeShakesOnlyWhileTheHourlyGiftIsDue) {
    auto* config = SceneObject::Create("Configuration")->AddComponent<Configuration>();
    SceneObject* parent = SceneObject::Create("Gift");
    SceneObject* button = SceneObject::Create("Button", parent);
    button->transform().localPosition = {10, 20, 0};
    // The badge is the button's sibling and survives both cases. The first leaves it active, so
    // the second also shows that it gets switched off.
    SceneObject* badge = SceneObject::Create("Badge", parent);
    struct Case {
        int minutesAgo;
        bool due;
    } cases[] = {{31, true}, {29, false}};
    for (const Case& c : cases) {
        config->SetGiftTime(CONFIG_STRING::HourlyGiftTime, Configuration::Now() - std::chrono::minutes(c.minutesAgo));
        ASSERT_EQ(ItweenShakeEffect::GiftDue(), c.due) << c.minutesAgo;
        auto* shake = button->AddComponent<ItweenShakeEffect>();
        Engine::RunFrames(2);
        EXPECT_EQ(badge->activeSelf(), c.due);
        EXPECT_EQ(button->transform().localPosition == Vector3(10, 20, 0), !c.due) << c.minutesAgo;
        if (c.due) {
            // The shake loses 0.001 of its strength per frame, so two frames take it from 0.2 to
            // 0.198.
            EXPECT_NEAR(shake->intensity, 0.2f - 2 * 0.001f, 1e-5f);
        }
        // The shaken button is replaced by a fresh one at the rest position. Otherwise the next
        // case would start from a displaced button and with the old effect still attached.
        SceneObject::Destroy(button);
        Engine::RunFrames(1);
        button = SceneObject::Create("Button", parent);
        button->transform().localPosition = {10, 20, 0};
    }
}
