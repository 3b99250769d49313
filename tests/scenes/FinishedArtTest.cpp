// The painted art that stood in as placeholders: medals without their number, a flat disk with a
// rectangle and a white dot, two different arrow glyphs, a small ad picture blown up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Picture.h"
#include "platform/render/PictureCache.h"
#include "scenes/CollectionArt.h"
#include "scenes/ThemeLook.h"
#include "scenes/UiArt.h"

namespace {

float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Opaque pixels of the medal's face much darker than the metal around them: the engraved number.
std::vector<bool> NumberMask(const Picture& p) {
    std::vector<bool> mask(static_cast<std::size_t>(p.width() * p.height()));
    const Color metal = p.Get(p.width() / 2 - 30, p.height() * 54 / 128);  // the face, left of the number
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const float dx = x - p.width() / 2.0f, dy = y - p.height() * 54 / 128.0f;
            const Color c = p.Get(x, y);
            mask[static_cast<std::size_t>(y * p.width() + x)] =
                dx * dx + dy * dy < 30 * 30 && c.a > 0.9f && Luma(c) < Luma(metal) * 0.75f;
        }
    return mask;
}

}  // namespace

TEST(FinishedArtTest, EachMedalCarriesItsOwnNumber) {
    for (bool total : {false, true}) {
        std::vector<std::vector<bool>> masks;
        for (int rank = 1; rank <= 3; ++rank) {
            const Picture& p = *UiArt::Medal(rank, total)->picture();
            masks.push_back(NumberMask(p));
            const auto ink = std::count(masks.back().begin(), masks.back().end(), true);
            EXPECT_GT(ink, 150) << "medal " << rank << (total ? " (Total)" : "") << " shows its number";
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                std::size_t differ = 0;
                for (std::size_t i = 0; i < masks[static_cast<std::size_t>(a)].size(); ++i)
                    differ += masks[static_cast<std::size_t>(a)][i] != masks[static_cast<std::size_t>(b)][i];
                EXPECT_GT(differ, 150u) << "the numbers " << a + 1 << " and " << b + 1 << " are different figures";
            }
    }
}

TEST(FinishedArtTest, TheCarouselArrowsAreOneGlyphFacingBothWays) {
    const Picture& left = *UiArt::IconSprite(UiArt::Icon::ChevronLeft)->picture();
    const Picture& right = *UiArt::IconSprite(UiArt::Icon::Chevron)->picture();
    ASSERT_EQ(left.width(), right.width());
    float worst = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            worst = std::max(worst, std::fabs(left.Get(x, y).a - right.Get(left.width() - 1 - x, y).a));
    EXPECT_LT(worst, 0.2f) << "the left arrow is the right one mirrored";
}

TEST(FinishedArtTest, ThemeDisksAreSharpAndLitNotAFlatTileAndADot) {
    for (int theme = 0; theme < ThemeLook::kThemes; ++theme) {
        PicturePtr disk = ThemeLook::Disk(theme);
        ASSERT_TRUE(disk);
        // 440 units on the home screen: 660 pixels on a 1080-wide screen.
        EXPECT_GE(disk->width(), 627) << "theme " << theme;
        EXPECT_EQ(disk->width(), disk->height());
        // The ball in the middle is a lit sphere: a highlight and a shaded side.
        const int n = disk->width();
        float hi = 0, lo = 1;
        for (int y = n / 2; y < n * 3 / 4; ++y)
            for (int x = n * 2 / 5; x < n * 3 / 5; ++x) {
                const Color c = disk->Get(x, y);
                const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
                if (spread > 0.06f) continue;  // only the white ball's greys
                hi = std::max(hi, Luma(c));
                lo = std::min(lo, Luma(c));
            }
        EXPECT_GT(hi, 0.92f) << "theme " << theme << ": the ball's highlight";
        EXPECT_LT(lo, 0.6f) << "theme " << theme << ": the ball's shaded side";
        // Round, with a soft edge rather than steps.
        int soft = 0;
        for (int x = 0; x < n; ++x) {
            const float a = disk->Get(x, n / 3).a;
            soft += a > 0.05f && a < 0.95f;
        }
        EXPECT_GE(soft, 2) << "theme " << theme;
        EXPECT_EQ(disk->Get(2, 2).a, 0) << "theme " << theme << ": the corners are outside the disk";
    }
}

TEST(FinishedArtTest, HouseAdPicturesFillTheirFrameWithoutBlowingUp) {
    for (int theme : {0, 3, 7}) {
        PicturePtr poster = CollectionArt::Poster(theme);
        ASSERT_TRUE(poster);
        EXPECT_GE(poster->width(), 900) << "the ad's frame is 930 pixels wide on a 1080-wide screen";
        // The theme's medallion stands in the middle of its sky.
        const Color middle = poster->Get(poster->width() / 2, poster->height() / 2);
        EXPECT_EQ(middle.a, 1.0f);
        EXPECT_FALSE(std::fabs(Luma(middle) - Luma(poster->Get(8, 8))) < 0.01f &&
                     std::fabs(middle.r - poster->Get(8, 8).r) < 0.01f)
            << "theme " << theme << ": more than the sky";
    }
}

TEST(FinishedArtTest, AvatarDiscsAreLitNotFlat) {
    const Picture& disc = *UiArt::Disc()->picture();
    const float top = Luma(disc.Get(disc.width() / 2, disc.height() / 8));
    const float bottom = Luma(disc.Get(disc.width() / 2, disc.height() * 7 / 8));
    EXPECT_GT(top - bottom, 0.08f) << "lit from above";
}
