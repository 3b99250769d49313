/*
 * Checks the spawner on real scene objects: where tiles land, how decoy rows fill, and which tiles
 * get labels, diamonds, sparkles or a sweep. The fixture builds a pool of five tiles by hand, and
 * Place(k) sets the run's counter and respawns the first of them, so a tile number can be tested
 * without playing up to it. State in the Spawner and in RemoteVariables carries over between calls
 * within a test, so tests reset what the next step must not inherit. Random choices are checked by
 * counting over many placements against a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/Item.h"
#include "gameplay/Ball.h"
#include "gameplay/LineBreak.h"
#include "gameplay/PlatformJoker.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "scenes/ThemeScenes.h"
#include "support/GameplayTestBase.h"

namespace {
// A track without a song: the pool is built by hand, as the scene's spawner builds it.
class TrackRulesTest : public GameplayTestBase {
protected:
    Spawner* sp = nullptr;
    void SetUp() override {
        GameplayTestBase::SetUp();
        sp = SceneObject::Create("Spawner")->AddComponent<Spawner>();
        // This has to match the number of tiles inserted below, since the rules for the first
        // round of tiles are measured against the pool size.
        sp->blockTotal = 5;
        for (int i = 0; i < 5; ++i) sp->InsertBlock(MakeThemeTile(0), false);
        // The normal scale is read from a finished tile, so this has to follow the inserts.
        sp->blockScale = sp->blockList[0].sq->transform().localScale;
        // The label plank reaches the outer edges of tiles centred at Block_MaxDistance on both
        // sides: twice the distance, plus half a tile at each end.
        sp->scaleTextSize.x = 2 * RemoteVariables::Block_MaxDistance + sp->blockScale.x;
    }
    void AddDecoys(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* t = MakeThemeTile(0);
            // Decoys start inactive, so a test sees one only after a row has switched it on.
            t->SetActive(false);
            sp->InsertBlock(t, true);
        }
    }
    void SetEndless(int count) {
        SceneObject* ball = SceneObject::Create("Ball");
        sp->ballPhysics = ball->AddComponent<Physics2>();
        sp->ballPhysics->endlessMode = count;
        ball->AddComponent<Ball>();
    }
    // Places pool tile 0 as tile number k (the spawner counts from k - 1).
    Block& Place(int k) {
        // Only the counter is overwritten; the rest of the run, such as prevPosX and bestScore,
        // stays as earlier placements left it.
        sp->run.spawnCount = k - 1;
        sp->spawn(sp->blockList[0]);
        return sp->blockList[0];
    }
    float X(const Block& b) { return b.obj->transform().position().x; }
    std::pair<float, float> Spread(int spawnCount) {
        sp->run.spawnCount = spawnCount;
        auto t = sp->GetMapPositions();
        // Entry 1 is the pair's minimum and entry 6 the first one at its maximum, so the two give
        // back the pair behind the table.
        return {t[1], t[6]};
    }
};
}  // namespace

TEST_F(TrackRulesTest, FirstTilesAreCentredAndTheFourthGoesToTheFullSpread) {
    sp->run.prevPosX = -1;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(X(Place(k)), 0) << k;
    EXPECT_EQ(sp->run.prevPosX, -1);  // kept through the centred tiles
    EXPECT_EQ(X(Place(3)), 3);    // right, at Distance_MinMax1's max
    int left = 0;
    for (int i = 0; i < 800; ++i) {
        // Placing a tile off the centre changes prevPosX, so it is put back to the right before
        // each draw; otherwise the draws would depend on one another.
        sp->run.prevPosX = 1;
        left += X(Place(3)) < 0;
    }
    EXPECT_NEAR(left, 700, 45);  // 7 times in 8 after a tile on the right
}

TEST_F(TrackRulesTest, SpreadPairFollowsTheSection) {
    // With an interval of 20, tile 39 is in section 1 and tile 40 in section 2. An interval of 0
    // keeps the first pair throughout, and -1 makes the section negative (2 / -1 = -2), which has
    // no pair and gives zeros.
    struct Case {
        int interval, spawnCount;
        float min, max;
    } cases[] = {
        {20, 0, 1, 3},   {20, 19, 1, 3},    {20, 20, 2, 4},   {20, 39, 2, 4}, {20, 40, 2, 5},
        {20, 59, 2, 5},  {20, 60, 3, 6},    {20, 500, 3, 6},  {0, 0, 1, 3},   {0, 250, 1, 3},
        {-1, 2, 0, 0},   {-1, 300, 0, 0},
    };
    for (auto c : cases) {
        RemoteVariables::Distance_Interval = c.interval;
        auto [mn, mx] = Spread(c.spawnCount);
        EXPECT_EQ(mn, c.min) << c.interval << " " << c.spawnCount;
        EXPECT_EQ(mx, c.max) << c.interval << " " << c.spawnCount;
    }
    SetEndless(1);  // endless mode: the widest pair whatever the section
    for (int interval : {20, 0, -1}) {
        RemoteVariables::Distance_Interval = interval;
        EXPECT_EQ(Spread(2), (std::pair<float, float>{3, 6})) << interval;
    }
}

TEST_F(TrackRulesTest, TableGivesCentreStepsAndMostlyTheFullSpread) {
    sp->run.spawnCount = 0;
    auto t = sp->GetMapPositions();
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0], 0);
    EXPECT_FLOAT_EQ(t[3], 1.8f);  // min + 0.4 d
    EXPECT_EQ(std::count(t.begin(), t.end(), 3.0f), 8);
    sp->gamePlay = GAME_PLAY::GRID2;  // max 3 is under Block_MaxSize 6: the rows spread wider
    EXPECT_EQ(sp->GetMapPositions(), (std::vector<float>{-6.1f, 0, 6.1f}));
    // Tile count 0 is in section 0, which reads this pair; its maximum of 8 is above
    // Block_MaxSize, so the lanes use it unchanged.
    RemoteVariables::Distance_MinMax1 = {1, 8};
    EXPECT_EQ(sp->GetMapPositions(), (std::vector<float>{-8, 0, 8}));
}

TEST_F(TrackRulesTest, ChallengeLayoutsComeInTheirSections) {
    sp->isNewChallenge = true;
    // With 20 tiles to a section, the even sections here are NORMAL and the odd ones alternate: 20
    // / 20 = 1 gives GRID2, 60 / 20 = 3 gives GRID3 and 100 / 20 = 5 gives GRID2 again.
    struct Case {
        int spawnCount;
        GAME_PLAY layout;
    } cases[] = {{0, GAME_PLAY::NORMAL},  {19, GAME_PLAY::NORMAL}, {20, GAME_PLAY::GRID2},  {39, GAME_PLAY::GRID2},
                 {40, GAME_PLAY::NORMAL}, {60, GAME_PLAY::GRID3},  {80, GAME_PLAY::NORMAL}, {100, GAME_PLAY::GRID2}};
    for (auto c : cases) {
        sp->run.spawnCount = c.spawnCount;
        sp->onGame();
        EXPECT_EQ(sp->gamePlay, c.layout) << c.spawnCount;
    }
    // The last case left the layout at GRID2, so this also shows that onGame puts it back to
    // NORMAL once the challenge is off.
    sp->isNewChallenge = false;
    sp->run.spawnCount = 60;
    sp->onGame();
    EXPECT_EQ(sp->gamePlay, GAME_PLAY::NORMAL);
    RemoteVariables::Distance_Interval = -1;  // negative sections leave the layout as it is
    sp->gamePlay = GAME_PLAY::GRID3;
    sp->run.spawnCount = 5;
    sp->onGame();
    EXPECT_EQ(sp->gamePlay, GAME_PLAY::GRID3);
}

TEST_F(TrackRulesTest, DecoyRowsFillTheOtherPositions) {
    AddDecoys(12);
    // Collects the decoys standing in one row, matched by z within a thousandth, and sorts them
    // because pool order says nothing about position.
    auto activeDecoyXs = [&](float z) {
        std::vector<float> xs;
        for (Block& c : sp->cloneList)
            if (c.obj->activeSelf() && std::fabs(c.obj->transform().position().z - z) < 1e-3f)
                xs.push_back(c.obj->transform().position().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    sp->gamePlay = GAME_PLAY::GRID3;
    // Five rows of two decoys take ten of the twelve, so no row here runs short.
    for (int k = 21; k < 26; ++k) {
        Block& b = Place(k);
        float x = X(b);
        std::vector<float> expect;
        for (float p : {-6.1f, 0.0f, 6.1f})
            if (p != x) expect.push_back(p);
        EXPECT_EQ(activeDecoyXs(b.obj->transform().position().z), expect) << k;
    }
    for (Block& c : sp->cloneList) c.obj->SetActive(false);
    sp->gamePlay = GAME_PLAY::GRID2;
    int left = 0, centreRows = 0;
    for (int i = 0; i < 400; ++i) {
        Block& b = Place(30);
        auto xs = activeDecoyXs(b.obj->transform().position().z);
        ASSERT_EQ(xs.size(), 1u);
        if (X(b) == 0) {
            ++centreRows;
            left += xs[0] < 0;
            EXPECT_EQ(std::fabs(xs[0]), 6.1f);
        } else {
            EXPECT_EQ(xs[0], 0);  // beside an outer tile the decoy takes the centre
        }
        // Tile 30 has the same z each time, so a decoy left active would be counted in the next
        // row, and the pool of twelve would soon be empty.
        for (Block& c : sp->cloneList) c.obj->SetActive(false);
    }
    // The share below divides by this count and means little for a handful of rows.
    ASSERT_GT(centreRows, 60);
    EXPECT_NEAR(static_cast<double>(left) / centreRows, 0.5, 0.15);
    // An exhausted pool simply gives fewer decoys.
    sp->gamePlay = GAME_PLAY::GRID3;
    // Ten rows would need twenty decoys and the pool has twelve.
    for (int k = 40; k < 50; ++k) Place(k);
    int active = 0;
    for (Block& c : sp->cloneList) active += c.obj->activeSelf();
    EXPECT_EQ(active, 12);
}

TEST_F(TrackRulesTest, LabelsGoOnTheBestScoreAndTheEndOfTheSong) {
    // The text is read only while its object is active, so words left from an earlier placement do
    // not count as a label.
    auto label = [](Block& b) { return b.text->gameObject()->activeSelf() ? b.text->text : std::string(); };
    sp->run.bestScore = 4;  // within the first pool: never labelled
    EXPECT_EQ(label(Place(4)), "");
    sp->run.bestScore = 0;
    EXPECT_EQ(label(Place(6)), "");
    sp->run.bestScore = 9;
    // Each Place call returns the same pool tile, so what this reference shows must be checked
    // before the next placement.
    Block& b = Place(9);
    EXPECT_EQ(label(b), "NEW HIGHSCORE");
    EXPECT_EQ(X(b), 0);
    EXPECT_EQ(b.sq->transform().localScale.x, sp->scaleTextSize.x);  // a plank across the track
    EXPECT_FALSE(b.anim->activeSelf());
    // The end-of-song label on the best-score tile pushes the best-score label one tile on.
    sp->run.endlessMode = true;
    sp->run.bestScore = 12;
    EXPECT_EQ(label(Place(12)), "ENDLESS MODE");
    EXPECT_EQ(sp->run.bestScore, 13);
    EXPECT_EQ(label(Place(13)), "NEW HIGHSCORE");
    EXPECT_EQ(label(Place(14)), "");  // once per run
    // The same object was a label plank a moment ago, so its scale and hidden parts have to be
    // restored.
    Block& plain = Place(15);
    EXPECT_EQ(plain.sq->transform().localScale.x, sp->blockScale.x);  // back to a normal tile
    EXPECT_TRUE(plain.anim->activeSelf());
}

TEST_F(TrackRulesTest, DiamondTurnsUpAboutOnceInDiamondsRateTiles) {
    SceneObject* diamond = SceneObject::Create("Diamond");
    diamond->SetActive(false);
    sp->diamond = diamond;
    auto count = [&](int rate) {
        RemoteVariables::DiamondsRate = rate;
        int shown = 0;
        for (int i = 0; i < 3000; ++i) {
            // Numbers 10 to 29 stay clear of the first five tiles, where the diamond is hidden.
            Place(10 + i % 20);
            shown += diamond->activeSelf();
            // A placement may leave the diamond as it was, so without this one appearance would be
            // counted again on later tiles.
            diamond->SetActive(false);
        }
        return shown;
    };
    EXPECT_NEAR(count(10), 300, 50);
    EXPECT_EQ(count(1), 0);  // a draw from 0..0 is never 1
    // Within the first pool-length the diamond is always hidden.
    diamond->SetActive(true);
    Place(3);
    EXPECT_FALSE(diamond->activeSelf());
}

TEST_F(TrackRulesTest, LandingSparklesStartAtTheThirdPerfectAndGrow) {
    Block& b = sp->blockList[1];
    // Particles follow the count less two (3 gives 1, 7 gives 5). The size starts at 3 and gains a
    // half for the next Perfect, but 7 gives 4, where half a step each time would have reached 5.
    struct Case {
        int count;
        bool shown;
        int particles;
        float size;
    } cases[] = {{0, false, 0, 0}, {1, false, 0, 0}, {2, false, 0, 0}, {3, true, 1, 3},
                 {4, true, 2, 3.5f}, {7, true, 5, 4}, {-2, false, 0, 0}};
    for (auto c : cases) {
        sp->Hit(b, c.count);
        EXPECT_EQ(b.ps->activeSelf(), c.shown) << c.count;
        if (c.shown) {
            EXPECT_EQ(b.psMaxParticles, c.particles) << c.count;
            EXPECT_EQ(b.psSizeMultiplier, c.size) << c.count;
        }
        EXPECT_EQ(b.pj->sinkTime, 1);  // every landing dips the tile
        // Cleared so that the next case sees the dip of its own landing.
        b.pj->sinkTime = 0;
    }
}

TEST_F(TrackRulesTest, LandingDarkensTheTileTowardBlack) {
    SceneObject* t = MakeThemeTile(0);
    // The tile's own surface, made white so the darkening reads directly.
    t->Find("Square")->GetComponent<MeshRenderer>()->material().color = {1, 1, 1, 1};
    // The tile is inserted after its repaint, so the colour the landing darkens is the white one.
    sp->InsertBlock(t, false);
    Block& b = sp->blockList.back();
    ASSERT_EQ(b.ma.size(), 1u);
    sp->Hit(b, 1);
    EXPECT_NEAR(b.GetColor().r, 0.78f, 1e-5f);
    // The tile is not placed again in between, so the two landings multiply: 1 × 0.78 × 0.3 =
    // 0.234.
    SetEndless(1);  // in endless mode much darker
    sp->Hit(b, 1);
    EXPECT_NEAR(b.GetColor().r, 0.78f * 0.3f, 1e-5f);
    EXPECT_EQ(sp->burnPosition, b.obj->transform().position().z);
    // Placed again, the tile takes the track's tile colour back.
    sp->blockColor = {0.2f, 0.4f, 0.6f, 1};
    sp->spawn(b);
    EXPECT_EQ(b.GetColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(TrackRulesTest, MovingTilesOnlyInEndlessModeBeyondTheSpeedUpTile) {
    // A thousand placements of one tile number; at one in ten about 100 should sweep, and the
    // tolerance of 35 allows for chance.
    auto moving = [&](int k) {
        int n = 0;
        for (int i = 0; i < 1000; ++i) n += Place(k).pj->isMoving;
        return n;
    };
    sp->song = std::make_shared<Item>("a.mp3", "A", 120, 1, 0, "LOCK", 1);
    EXPECT_EQ(moving(40), 0);  // Block_EndlessMovingOnly 1: not before endless mode
    SetEndless(1);
    EXPECT_NEAR(moving(40), 100, 35);  // one tile in 10
    EXPECT_EQ(moving(30), 0);          // not up to UpSpeedScore
    // With the switch at 0, tiles sweep before endless mode too, at the same rate.
    RemoteVariables::Block_EndlessMovingOnly = 0;
    sp->ballPhysics->endlessMode = 0;
    EXPECT_NEAR(moving(40), 100, 35);
    sp->song->type = "OPEN";  // an open catalogue song never has them
    sp->ballPhysics->endlessMode = 1;
    EXPECT_EQ(moving(40), 0);
}
