/*
 * Starts the game headless with --screenshot path@seconds and judges the PNG files, the exit code
 * and the error text it leaves behind. One test takes two pictures in a run and compares their
 * pixels under each of two renderers. The other asks for pictures that cannot be taken and expects
 * a message and no file.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/render/Picture.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// Gives null when the image cannot be loaded, so a caller must check before reading sizes or
// pixels.
PicturePtr LoadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;
    auto p = Picture::FromSurface(s);
    SDL_FreeSurface(s);
    return p;
}
}  // namespace

TEST(ScreenshotOptionTest, HeadlessRunSavesEachScreenshotAtItsTime) {
    for (const char* renderer : {"offscreen", "software"}) {
        TempDir dir;
        std::string a = dir.File("early.png"), b = dir.File("late.png");
        // The late shot is due at 1 s, exactly the length of the run, so a picture timed at the
        // very end must still be written.
        int rc = RunGame({"--headless", "--scene", "RenderGallery", "--seconds", "1", "--renderer", renderer, "--size",
                      "270x480", "--data-dir", dir.File("data"), "--screenshot", a + "@0.25", "--screenshot",
                      b + "@1"},
                     dir.File("err.txt"));
        ASSERT_EQ(rc, 0) << *Files::ReadAll(dir.File("err.txt"));
        auto pa = LoadPng(a), pb = LoadPng(b);
        ASSERT_TRUE(pa && pb) << renderer;
        EXPECT_EQ(pa->width(), 270);
        EXPECT_EQ(pa->height(), 480);
        // The ball has moved on between the two: different pictures.
        EXPECT_FALSE(std::equal(pa->data(), pa->data() + pa->pitch() * pa->height(), pb->data())) << renderer;
    }
}

// The two failures differ in weight: without a renderer the run exits with 1, while a time past
// the end (5 s in a 0.2 s run) exits with 0 and only leaves a message.
TEST(ScreenshotOptionTest, ScreenshotWithoutRendererOrAfterTheEndIsReported) {
    TempDir dir;
    std::string shot = dir.File("never.png");
    EXPECT_EQ(RunGame({"--headless", "--renderer", "none", "--seconds", "0.1", "--data-dir", dir.File("data"),
                   "--screenshot", shot + "@0.05"},
                  dir.File("err.txt")),
              1);
    EXPECT_NE(Files::ReadAll(dir.File("err.txt"))->find("--screenshot needs a renderer"), std::string::npos);
    EXPECT_EQ(RunGame({"--headless", "--seconds", "0.2", "--data-dir", dir.File("data"), "--screenshot", shot + "@5"},
                  dir.File("err2.txt")),
              0);
    EXPECT_NE(Files::ReadAll(dir.File("err2.txt"))->find("not taken"), std::string::npos);
    // Both runs were given this same path, so one check covers both.
    EXPECT_FALSE(Files::Exists(shot));
}
