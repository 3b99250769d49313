/*
 * Draws small scenes and judges the resulting pixels, once for each backend named in the
 * instantiation near the end. A typical test places a camera, adds objects, calls Draw for a
 * picture and reads it at points that ScreenOf projects from world positions, or counts matching
 * pixels in a region with Count. Colour checks use wide margins instead of exact values, so
 * shading may vary between backends. Tests that loop over cases reset the scene first, which means
 * the camera must be made again each time. The window tests at the end open their own window
 * instead.
 */
#include <SDL_image.h>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/Time.h"
#include "scenes/RenderGallery.h"
#include "support/RenderTestBase.h"
#include "support/TempDir.h"

namespace {
SceneObject* Box(const char* name, Vector3 pos, Vector3 scale, Color c, Color emission = {0, 0, 0, 1}) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().localPosition = pos;
    o->transform().localScale = scale;
    o->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, std::make_shared<Material>(c, emission));
    return o;
}
// Two whole-screen background pictures, red under blue; the blue one.
ScreenImage* RedUnderBlue(SceneObject* bg) {
    // Keeps the default sorting order, so the blue picture with order 1 is drawn after it and
    // covers it.
    bg->AddComponent<ScreenImage>()->color = {1, 0, 0, 1};
    auto* blue = bg->AddComponent<ScreenImage>();
    blue->color = {0, 0, 1, 1};
    blue->sortingOrder = 1;
    return blue;
}
// The channel must exceed 0.3 and twice each other one: (0.5, 0.2, 0.1) passes, (0.5, 0.3, 0) does
// not.
bool Reddish(const Color& c) { return c.r > 0.3f && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Greenish(const Color& c) { return c.g > 0.3f && c.g > 2 * c.r && c.g > 2 * c.b; }
}  // namespace

class RenderTest : public RenderTestBase {};

TEST_P(RenderTest, NearBoxCoversFarBoxWhateverTheOrderTheyWereMade) {
    // Trying both orders of creation rules out a result that is right only because the near box
    // happened to be drawn last.
    for (bool nearFirst : {true, false}) {
        SceneManager::Reset();
        MakeCamera({0, 0, 0});
        auto makeNear = [] { Box("Near", {0, 0, 6}, {1, 1, 1}, {0, 1, 0}); };
        auto makeFar = [] { Box("Far", {0, 0, 12}, {6, 6, 1}, {1, 0, 0}); };
        if (nearFirst) {
            makeNear();
            makeFar();
        } else {
            makeFar();
            makeNear();
        }
        PicturePtr p = Draw();
        ASSERT_TRUE(p);
        // Seen from the origin, the near box reaches 0.5 / 5.5 = 0.09 off the view axis and the
        // far one 3 / 11.5 = 0.26. The centre is therefore covered by both, and the point a
        // quarter across by the far box alone.
        EXPECT_TRUE(Greenish(p->Get(kW / 2, kH / 2))) << "near first: " << nearFirst;
        EXPECT_TRUE(Reddish(p->Get(kW / 4, kH / 2))) << "near first: " << nearFirst;
        EXPECT_EQ(Count(*p, [](const Color& c) { return Luma(c) > 0.02f; }, 0, 0, kW, 20), 0);  // sky stays clear
    }
}

TEST_P(RenderTest, BallAboveAnyPartOfATileIsDrawnOverIt) {
    // Seen from behind and above, a ball over the tile's far half has its centre farther away
    // than the tile's centre; it must still be drawn after the tile.
    for (float z : {-0.9f, 0.0f, 0.9f}) {
        SceneManager::Reset();
        MakeCamera({0, 4.2f, -6.5f}, 24);
        // The top face lies at -0.175 + 0.35 / 2 = 0, and a ball of radius 0.4 centred at height
        // 0.4 just rests on it.
        Box("Tile", {0, -0.175f, 0}, {2.2f, 0.35f, 2.2f}, {0, 0, 1});
        SceneObject* ball = SceneObject::Create("Ball");
        // At z 0.9 the ball's centre is about 8.3 from the camera and the tile's about 7.8, so
        // drawing by centre distance, farthest first, would paint the tile over the ball.
        ball->transform().localPosition = {0, 0.4f, z};
        ball->transform().localScale = {0.8f, 0.8f, 0.8f};
        ball->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, std::make_shared<Material>(Color{1, 0, 0}));
        PicturePtr p = Draw();
        ASSERT_TRUE(p);
        auto [bx, by] = ScreenOf({0, 0.4f, z});
        EXPECT_TRUE(Reddish(p->Get(bx, by))) << "ball at z " << z;
        // The ball's lower part, in front of the tile top.
        auto [lx, ly] = ScreenOf({0, 0.1f, z - 0.1f});
        EXPECT_TRUE(Reddish(p->Get(lx, ly))) << "ball at z " << z;
    }
}

TEST_P(RenderTest, TileTopIsLitDifferentlyFromItsSides) {
    MakeCamera({0, 3, -5}, 30);
    Box("Tile", {0, 0, 0}, {2, 0.5f, 2}, {0.8f, 0.8f, 0.8f});
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    // The two points are the middles of the top face, at height 0.5 / 2, and of the face towards
    // the camera, at z -2 / 2.
    auto [tx, ty] = ScreenOf({0, 0.25f, 0});
    auto [fx, fy] = ScreenOf({0, 0, -1});
    Color top = p->Get(tx, ty), front = p->Get(fx, fy);
    // Sides that came out black would also differ from the top, so the front has to be visibly lit
    // first.
    EXPECT_GT(Luma(front), 0.1f);
    EXPECT_GT(Luma(top), Luma(front) + 0.1f) << "top " << Luma(top) << " front " << Luma(front);
}

TEST_P(RenderTest, BoxReachingBehindTheCameraIsClippedNotScrambled) {
    MakeCamera({0, 1, 0}, 10);
    // The box runs from z -10 to 20 with the camera at z 0, one unit above its top. Corners behind
    // the camera have negative depth, and projecting them unclipped would flip them to the wrong
    // side of the picture.
    Box("LongTile", {0, -0.25f, 5}, {2, 0.5f, 30}, {0, 0, 1});
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    Color bottom = p->Get(kW / 2, kH - 3);
    EXPECT_GT(bottom.b, 0.3f);
    EXPECT_LT(bottom.r + bottom.g, 0.1f);
    // Blue in the top rows would be geometry thrown above the horizon.
    EXPECT_EQ(Count(*p, [](const Color& c) { return c.b > 0.05f; }, 0, 0, kW, 30), 0);
}

TEST_P(RenderTest, EmissionMakesASphereGlowAroundItself) {
    struct Case {
        Color emission;
        bool glows;
    } cases[] = {{{0.9f, 0.1f, 0.7f}, true}, {{0, 0, 0}, false}};
    for (const Case& c : cases) {
        SceneManager::Reset();
        MakeCamera({0, 0, 0});
        SceneObject* ball = SceneObject::Create("Ball");
        ball->transform().localPosition = {0, 0, 5};
        ball->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, std::make_shared<Material>(Color{1, 1, 1}, c.emission));
        PicturePtr p = Draw();
        ASSERT_TRUE(p);
        Color centre = p->Get(kW / 2, kH / 2);
        EXPECT_GT(Luma(centre), 0.3f);
        // Just outside the ball's rim (radius 0.5 at distance 5).
        auto [rx, ry] = ScreenOf({0.75f, 0, 5});
        Color halo = p->Get(rx, ry);
        if (c.glows) {
            EXPECT_GT(halo.r, 0.1f);
            EXPECT_GT(halo.b, 0.1f);
            // The halo takes the hue of the emission, whose green is far weaker than its red,
            // although the ball itself is white.
            EXPECT_LT(halo.g, halo.r);
        } else {
            EXPECT_LT(Luma(halo), 0.02f);
        }
    }
}

TEST_P(RenderTest, TextMeshDrawsItsTextAndRedrawsWhenChanged) {
    MakeCamera({0, 0, 0});
    SceneObject* label = SceneObject::Create("Label");
    label->transform().localPosition = {0, 0, 5};
    auto* tm = label->AddComponent<TextMesh>("HELLO", 1.0f, Color{1, 1, 1});
    auto bright = [](const Color& c) { return Luma(c) > 0.6f; };
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    int lit = Count(*p, bright);
    EXPECT_GT(lit, 300);
    // Only in the band the text occupies (a line of 1 unit at distance 5).
    auto [x0, y0] = ScreenOf({-5, 0.6f, 5});
    auto [x1, y1] = ScreenOf({5, -0.6f, 5});
    EXPECT_EQ(Count(*p, bright, 0, 0, kW, y0), 0);
    EXPECT_EQ(Count(*p, bright, 0, y1, kW, kH), 0);
    int wideWidth = tm->picture()->width();
    tm->SetText("HI");
    // SetText has already replaced the picture here, before another frame is drawn.
    EXPECT_LT(tm->picture()->width(), wideWidth);
    // Another label with the same text reuses the picture (recycled tiles draw no new text).
    auto* twin = SceneObject::Create("Twin")->AddComponent<TextMesh>("HI", 1.0f, Color{1, 1, 1});
    // Pointer equality is meant: an equal but separately made picture would fail.
    EXPECT_EQ(twin->picture(), tm->picture());
    // Switched off so that the next count holds the pixels of the first label alone.
    twin->SetEnabled(false);
    p = Draw();
    EXPECT_LT(Count(*p, bright), lit);
    tm->SetText("");
    p = Draw();
    EXPECT_EQ(Count(*p, bright), 0);
}

TEST_P(RenderTest, ParticlesShowWhileAliveAndVanishAfterTheirLifetime) {
    MakeCamera({0, 0, 0});
    SceneObject* fx = SceneObject::Create("Burst");
    fx->transform().localPosition = {0, 0, 5};
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.startColor = {1, 0, 0, 1};
    // Without speed the particles stay within the 0.6 emission radius, which the region checked
    // below relies on.
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 0.5f;
    // With looping on, the cycle of 0.1 s would fire the burst again and again and the count would
    // never stay at 30.
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 30}};
    ps->shape.radius = 0.6f;
    ps->blend = RenderBlend::Alpha;
    Engine::RunFrames(2);
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    EXPECT_EQ(ps->particleCount(), 30);
    auto [x0, y0] = ScreenOf({-1, 1, 5});
    auto [x1, y1] = ScreenOf({1, -1, 5});
    EXPECT_GT(Count(*p, Reddish, x0, y0, x1, y1), 100);
    // The ten pixels left of the region are skipped as a margin for rounding.
    EXPECT_EQ(Count(*p, Reddish, 0, 0, x0 - 10, kH), 0);
    // Together with the first two frames this makes 42, or 0.7 s, past the lifetime of 0.5 s.
    Engine::RunFrames(40);
    EXPECT_EQ(ps->particleCount(), 0);
    p = Draw();
    EXPECT_EQ(Count(*p, Reddish), 0);
}

TEST_P(RenderTest, ScreenPicturesCrossFadeByAlphaBehindTheWorld) {
    MakeCamera({0, 0, 0});
    SceneObject* bg = SceneObject::Create("Bg");
    ScreenImage* blue = RedUnderBlue(bg);
    blue->alpha = 0.5f;
    Box("Tile", {0, 0, 5}, {1, 1, 1}, {0, 1, 0});
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    // The corner is clear of the box, so it shows the backgrounds alone: half blue over red gives
    // 0.5 of each.
    Color corner = p->Get(5, 5);
    EXPECT_NEAR(corner.r, 0.5f, 0.03f);
    EXPECT_NEAR(corner.b, 0.5f, 0.03f);
    EXPECT_LT(corner.g, 0.02f);
    EXPECT_TRUE(Greenish(p->Get(kW / 2, kH / 2)));  // the world is drawn over the backgrounds
    // A picture in front covers the world.
    auto* front = bg->AddComponent<ScreenImage>(nullptr, Renderer::Pass::Overlay);
    front->color = {1, 1, 1, 1};
    front->x = 0.25f;
    front->w = 0.5f;
    p = Draw();
    EXPECT_GT(Luma(p->Get(kW / 2, kH / 2)), 0.95f);
}

TEST_P(RenderTest, ABackgroundKeptWhileSteadyFollowsEveryChange) {
    // The composed background is kept between frames while it does not change: each change,
    // after steady frames or right after another change, shows in the next frame.
    MakeCamera({0, 0, 0});
    ScreenImage* blue = RedUnderBlue(SceneObject::Create("Bg"));
    // The runs of three frames let the background settle before the next change, and the runs of
    // one put two changes back to back. The last step sets the same alpha again, which must alter
    // nothing.
    const struct {
        float alpha;
        int frames;
    } steps[] = {{0.0f, 3}, {1.0f, 1}, {0.5f, 3}, {0.0f, 1}, {1.0f, 1}, {1.0f, 2}};
    for (const auto& step : steps) {
        blue->alpha = step.alpha;
        for (int i = 0; i < step.frames; ++i) {
            PicturePtr p = Draw();
            ASSERT_TRUE(p);
            Color c = p->Get(5, 5);
            // Red is covered in proportion to the blue picture's alpha: at 0.5 both channels are
            // 0.5, at 1 red is gone.
            EXPECT_NEAR(c.r, 1 - step.alpha, 0.03f) << "alpha " << step.alpha << " frame " << i;
            EXPECT_NEAR(c.b, step.alpha, 0.03f) << "alpha " << step.alpha << " frame " << i;
        }
    }
}

TEST_P(RenderTest, SpriteFacingUpIsSeenFromAboveAndNotEdgeOn) {
    // A pitch of 90 looks straight down on the sprite from 5 above. The second camera stands level
    // with it, so the flat sprite has no visible height there.
    struct Case {
        Vector3 camera;
        float pitch;
        bool visible;
    } cases[] = {{{0, 5, 0}, 90, true}, {{0, 0, -5}, 0, false}};
    for (const Case& c : cases) {
        SceneManager::Reset();
        MakeCamera(c.camera, c.pitch);
        SceneObject* s = SceneObject::Create("Shadow");
        auto* sr = s->AddComponent<SpriteRenderer>(nullptr, 2.0f, 2.0f, SpriteRenderer::Facing::Up);
        sr->color = {1, 0, 0, 1};
        PicturePtr p = Draw();
        ASSERT_TRUE(p);
        int red = Count(*p, Reddish);
        if (c.visible)
            EXPECT_GT(red, 1000);
        else
            EXPECT_LT(red, kW * 2);  // at most a line
    }
}

TEST_P(RenderTest, GalleryShowsEveryPrimitive) {
    SceneManager::Register("RenderGallery", BuildRenderGallery);
    SceneManager::LoadSceneNow("RenderGallery");
    // The small tolerance accepts a sum of frame times that ends a hair below 1.5, and 1000 bounds
    // the frames if the time is never reached.
    Engine::RunUntil([] { return Time::time >= 1.5 - 1e-6; }, 1000);
    PicturePtr p = Draw();
    ASSERT_TRUE(p);
    // Not blank: many different colours.
    std::vector<bool> seen(4096);
    int distinct = 0;
    for (int y = 0; y < kH; y += 2)
        for (int x = 0; x < kW; x += 2) {
            Color c = p->Get(x, y);
            // Each channel becomes a step from 0 to 15, so white gives 15 * 256 + 15 * 16 + 15 =
            // 4095, the last index. Near shades share a key and count once.
            int key = static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15);
            if (!seen[key]) distinct += 1;
            seen[key] = true;
        }
    EXPECT_GT(distinct, 60);
    // The ball (glowing white-pink) where the camera puts it.
    SceneObject* ball = SceneManager::Find("Ball");
    ASSERT_TRUE(ball);
    auto [bx, by] = ScreenOf(ball->transform().position());
    EXPECT_GT(Luma(p->Get(bx, by)), 0.7f);
    // The tile the ball rests on: cyan top (the shared tile material).
    SceneObject* tile = SceneManager::Find("Track/Tile3");
    ASSERT_TRUE(tile);
    // The offset moves the point off the tile's middle, away from the ball resting there.
    auto [tx, ty] = ScreenOf(tile->transform().position() + Vector3{0.7f, 0, -0.7f});
    Color top = p->Get(tx, ty);
    EXPECT_GT(top.b, top.r + 0.2f);
    EXPECT_GT(top.g, top.r + 0.2f);
    // The night sky behind: dark and blue-violet at the very top.
    Color sky = p->Get(kW / 2, 2);
    EXPECT_LT(Luma(sky), 0.45f);
    EXPECT_GT(sky.b, sky.g);
    // These figures belong to the latest frame drawn, so they must be read after Draw.
    const auto& st = RenderSystem::lastStats();
    EXPECT_GT(st.items, 40);
    EXPECT_GT(st.triangles, 200);
}

TEST_P(RenderTest, SaveWritesThePictureAsPngOrFailsCleanly) {
    // Nothing is placed in the scene, so the whole picture has the clear colour. Its three
    // channels differ, which would expose red and blue being swapped on the way through the file.
    MakeCamera({0, 0, 0}, 0, {0.2f, 0.4f, 0.6f, 1});
    TempDir dir;
    // The test does not make the folder "shots", so Save has to create it.
    std::string path = dir.File("shots/frame.png");
    ASSERT_TRUE(Screenshot::Save(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_TRUE(s);
    PicturePtr back = Picture::FromSurface(s);
    // IMG_Load hands the surface over to the caller, who must free it; the picture is still read
    // after this.
    SDL_FreeSurface(s);
    ASSERT_EQ(back->width(), kW);
    ASSERT_EQ(back->height(), kH);
    Color c = back->Get(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 0.2f, 0.01f);
    EXPECT_NEAR(c.g, 0.4f, 0.01f);
    EXPECT_NEAR(c.b, 0.6f, 0.01f);
    Log::StartCapture();
    // Folders cannot be created under /proc, so this fails even for a user with full rights.
    EXPECT_FALSE(Screenshot::Save("/proc/no/such/folder/frame.png"));
    EXPECT_NE(Log::Captured().find(" ex:"), std::string::npos);
}

// Runs every TEST_P above once with each backend, and BackendName supplies the suffix that tells
// the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, RenderTest,
                         ::testing::Values(Window::Backend::Software, Window::Backend::Offscreen), BackendName);

// Fixture for tests that open a window themselves; it closes the window before the engine's own
// teardown, so no backend is carried over into the next test.
class WindowTest : public EngineTestBase {
protected:
    void TearDown() override {
        Window::Close();
        EngineTestBase::TearDown();
    }
};

TEST_F(WindowTest, NoRendererMeansNothingIsDrawnAndScreenshotsFailWithALine) {
    // Opening with no backend counts as success, although no window is open and there is no
    // renderer afterwards.
    ASSERT_TRUE(Window::Open({Window::Backend::None}));
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_EQ(Window::renderer(), nullptr);
    Log::StartCapture();
    EXPECT_FALSE(Screenshot::Save("/tmp/never-written.png"));
    EXPECT_NE(Log::Captured().find("Screenshot."), std::string::npos);
}

TEST_F(WindowTest, SoftwareSurfaceHasTheAskedSize) {
    Window::Options o;
    // Two unequal, odd sizes would reveal swapped sides or a size rounded to an even number.
    o.backend = Window::Backend::Software;
    o.width = 321;
    o.height = 543;
    ASSERT_TRUE(Window::Open(o));
    EXPECT_EQ(Window::width(), 321);
    EXPECT_EQ(Window::height(), 543);
    // The software backend draws into a surface in memory, so it has a size but no SDL window.
    EXPECT_EQ(Window::sdlWindow(), nullptr);
}

TEST_F(WindowTest, BackendNamesRoundTrip) {
    for (auto b : {Window::Backend::None, Window::Backend::Software, Window::Backend::Offscreen,
                   Window::Backend::Accelerated}) {
        Window::Backend parsed{};
        // The result is asserted first, since a failed parse might leave a starting value that
        // happens to equal b.
        ASSERT_TRUE(Window::ParseBackend(Window::BackendName(b), parsed));
        EXPECT_EQ(parsed, b);
    }
    Window::Backend unused{};
    // An unknown name must be refused, not mapped to some default backend.
    EXPECT_FALSE(Window::ParseBackend("vulkan", unused));
}
