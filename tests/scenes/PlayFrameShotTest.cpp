// A play frame at the top of a hop, as the game binary draws it at both portrait sizes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "platform/render/Picture.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// At a hop's apex the white ball fills the top of the middle column; the score at the top right
// is drawn clear of it, white digits in a dark rim.
TEST(PlayFrameShotTest, ScoreStaysClearOfTheBallAtTheTopOfAHop) {
    for (int scale : {1, 2}) {
        TempDir dir;
        std::string shot = std::string(BEATBOUNCE_BINARY_DIR) + "/play_apex_" + std::to_string(540 * scale) + ".png";
        ASSERT_EQ(RunGame({"--headless", "--seconds", "3.4", "--data-dir", dir.File("data"), "--size",
                           std::to_string(540 * scale) + "x" + std::to_string(960 * scale), "--song",
                           "notaderepudio.mp3", "--autoplay", "--screenshot", shot + "@3.24"}),
                  0);
        auto p = Picture::Load(shot);
        ASSERT_TRUE(p);
        auto count = [&](int x0, int y0, int x1, int y1) {
            int light = 0, dark = 0, ball = 0;
            for (int y = y0 * scale; y < y1 * scale; ++y)
                for (int x = x0 * scale; x < x1 * scale; ++x) {
                    Color c = p->Get(x, y);
                    float sum = c.r + c.g + c.b;
                    light += sum > 2.7f;
                    dark += sum < 0.9f;
                    ball += c.r > 0.6f && std::abs(c.r - c.b) < 0.08f && std::abs(c.r - c.g) < 0.08f;
                }
            return std::array<int, 3>{light, dark, ball};
        };
        const int area = 70 * 90 * scale * scale;
        EXPECT_GT(count(235, 125, 305, 215)[2], area / 3) << "the ball at the top of the middle (" << scale << "x)";
        auto [light, dark, ball] = count(440, 60, 530, 140);
        EXPECT_GT(light, area / 50) << "the white digits";
        EXPECT_GT(dark, area / 25) << "their dark rim (" << scale << "x)";
        (void)ball;
    }
}

}  // namespace
