/*
 * Checks the in-play screen: the road progress bar, the conversion from landings to a place on
 * that bar, and the back key. The fixture builds a small canvas by hand and hangs its parts on the
 * controller's fields. RoadPercent turns a landing count into a bar value, SetRoadPercentAt shows
 * it as fill, marker and stars, and ResetSetRoadPercent returns all three to the start. The back
 * key test adds a fader and a game controller and watches whether a fade begins.
 */
#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "menus/SceneFader.h"
#include "gameplay/GameController.h"
#include "gameplay/BackKey.h"
#include "menus/MenuTestBase.h"
#include "gameplay/UIController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace {

class UIControllerTest : public MenuTestBase {
  protected:
    UIController* ui = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        AwakeBatch batch;
        auto* obj = SceneObject::Create("UICanvas");
        ui = obj->AddComponent<UIController>();
        ui->roadPercent = SceneObject::Create("RoadPercent", obj);
        ui->roadPercentFill = SceneObject::Create("Fill", ui->roadPercent)->AddComponent<UiImage>();
        ui->roadPercentPin = SceneObject::Create("Pin", ui->roadPercent)->AddComponent<RectTransform>();
        for (int i = 0; i < 3; ++i)
            ui->roadPercentStars[static_cast<std::size_t>(i)] =
                SceneObject::Create("Star" + std::to_string(i), ui->roadPercent);
        ui->gameui = SceneObject::Create("GameUI", obj);
        ui->continueui = SceneObject::Create("ContinueUI", obj);
        // Hidden from the start, so that the revive offer counts as up only when a test shows it.
        ui->continueui->SetActive(false);
    }
    // Counts the star marks that are showing, without telling which ones.
    int Stars() const {
        int n = 0;
        for (auto* s : ui->roadPercentStars) n += s->activeSelf();
        return n;
    }
};

TEST_F(UIControllerTest, ProgressBarStarMarksAndMarkerFollowTheThresholds) {
    ui->ResetSetRoadPercent();
    EXPECT_TRUE(ui->roadPercent->activeSelf());
    EXPECT_EQ(Stars(), 0);
    // The stars come just before the round values: 79 has none but 79.5 has one, and 238.9 has two
    // but 239 has three.
    struct Case {
        float a;
        int stars;
        float pin;
    };
    // Each case continues from the one before, as a run does.
    const Case cases[] = {{79, 0, 79},         {79.5f, 1, 79.5f}, {80, 1, 80},   {159, 1, 159}, {160, 2, 160},
                          {238.9f, 2, 238.9f}, {239, 3, 239},     {290, 3, 290}, {300, 3, 290}};
    for (const auto& c : cases) {
        ui->SetRoadPercentAt(c.a);
        EXPECT_EQ(Stars(), c.stars) << c.a;
        EXPECT_FLOAT_EQ(ui->roadPercentPin->anchoredPosition.y, c.pin) << c.a;
        // The fill is not limited as the marker is: at 300 the marker stays at 290 while the fill
        // goes to 300 / 290, a little over 1.
        EXPECT_FLOAT_EQ(ui->roadPercentFill->fillAmount, c.a / 290) << c.a;
    }
    ui->ResetSetRoadPercent();
    EXPECT_EQ(Stars(), 0);
    EXPECT_FLOAT_EQ(ui->roadPercentPin->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(ui->roadPercentFill->fillAmount, 0);
    ui->HideRoadPercent();
    EXPECT_FALSE(ui->roadPercent->activeSelf());
}

TEST_F(UIControllerTest, AThirdOfTheSongsJumpsMakesEightyAndTheFirstStar) {
    // 60 s at one jump per 0.5 s: 120 jumps; 40 landings are a third of them.
    EXPECT_FLOAT_EQ(UIController::RoadPercent(40, 60, 0.5f), 80);
    // All 120 jumps give 240, which is past the third star's mark of 239, so a song played to its
    // end earns three stars.
    EXPECT_FLOAT_EQ(UIController::RoadPercent(120, 60, 0.5f), 240);
    EXPECT_FLOAT_EQ(UIController::RoadPercent(10, 0, 0.5f), 0) << "no song length yet";
    ui->ResetSetRoadPercent();
    ui->SetRoadPercentAt(UIController::RoadPercent(40, 60, 0.5f));
    EXPECT_EQ(Stars(), 1);
}

TEST_F(UIControllerTest, BackKeyInPlayGoesHomeUnlessTheReviveOfferIsUp) {
    SceneFader* fader = SceneFader::Create(GameServices());
    auto* gc = SceneObject::Create("GameController")->AddComponent<GameController>();
    Engine::RunFrame();
    GameController::controller = gc;
    // The state, whether the game panel shows, whether the revive offer shows, and whether a press
    // should start a fade. Being dead does not block the key by itself; the offer does.
    struct Case {
        GameStatus state;
        bool prepare, revive, fades;
    };
    const Case cases[] = {{GameStatus::DIE, false, true, false},
                          {GameStatus::DIE, true, false, true},
                          {GameStatus::LIVE, false, false, true}};
    for (const auto& c : cases) {
        gc->game = c.state;
        ui->gameui->SetActive(c.prepare);
        ui->continueui->SetActive(c.revive);
        BackKey::Released();
        EXPECT_EQ(fader->isAnimated, c.fades) << static_cast<int>(c.state) << c.prepare << c.revive;
        // A second press while the fade runs does nothing more.
        BackKey::Released();
        // The fade is cut short and its flag cleared, or the next case would find the fade of this
        // one still running.
        fader->StopAllCoroutines();
        fader->isAnimated = false;
    }
}

}  // namespace
