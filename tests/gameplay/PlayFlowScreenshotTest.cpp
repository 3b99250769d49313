/*
 * Drives the prepare, revive, pause and results screens into chosen states and checks the drawn
 * pixels as well as the objects behind them. SetUp opens a software screen and a song of 100
 * beats, so a score reads as a percentage. A test sets counters, balance or catalogue by hand,
 * shows a screen, lets frames run until its animation has settled and takes a picture with Shot.
 * Centre turns an element into a pixel position and Share measures how much of a square around it
 * has the wanted colour. State must be set before the screen is shown, because the screens read it
 * at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/GameCompletedUI.h"
#include "gameplay/GameController.h"
#include "gameplay/PauseUI.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/loop/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "scenes/UiArt.h"
#include "support/PlaySceneFixture.h"
#include "support/SoftwareScreen.h"
#include "support/TextFit.h"

namespace {

// The four play-flow screens over a theme scene, drawn by the software renderer at 540 x 960 in
// each of their states; pictures are written next to the test binary for a look.
class PlayFlowScreenshotTest : public PlaySceneFixture {
protected:
    // The software screen is opened before the song, so the scene's first frames already have
    // something to draw on. A failed ASSERT here makes GoogleTest skip the test body, but TearDown
    // still runs.
    void SetUp() override {
        PlaySceneFixture::SetUp();
        ASSERT_TRUE(OpenSoftwareScreen());
        auto* texts = SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        ASSERT_TRUE(texts->GetDictionary(Files::ReadAll(Files::AssetPath("Resources/localization.csv")).value_or(""),
                                         std::string("English")));
        RemoteVariables::StarBonus = 10;
        OpenSong(120, 1.0f, 60, 1);
        Engine::RunFrames(3);
        Spawner::instance->jumpTime = 0.5f;
        // Both values are overwritten after the scene has run its first frames: 50 s at 0.5 s a
        // jump gives 100 beats, so a score of 35 means 35 %.
        Spawner::instance->fullTime = 50;  // 100 beats
    }
    // Scene objects go first, while the UI, the renderer and the window they were drawn with still
    // exist; the base fixture is torn down last, the reverse of SetUp.
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PlaySceneFixture::TearDown();
    }
    static UIController* ui() { return UIController::ui; }
    static GameController* gc() { return GameController::controller; }
    static GameCompletedUI* results() { return ui()->gameover->GetComponent<GameCompletedUI>(); }
    // Adding 0.5 rounds to the nearest frame, so a product of 17.99 gives 18 frames and not 17.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * fps() + 0.5)); }

    // A failed capture is only recorded here and comes back as null, so a caller that reads pixels
    // has to assert on the result first.
    PicturePtr Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        EXPECT_TRUE(p);
        if (p) Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/playflow_" + name + ".png");
        return p;
    }
    // Pixel centre of an element of the UI hub.
    static std::pair<int, int> Centre(SceneObject* o) {
        // The rectangle is in canvas units while pictures are read in pixels, so the middle is
        // converted through the hub's canvas. The casts cut off fractions, which is less than a
        // pixel.
        UiRect r = o->GetComponent<RectTransform>()->CanvasRect();
        auto* canvas = ui()->gameObject()->GetComponent<UiCanvas>();
        Vector2 c = canvas->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
        return {static_cast<int>(c.x), static_cast<int>(c.y)};
    }
    // The name has to exist below the hub, since the object found is used without a check. Hidden
    // elements work too, which the revive test relies on.
    static std::pair<int, int> Centre(const char* name) { return Centre(ui()->gameObject()->FindDeep(name)); }
    // Each colour channel must differ by less than the tolerance; alpha is not compared.
    static bool Near(const Color& c, const Color& want, float tol = 0.15f) {
        return std::fabs(c.r - want.r) < tol && std::fabs(c.g - want.g) < tol && std::fabs(c.b - want.b) < tol;
    }
    // The square has 2 * half + 1 pixels a side: half = 4 looks at 81 pixels, half = 20 at 1681.
    // With half = 0 one pixel is still counted, so the division has a divisor.
    static float Share(const Picture& p, std::pair<int, int> at, int half, const std::function<bool(const Color&)>& pred) {
        int n = 0, all = 0;
        for (int j = at.second - half; j <= at.second + half; ++j)
            for (int i = at.first - half; i <= at.first + half; ++i, ++all) n += pred(p.Get(i, j)) ? 1 : 0;
        return float(n) / all;
    }
    static bool White(const Color& c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }
    // The results are hidden before they are shown, so a test can end several runs in one scene
    // and each showing starts from a hidden screen. The revive count is zeroed so that nothing
    // carries over from the run before.
    void EndRun(int score, int diamond) {
        ui()->gameui->SetActive(false);
        gc()->game = GameStatus::DIE;
        gc()->score = score;
        gc()->diamond = diamond;
        gc()->replayCount = 0;
        ui()->continueui->SetActive(false);
        ui()->gameover->SetActive(false);
        ui()->ShowGameOver();
        RunSeconds(2.5);  // the stars have landed and the counters have counted
    }
    // The list is emptied first, which leaves this one song as the only candidate for the next
    // song panel.
    static void Catalogue(const std::string& type, int price) {
        RemoteFilesData::instance->songList.Clear();
        RemoteFilesData::instance->songList.Set(
            std::make_shared<Item>("next.mp3", "Sunrise Drive", 120, 0.5f, price, type, 1));
    }
};

TEST_F(PlayFlowScreenshotTest, PrepareShowsTheCallAndTheHand) {
    RunSeconds(0.5);
    PicturePtr p = Shot("prepare");
    ASSERT_TRUE(p);
    EXPECT_GT(Share(*p, Centre("TapToPlay"), 20, White), 0.1f) << "the white call to play";
    EXPECT_GT(Share(*p, Centre("Hand"), 8, White), 0.5f) << "the fingertip of the hint";
}

TEST_F(PlayFlowScreenshotTest, ReviveOfferWithAndWithoutEnoughDiamonds) {
    ui()->gameui->SetActive(false);  // a run was under way
    gc()->score = 15;
    CoreData::instance->SetBestScore(20, Spawner::instance->song->path);
    // Revive prices reach at most 50 diamonds over the price groups, so 100 pays for whichever
    // group is drawn and 0 for none.
    for (int diamonds : {100, 0}) {
        CoreData::instance->SetDiamonds(diamonds);
        ui()->continueui->SetActive(false);
        ui()->ShowContinue();
        // Far shorter than the three-second countdown, so the offer is still open and its ring
        // still largely drawn.
        RunSeconds(0.3);
        PicturePtr p = Shot(diamonds ? "revive_diamonds" : "revive_no_diamonds");
        ASSERT_TRUE(p);
        auto card = Centre("Window");
        EXPECT_GT(Share(*p, {card.first - 200, card.second}, 10, White), 0.8f) << "the white card";
        EXPECT_GT(Share(*p, Centre("Ring"), 60, [](const Color& c) { return Near(c, UiArt::kPink); }), 0.3f)
            << "the countdown ring";
        auto diamond = Centre("continueButtonDiamond");
        // Both sides are booleans, so the green must be there with 100 diamonds and must be
        // missing with 0. The hidden button still has a rectangle, which lets the same spot be
        // sampled in both rounds.
        EXPECT_EQ(Share(*p, {diamond.first + 120, diamond.second}, 4, [](const Color& c) { return Near(c, UiArt::kGreen); }) > 0.5f,
                  diamonds > 0)
            << "the diamonds button only with enough diamonds";
        // Alone, the video button stands in the middle of the two buttons' room (it left an empty
        // slot under it).
        auto rt = [](const char* n) { return ui()->continueui->FindDeep(n)->GetComponent<RectTransform>(); };
        // Larger y is higher up. With both buttons the slots lie at -405 and -540, 135 apart;
        // alone, the video button is expected halfway, at -472.5.
        const float video = rt("continueButton")->anchoredPosition.y, pay = rt("continueButtonDiamond")->anchoredPosition.y;
        if (diamonds)
            EXPECT_GT(video, pay + 100);
        else
            EXPECT_NEAR(video, (-405.0f + -540.0f) / 2, 1);
    }
}

TEST_F(PlayFlowScreenshotTest, PauseDimsTheTrackAndCountsDown) {
    ui()->gameui->SetActive(false);
    // Game time stands still from here on, so the pause screen and its countdown have to advance
    // on unscaled time.
    Time::timeScale = 0;
    ui()->ShowPause();
    RunSeconds(0.6);
    PicturePtr paused = Shot("pause");
    ASSERT_TRUE(paused);
    auto button = Centre("PauseCountDown");
    EXPECT_GT(Share(*paused, {button.first + 48, button.second}, 4, [](const Color& c) { return Near(c, UiArt::kGreen); }),
              0.6f);
    ui()->pauseui->GetComponent<PauseUI>()->CountDown();
    // The countdown starts at 2 and changes after a second, so 0.2 s in the picture still holds
    // the first number.
    RunSeconds(0.2);
    PicturePtr counting = Shot("pause_countdown");
    ASSERT_TRUE(counting);
    EXPECT_GT(Share(*counting, Centre(ui()->pauseui->FindDeep("CountDown")), 40, White), 0.08f) << "the big 2";
    EXPECT_FALSE(ui()->pauseui->FindDeep("PausePrompt")->activeSelf());
}

TEST_F(PlayFlowScreenshotTest, ResultsWithZeroOneAndThreeStars) {
    struct Case {
        int score;
        int stars;
        const char* name;
    } cases[] = {{12, 0, "results_0_stars"}, {35, 1, "results_1_star"}, {100, 3, "results_3_stars"}};
    RemoteFilesData::instance->songList.Clear();  // no other song: no panel
    // Of 100 beats, 12 is below the 30 % that the first star needs, 35 is above it and 100 earns
    // all three.
    for (auto c : cases) {
        EndRun(c.score, 7);
        PicturePtr p = Shot(c.name);
        ASSERT_TRUE(p);
        ASSERT_EQ(results()->stars, c.stars);
        SceneObject* stars[3] = {results()->star1, results()->star2, results()->star3};
        for (int k = 0; k < 3; ++k) {
            // The wider tolerance allows for shading on the star. The check works both ways: an
            // unearned star must stay at or below 40 % yellow.
            float yellow = Share(*p, Centre(stars[k]), 6, [](const Color& c) { return Near(c, UiArt::kYellow, 0.25f); });
            EXPECT_EQ(yellow > 0.4f, k < c.stars) << c.name << " star " << k + 1;
        }
        EXPECT_EQ(results()->scoreText->text, std::to_string(c.score));
        EXPECT_FALSE(results()->unlockSong->activeSelf());
        EXPECT_GT(Share(*p, Centre("Replay"), 10, [](const Color& c) { return Near(c, UiArt::kGreen); }), 0.3f);
    }
}

// The rank is drawn inside the board button ("--" signed out, up to a long global rank), clear
// of the x2 button, and every text of the results fits its box and its picture.
TEST_F(PlayFlowScreenshotTest, RankTextSitsInsideTheBoardButton) {
    // A locked song brings up the next song panel as well, so its texts are part of the fit check
    // below.
    Catalogue("LOCK", 50);
    EndRun(12, 3);
    results()->rankButton->SetActive(true);  // this fixture's song is an own song, which has no board
    // One frame lets the layout take in the button that was just switched on.
    Engine::RunFrame();
    Shot("results_rank");
    UiRect button = results()->rankButton->GetComponent<RectTransform>()->CanvasRect();
    UiRect x2 = results()->x2Diamond->GetComponent<RectTransform>()->CanvasRect();
    for (const char* rank : {"--", "1", "12345"}) {
        SCOPED_TRACE(rank);
        results()->rankText->SetText(rank);
        UiRect r = results()->rankText->gameObject()->GetComponent<RectTransform>()->CanvasRect();
        EXPECT_TRUE(TextFit::Inside(r, button, 0.5f)) << TextFit::Str(r) << " outside " << TextFit::Str(button);
        UiRect inter = r.Intersect(x2);
        // An overlap needs a positive width and height, so rectangles that merely share an edge
        // pass.
        EXPECT_TRUE(inter.w <= 0 || inter.h <= 0) << "under the x2 button";
        UiRect touch = button.Intersect(x2);
        EXPECT_TRUE(touch.w <= 0 || touch.h <= 0) << "the x2 button clear of the board button";
        auto problems = TextFit::Check();
        EXPECT_TRUE(problems.empty()) << TextFit::Describe(problems);
    }
}

TEST_F(PlayFlowScreenshotTest, NextSongPanelInEachOfItsForms) {
    struct Case {
        const char* type;
        int price, diamonds;
        const char* button;
        const char* name;
    } cases[] = {{"LOCK", 50, 200, "UnlockSong", "panel_locked"},
                 {"OPEN", 0, 0, "PlayNext", "panel_open"}};
    for (auto c : cases) {
        Catalogue(c.type, c.price);
        // The balance is set before the run ends because the choice of song and button depends on
        // it when the results open.
        CoreData::instance->SetDiamonds(c.diamonds);
        EndRun(40, 0);
        PicturePtr p = Shot(c.name);
        ASSERT_TRUE(p);
        ASSERT_TRUE(results()->unlockSong->activeSelf()) << c.name;
        EXPECT_GT(Share(*p, Centre("UnlockSongPanel"), 4, White), 0.5f) << c.name;
        // Exactly one of the three buttons may be active, so the video button has to stay hidden
        // in both cases.
        for (const char* b : {"UnlockSong", "PlayNext", "UnlockVideo"})
            EXPECT_EQ(ui()->gameover->FindDeep(b)->activeSelf(), std::string(b) == c.button) << c.name << " " << b;
    }
    // Paid: the play button takes the pay button's place.
    Catalogue("LOCK", 50);
    // Neither case above bought the song, so it still counts as locked; a stored unlock would
    // override the catalogue's type. The 200 diamonds cover its price of 50.
    CoreData::instance->SetDiamonds(200);
    EndRun(40, 0);
    results()->UnlockNextSong();
    RunSeconds(0.5);
    PicturePtr p = Shot("panel_unlocked");
    ASSERT_TRUE(p);
    EXPECT_TRUE(results()->unlockSongPlay->activeSelf());
    // Compared through the lookup, so a reworded table entry does not break the test.
    EXPECT_EQ(results()->unlockSongDesc->text, LocalizationManager::Get("SONG_UNLOCKED"));
}

}  // namespace
