/*
 * Draws each theme with the software renderer and reads the pixels back, to see that a track is
 * there and that the background and block colour change from one section to the next. Pictures are
 * compared by simple measures, the mean colour of the sky and the number of coarse colours, not
 * against stored images. A second test checks the disks and ball materials by resource name,
 * including the names just outside the valid range.
 */
#include "scenes/ThemeLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "progress/BallSkins.h"
#include "gameplay/Spawner.h"
#include "gameplay/TrackLook.h"
#include "menus/Util.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Screenshot.h"
#include "platform/core/Time.h"
#include "platform/render/Window.h"
#include "support/PlaySceneFixture.h"

namespace {
// Small, because every pixel is drawn in software and the helpers below read them one by one.
constexpr int kW = 180, kH = 320;

class ThemeLookTest : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        Window::Options o;
        o.backend = Window::Backend::Software;
        o.width = kW;
        o.height = kH;
        ASSERT_TRUE(Window::Open(o));
    }
    void TearDown() override {
        RenderSystem::Reset();
        Window::Close();
        // Drops the named resources, so the next test starts without those registered here.
        Resources::Reset();
        PlaySceneFixture::TearDown();
    }
    static PicturePtr Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        if (p)
            if (const char* dir = std::getenv("BEATBOUNCE_SHOT_DIR")) Screenshot::WritePng(*p, std::string(dir) + "/" + name);
        // Null when the capture failed; the callers assert on it. The file is written only if the
        // environment variable names a directory.
        return p;
    }
    // Mean colour of the top quarter: mostly sky, above the track.
    static Color Sky(const Picture& p) {
        Color s{0, 0, 0, 0};
        int n = 0;
        for (int y = 0; y < kH / 4; ++y)
            for (int x = 0; x < kW; ++x, ++n) {
                Color c = p.Get(x, y);
                s.r += c.r, s.g += c.g, s.b += c.b;
            }
        return {s.r / n, s.g / n, s.b / n, 1};
    }
    // Sum of the three channel differences, from 0 to 3, without alpha. A change of 0.05 in each
    // channel gives 0.15.
    static float Distance(const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    }
    // Coarse colours present: a blank or single-colour picture has one or two.
    static std::size_t Variety(const Picture& p) {
        std::set<int> seen;
        for (int y = 0; y < kH; y += 4)
            for (int x = 0; x < kW; x += 4) {
                Color c = p.Get(x, y);
                // Each channel becomes a step from 0 to 7 and the three are packed as base-8
                // digits, so different triples never share a number. Mid grey gives 3, 3, 3, which
                // is 219; white gives 511.
                seen.insert(static_cast<int>(c.r * 7) * 64 + static_cast<int>(c.g * 7) * 8 + static_cast<int>(c.b * 7));
            }
        return seen.size();
    }
};
}  // namespace

TEST_F(ThemeLookTest, EveryThemeShowsItsTrackOnABackgroundThatChangesBySection) {
    for (int theme = 0; theme < ThemeLook::kThemes; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        OpenSong(120, 1.0f, 60, theme);
        Engine::RunFrames(2);
        Spawner* sp = Spawner::instance;
        ASSERT_TRUE(sp && sp->ready);
        // With fewer than two backgrounds there would be no other section to change to.
        ASSERT_GE(sp->look->bgsIm.size(), 2u);
        ASSERT_EQ(sp->look->colors.size(), sp->look->bgsIm.size());
        PicturePtr a = Shot("theme" + std::to_string(theme) + "a.png");
        ASSERT_TRUE(a);
        EXPECT_GT(Variety(*a), 12u);
        const Color skyA = Sky(*a);
        const Color tileA = sp->blockColor;

        // The next section: what onGame does at a section boundary.
        sp->run.spawnCount = sp->blockTotal + RemoteVariables::Distance_Interval;
        // Called directly once the count is moved on, so the section changes now and not after a
        // stretch of play.
        sp->onGame();
        // The second picture must wait for the fade to finish, or it would show a blend of both
        // backgrounds. The wait follows game time, not a fixed number of frames.
        const double t0 = Time::time;
        while (Time::time - t0 < TrackLook::kBackgroundFade + 0.1) Engine::RunFrames(1);
        PicturePtr b = Shot("theme" + std::to_string(theme) + "b.png");
        ASSERT_TRUE(b);
        // Theme 6 is the exception that keeps its look: the sky may differ by a trace, the block
        // colour not at all.
        if (theme == 6) {
            EXPECT_LT(Distance(Sky(*b), skyA), 0.02f);
            EXPECT_EQ(sp->blockColor, tileA);
        } else {
            EXPECT_GT(Distance(Sky(*b), skyA), 0.15f);
            EXPECT_GT(Distance(sp->blockColor, tileA), 0.3f);
        }
        SceneManager::Reset();
    }
}

TEST_F(ThemeLookTest, ThemeDisksAndBallMaterialsAreNamedResources) {
    ThemeLook::RegisterResources();
    std::set<const Picture*> disks;
    for (int t = 0; t < ThemeLook::kThemes; ++t) {
        PicturePtr d = Resources::LoadPicture("ThemeDisk/" + std::to_string(t));
        ASSERT_TRUE(d) << t;
        // The same pointer both times: the name leads to one shared picture, not a new one per
        // call. The set of pointers relies on this to count distinct disks.
        EXPECT_EQ(d, Resources::LoadPicture("ThemeDisk/" + std::to_string(t)));
        EXPECT_EQ(d->Get(0, 0).a, 0);  // round
        // Half way across and a quarter down: in a disk that fills its picture this is half a
        // radius from the centre, well inside the edge.
        EXPECT_GT(d->Get(d->width() / 2, d->height() / 4).a, 0.99f);
        disks.insert(d.get());
    }
    EXPECT_EQ(disks.size(), 8u);
    EXPECT_FALSE(Resources::LoadPicture("ThemeDisk/8"));
    EXPECT_FALSE(Resources::LoadPicture("ThemeDisk/x"));
    // Ball id i uses material i + 1; one trail gradient per ball.
    const int balls = static_cast<int>(BallSkins::Count());
    EXPECT_GE(balls, 21);  // the video balls go up to id 20
    EXPECT_TRUE(Resources::LoadMaterial("BallMaterials/1"));
    EXPECT_TRUE(Resources::LoadMaterial("BallMaterials/" + std::to_string(balls)));
    // Material names run from 1 to the number of balls, so 0 and the count plus one must both be
    // refused; with 21 balls, that is 22.
    EXPECT_FALSE(Resources::LoadMaterial("BallMaterials/0"));
    EXPECT_EQ(Util::GetBallMaterial(), Resources::LoadMaterial("BallMaterials/1"));  // ball 0 without a store
    EXPECT_FALSE(Resources::LoadMaterial("BallMaterials/" + std::to_string(balls + 1)));
}
