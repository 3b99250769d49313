/*
 * Checks how diamond changes reach the stored balance, the on-screen label, the sound effects and
 * the analytics events. The fixture builds a bar with two text labels, and a test calls Start
 * before it reads the label. Static UpdateDiamond calls then change the balance at once, while the
 * label catches up over the following frames. The tests therefore compare core->GetDiamonds()
 * straight away and Shown() only after running frames. The balance starts at 15, which the
 * expected totals build on.
 */
#include <gtest/gtest.h>

#include "menus/MenuTestBase.h"
#include "menus/TopBar.h"
#include "platform/ui/UiText.h"
#include "progress/UserEntry.h"

namespace {

class TopBarTest : public MenuTestBase {
  protected:
    // Raw pointers to components on scene objects, so they must not be used once the bar's object
    // is destroyed.
    TopBar* bar = nullptr;
    UiText* label = nullptr;
    UiText* plus = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        AwakeBatch batch;
        auto* obj = SceneObject::Create("TopBar");
        bar = obj->AddComponent<TopBar>();
        label = SceneObject::Create("DiamondText", obj)->AddComponent<UiText>();
        plus = SceneObject::Create("DiamondPlus", obj)->AddComponent<UiText>();
        bar->diamiondText = label;
        bar->diamondPlusText = plus;
    }
    // Clearing after the first frame keeps events recorded during startup out of the counts that
    // the tests check.
    void Start() {
        Engine::RunFrame();
        AnalyticsService::ClearRecent();
    }
    // std::stoi throws when the text does not begin with a number, so the label must already hold
    // a balance.
    int Shown() const { return std::stoi(label->text); }
    // Only `name` can sound, so a one-shot on the effects output means that effect played.
    void OnlyEffect(const std::string& name) {
        AudioManager::instance->listSfx = {
            AudioClip::Create(name, 44100, 2, std::vector<std::int16_t>(8820, 1000))};
        // The reset makes the one-shot count start from zero; no frames run between cases, so an
        // earlier effect would otherwise still be counted.
        AudioManager::instance->listGroup.clear();
        AudioOutput::Effects().Reset();
    }
};

TEST_F(TopBarTest, SoundsAndIncomeReportByChange) {
    struct Case {
        int change;
        Income_Type type;
        const char* sound;  // nullptr: silent
        bool reported;
        const char* source;  // the income's name in the report
    };
    // Among the income rows, 4 is silent and 5 plays "coins", and a zero income is still reported.
    // NONE rows are not reported, but they sound: "buy" for a loss, "coins" for the gain of 40.
    const Case cases[] = {{3, Income_Type::VIDEO, nullptr, true, "VIDEO"},
                          {4, Income_Type::PLAY, nullptr, true, "PLAY"},
                          {5, Income_Type::VIDEO, "coins", true, "VIDEO"},
                          {0, Income_Type::PLAY, nullptr, true, "PLAY"},
                          {7, Income_Type::COLLECT_STARS, "coins", true, "COLLECT_STARS"},
                          {2, Income_Type::HOURLY_GIFT, nullptr, true, "HOURLY_GIFT"},
                          {-20, Income_Type::NONE, "buy", false, ""},
                          {-1, Income_Type::NONE, "buy", false, ""},
                          {40, Income_Type::NONE, "coins", false, ""}};
    Start();
    for (const auto& c : cases) {
        // Each change is applied twice, once per available effect, so a wrong sound is caught as
        // well as a missing one.
        for (const char* effect : {"coins", "buy"}) {
            OnlyEffect(effect);
            AnalyticsService::ClearRecent();
            TopBar::UpdateDiamond(c.change, c.type);
            // The null check must come first, because building a std::string from nullptr is
            // undefined.
            const bool expected = c.sound && std::string(c.sound) == effect;
            EXPECT_EQ(AudioOutput::Effects().oneShotCount(), expected ? 1 : 0) << c.change << " " << effect;
            auto& events = AnalyticsService::Recent();
            // An assertion that stops the test, since events[0] is read next.
            ASSERT_EQ(events.size(), c.reported ? 1u : 0u) << c.change;
            if (c.reported) {
                EXPECT_EQ(events[0]["event"], "currency_income");
                EXPECT_EQ(events[0]["params"]["item_source"], c.source) << events[0].dump();
                EXPECT_EQ(events[0]["params"]["item_value"], std::to_string(c.change)) << events[0].dump();
            }
        }
    }
}

TEST_F(TopBarTest, LabelCountsToTheNewBalanceAfterTheEffectWhileTheBalanceChangesAtOnce) {
    Start();
    EXPECT_EQ(Shown(), 15);
    TopBar::UpdateDiamond(100, Income_Type::PLAY);
    EXPECT_EQ(core->GetDiamonds(), 115) << "stored at once";
    EXPECT_EQ(plus->text, "+100");
    EXPECT_TRUE(plus->gameObject()->activeSelf());
    Engine::RunFrames(20);  // a third of a second: still the effect
    EXPECT_EQ(Shown(), 15);
    // 26 frames in total, by which time the effect is over and the plus label is hidden.
    Engine::RunFrames(6);
    EXPECT_FALSE(plus->gameObject()->activeSelf());
    int last = Shown(), frames = 0;
    // The frame cap ends the loop if the label never reaches 115.
    while (Shown() != 115 && frames < 120) {
        Engine::RunFrame();
        EXPECT_GE(Shown(), last);
        EXPECT_LE(Shown(), 115);
        last = Shown();
        ++frames;
    }
    EXPECT_EQ(Shown(), 115);
    EXPECT_LE(frames, 40);

    TopBar::UpdateDiamond(-30, Income_Type::NONE);
    EXPECT_EQ(plus->text, "-30");
    // Enough for both phases: up to 26 frames of effect and 40 of counting make 66.
    Engine::RunFrames(90);
    EXPECT_EQ(Shown(), 85);
    EXPECT_EQ(core->GetDiamonds(), 85);
    EXPECT_EQ(bar->updateAmount, 0);
}

TEST_F(TopBarTest, ChangesWhileHiddenAreStoredAtOnceAndCountedWhenShown) {
    Start();
    bar->gameObject()->SetActive(false);
    TopBar::UpdateDiamond(10, Income_Type::DAILY_GIFT);
    TopBar::UpdateDiamond(-4, Income_Type::NONE);
    // 15 + 10 - 4 = 21, stored although the bar is inactive.
    EXPECT_EQ(core->GetDiamonds(), 21);
    Engine::RunFrames(60);
    EXPECT_EQ(Shown(), 15) << "a hidden bar does not count";
    bar->gameObject()->SetActive(true);
    Engine::RunFrames(60);
    EXPECT_EQ(Shown(), 21) << "changes of both signs end on the balance";
}

TEST_F(TopBarTest, WithoutATopBarTheBalanceStillChanges) {
    SceneObject::Destroy(bar->gameObject());
    Engine::RunFrame();
    // Makes sure the call below really runs with no bar registered.
    ASSERT_EQ(TopBar::instance, nullptr);
    TopBar::UpdateDiamond(7, Income_Type::ACHIEVEMENT);
    EXPECT_EQ(core->GetDiamonds(), 22);
}

// A cloud backup restored at sign-in sets the balance under the bar; the label counts to it
// (it kept showing the old balance until something else changed it), also while an earned
// change is still in its effect.
TEST_F(TopBarTest, ABalanceRestoredUnderTheBarIsCountedTo) {
    core->SetDiamonds(15);
    Start();
    ASSERT_EQ(Shown(), 15);
    UserEntry me;
    me.gameData = R"({"diamonds": 38})";
    me.RestoreGameData();
    // Separates a failed restore from a label that does not follow.
    ASSERT_EQ(core->GetDiamonds(), 38);
    Engine::RunFrames(30);
    EXPECT_EQ(Shown(), 38);

    TopBar::UpdateDiamond(5, Income_Type::VIDEO);
    Engine::RunFrame();
    // The balance is already 43 here, so the label must hold back the pending 5 instead of
    // counting to it as an outside change.
    EXPECT_EQ(Shown(), 38) << "a change in its effect is not counted twice";
    Engine::RunFrames(60);
    EXPECT_EQ(Shown(), 43);
    core->SetDiamonds(10);  // downwards too
    Engine::RunFrames(60);
    EXPECT_EQ(Shown(), 10);
}

}  // namespace
