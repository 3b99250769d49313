// A Perfect flashes every tile's label; the player sees only the one of the tile just landed on.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/Autopilot.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"
#include "support/PlaySceneFixture.h"

namespace {
class PerfectLabelTest : public PlaySceneFixture {
protected:
    // The autopilot's mode is global and would go on into later tests, so it is cleared before the
    // base fixture is taken down.
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        PlaySceneFixture::TearDown();
    }
};

TEST_F(PerfectLabelTest, OnlyTheLandedTilesLabelIsSeen) {
    Autopilot::Mode m;
    m.quitWhenOver = false;
    Autopilot::Configure(m);
    OpenSong(120, 1.0f, 60, 2);
    auto* gc = GameController::controller;
    auto* sp = Spawner::instance;
    ASSERT_TRUE(gc && sp);
    for (int n = 1; n <= 8; ++n) {
        // The wait accepts a score beyond n: if one landing took it from 2 to 4, the rounds for 3
        // and 4 would both pass without waiting.
        ASSERT_TRUE(Engine::RunUntil([&] { return gc->score >= n; }, 120)) << n;
        Engine::RunFrames(3);  // the labels are well into their fade-in
        int seen = 0;
        for (const auto& b : sp->blockList) {
            if (!b.anim || !b.anim->activeInHierarchy()) continue;
            auto* r = b.anim->GetComponent<Renderer>();
            ASSERT_TRUE(r);
            // Labels can be active yet fully transparent; only those above 0.01 alpha count as
            // seen.
            if (r->alpha <= 0.01f) continue;
            ++seen;
            EXPECT_LT(std::fabs(b.anim->transform().position().z - gc->ball->transform().position().z),
                      0.6f * RemoteVariables::Block_Span)
                << "a label far from the ball after landing " << n;
        }
        // Zero is allowed, because a landing need not show a label; two at once is the failure.
        EXPECT_LE(seen, 1) << "after landing " << n;
    }
}
}  // namespace
