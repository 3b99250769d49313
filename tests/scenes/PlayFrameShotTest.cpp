// A play frame at the top of a hop, as the game binary draws it at both portrait sizes.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Picture.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// The score's box at the top centre: at a hop's apex the white ball is right behind it.
TEST(PlayFrameShotTest, ScoreStaysReadableOverTheBallAtTheTopOfAHop) {
    for (int scale : {1, 2}) {
        TempDir dir;
        std::string shot = std::string(BEATBOUNCE_BINARY_DIR) + "/play_apex_" + std::to_string(540 * scale) + ".png";
        ASSERT_EQ(RunGame({"--headless", "--seconds", "3.4", "--data-dir", dir.File("data"), "--size",
                           std::to_string(540 * scale) + "x" + std::to_string(960 * scale), "--song",
                           "notaderepudio.mp3", "--autoplay", "--screenshot", shot + "@3.24"}),
                  0);
        auto p = Picture::Load(shot);
        ASSERT_TRUE(p);
        int light = 0, dark = 0, ball = 0;
        for (int y = 125 * scale; y < 215 * scale; ++y)
            for (int x = 235 * scale; x < 305 * scale; ++x) {
                Color c = p->Get(x, y);
                float sum = c.r + c.g + c.b;
                light += sum > 2.7f;
                dark += sum < 0.9f;
                ball += c.r > 0.6f && std::abs(c.r - c.b) < 0.08f && std::abs(c.r - c.g) < 0.08f;
            }
        const int area = 70 * 90 * scale * scale;
        EXPECT_GT(ball, area / 3) << "the ball is behind the score in this frame (" << scale << "x)";
        EXPECT_GT(light, area / 50) << "the white digits";
        EXPECT_GT(dark, area / 25) << "a dark rim sets the white digits off the white ball (" << scale << "x)";
    }
}

}  // namespace
