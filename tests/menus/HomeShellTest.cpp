/*
 * Loads the home scene over freshly made services and drives it as a player would, through tab
 * calls, popup calls and the back key, then checks what is on screen and what was stored. SetUp
 * only registers the catalogue, the popup templates and the scene builder; a test prepares scores
 * and settings first and then calls OpenHome, because the scene reads them as it starts. Popups
 * are reached through their static instance pointers, which turn null only after the closing
 * animation, so checks that a popup is gone come after Settle.
 */
#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "audio/GroundMusic.h"
#include "gameplay/BackKey.h"
#include "menus/Credit.h"
#include "menus/ExitPopUp.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/MessagePopup.h"
#include "menus/RateUs.h"
#include "menus/SettingList.h"
#include "menus/Tips.h"
#include "menus/Util.h"
#include "platform/core/Input.h"
#include "platform/core/OsServices.h"
#include "menus/PopupTemplates.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"

namespace {

// The home scene over the long-lived services, with the shell's popup templates.
class HomeShellTest : public MenuTestBase {
  protected:
    // Null until OpenHome has run. A later load of the scene builds another manager, so a test
    // that loads Home itself must read HomeManager::instance again.
    HomeManager* home = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        OsServices::Reset();
        // Must follow the base SetUp, whose Clean resets the remote values. The rating tests are
        // worked out from these two numbers: 5 plays are enough, a best score of 200 is not yet.
        RemoteVariables::PlayCountToRate = 5;
        RemoteVariables::ScoreToRate = 200;
        SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}, {"c.mp3", "OPEN"}});
        RegisterShellPopups();
        // The builder runs at each load and not here, so a test can still change scores, settings
        // or the current song before the scene reads them.
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
    }
    void TearDown() override {
        // The templates are held statically and would outlast this fixture, so they are dropped
        // before the next test registers its own.
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // ASSERT_NE needs a function returning void, so the manager is handed over through the home
    // field. The two frames give start-up popups such as the rating question time to appear; the
    // rating tests look for it right after this call.
    void OpenHome() {
        SceneManager::LoadSceneNow("Home");
        home = HomeManager::instance;
        ASSERT_NE(home, nullptr);
        Engine::RunFrames(2);
    }
    // Runs long enough for any popup animation to end.
    static void Settle() { Engine::RunFrames(30); }
    static void Back() {
        BackKey::Released();
        Settle();
    }
    // The HomeManager tab constants index bottomButtons as well as bgs, and a button's first child
    // is its highlight.
    SceneObject* Highlight(int tab) const { return home->bottomButtons[tab]->child(0); }
};

TEST_F(HomeShellTest, HomeStartShowsTheCurrentSongAndTheHomeTab) {
    // Chosen before the load, because the home screen takes the song name and disk picture when it
    // starts.
    core->SetCurrentSong("c.mp3");
    OpenHome();
    EXPECT_EQ(home->songName->text, "Song c.mp3");
    EXPECT_NE(home->diskMain->sprite, nullptr);
    EXPECT_EQ(home->activeId, HomeManager::HOME);
    EXPECT_TRUE(home->TabVisible(HomeManager::HOME));
    EXPECT_TRUE(Highlight(HomeManager::HOME)->activeSelf());
    EXPECT_EQ(config->GetCurrentLocation(), "HOME");
    // The store is empty, with no plays and no scores, so the start must not bring up the rating
    // question.
    EXPECT_EQ(RateUs::instance, nullptr);
}

TEST_F(HomeShellTest, TabsSwitchHighlightContentAndCrossFadeTheBackgrounds) {
    OpenHome();
    UiImage* bg1 = home->bg1;
    UiImage* bg2 = home->bg2;
    // The two images take turns: the visible one is switched off while the other gets the new
    // tab's picture. From home on bg1, settings comes up on bg2 and the ball list on bg1 again.
    ASSERT_TRUE(bg1->gameObject()->activeSelf());
    ASSERT_FALSE(bg2->gameObject()->activeSelf());

    home->ShowSettings();
    EXPECT_EQ(home->activeId, HomeManager::SETTINGS);
    EXPECT_TRUE(home->TabVisible(HomeManager::SETTINGS));
    EXPECT_FALSE(home->TabVisible(HomeManager::HOME));
    EXPECT_TRUE(Highlight(HomeManager::SETTINGS)->activeSelf());
    EXPECT_FALSE(Highlight(HomeManager::HOME)->activeSelf());
    EXPECT_FALSE(bg1->gameObject()->activeSelf());
    EXPECT_TRUE(bg2->gameObject()->activeSelf());
    EXPECT_EQ(bg2->sprite, home->bgs[HomeManager::SETTINGS]);
    // Read before any frame has run, so the new picture must start nearly transparent; 20 frames
    // later it has to be fully opaque.
    EXPECT_LT(bg2->rendererAlpha(), 0.2f);
    Engine::RunFrames(20);
    EXPECT_FLOAT_EQ(bg2->rendererAlpha(), 1.0f);
    EXPECT_EQ(config->GetCurrentLocation(), "SETTINGS");

    // The tab already shown: no highlight and no background change.
    home->ChangeContentTo(HomeManager::SETTINGS);
    EXPECT_TRUE(bg2->gameObject()->activeSelf());
    EXPECT_FALSE(bg1->gameObject()->activeSelf());
    // Still 1 without a frame in between: a restarted fade would have put it back near 0.
    EXPECT_FLOAT_EQ(bg2->rendererAlpha(), 1.0f);
    EXPECT_TRUE(Highlight(HomeManager::SETTINGS)->activeSelf());

    home->ShowBallList();
    EXPECT_TRUE(bg1->gameObject()->activeSelf());
    EXPECT_EQ(bg1->sprite, home->bgs[HomeManager::BALLS]);
    EXPECT_EQ(config->GetCurrentLocation(), "BALL_LIST");
    home->ShowHome_Click();
    EXPECT_EQ(home->activeId, HomeManager::HOME);
}

TEST_F(HomeShellTest, RateUsOpensOnlyPastTheThresholds) {
    struct Case {
        int rateLater, playCount;
        const char* song;
        int best;
        bool opens;
    };
    // The rows sit on both sides of each limit. With RateLater 0 a best of 201 asks and 200 does
    // not; with 1 the limit is 100 higher, so 301 asks and 300 does not. At 2 or 99 even 100000
    // stays quiet, and 4 plays are one too few whatever the score.
    const Case cases[] = {
        {0, 5, "a.mp3", 201, true},      {0, 5, "a.mp3", 200, false},  {0, 4, "a.mp3", 5000, false},
        {1, 5, "c.mp3", 300, false},     {1, 5, "c.mp3", 301, true},   {2, 9, "a.mp3", 100000, false},
        {99, 9, "a.mp3", 100000, false}, {0, 5, "b.mp3", 5000, false},  // a locked song does not count
    };
    for (const auto& c : cases) {
        // Empties the store so that nothing saved in the row before can decide this one.
        SettingsStore::DeleteAll();
        SettingsStore::SetInt("RateLater", c.rateLater);
        SettingsStore::SetInt("PlayCount", c.playCount);
        core->SetBestScore(c.best, c.song);
        // The fresh load also has to remove a popup left open by the row before: the second row
        // expects none right after the first row opened one.
        OpenHome();
        EXPECT_EQ(RateUs::instance != nullptr, c.opens)
            << "RateLater " << c.rateLater << " PlayCount " << c.playCount << " " << c.song << " " << c.best;
        if (RateUs::instance) {
            EXPECT_EQ(config->GetCurrentLocation(), "RATE_US");
        }
    }
}

TEST_F(HomeShellTest, RateUsButtonsPostponeOrSettleForGood) {
    // Five plays and 500 > 200 meet both limits, so the home start asks by itself.
    SettingsStore::SetInt("PlayCount", 5);
    core->SetBestScore(500, "a.mp3");
    OpenHome();
    ASSERT_NE(RateUs::instance, nullptr);
    RateUs::instance->RateLater();
    Settle();
    EXPECT_EQ(RateUs::instance, nullptr);
    EXPECT_EQ(SettingsStore::GetInt("RateLater"), 1);

    RateUs::CheckAndOpenRate();  // postponed once: 500 > 300 still asks
    Engine::RunFrame();
    ASSERT_NE(RateUs::instance, nullptr);
    // Empties the event list so that front() is the event sent by the button and not one from the
    // scene's start.
    AnalyticsService::ClearRecent();
    RateUs::instance->Rate();
    Settle();
    EXPECT_EQ(SettingsStore::GetInt("RateLater"), 99);
    EXPECT_EQ(OsServices::LastOpenedUrl(),
              "https://beatbounce.example/apps/com.beatbounce.game");
    EXPECT_EQ(AnalyticsService::Recent().front()["event"], "Button_Rate_Us");

    // The 99 just stored would keep the question shut, so it is put back to 0 to reach the third
    // button.
    SettingsStore::SetInt("RateLater", 0);
    RateUs::CheckAndOpenRate();
    Engine::RunFrame();
    RateUs::instance->DontAsk();
    Settle();
    EXPECT_EQ(SettingsStore::GetInt("RateLater"), 99);
}

TEST_F(HomeShellTest, OnlyOneMessageAtATimeAndItsFollowUpRunsOnClose) {
    OpenHome();
    home->ShowSettings();
    Util::ShowMessage("first", 1);
    Util::ShowMessage("second", 0);
    // Both calls fall in the same frame, and the surplus popup leaves only when that frame ends;
    // counting any earlier would find two.
    Engine::RunFrame();
    ASSERT_NE(MessagePopup::instance, nullptr);
    EXPECT_EQ(MessagePopup::instance->message->text, "first");
    // The comparison adds 0 or 1 per child. Counting the children matters because instance can
    // point to one popup only and would hide a second.
    int messages = 0;
    for (std::size_t i = 0; i < home->gameObject()->childCount(); ++i)
        messages += home->gameObject()->child(i)->name() == "MessagePopup";
    EXPECT_EQ(messages, 1) << "the second removed itself at the end of the frame";

    MessagePopup::instance->Close();  // follow-up 1 in the home scene: the home tab
    // Checked before Settle: the follow-up runs inside Close and does not wait for the animation.
    EXPECT_EQ(home->activeId, HomeManager::HOME);
    Settle();
    EXPECT_EQ(MessagePopup::instance, nullptr);
}

TEST_F(HomeShellTest, MessagesRaisedWhileLoadingWaitForTheHomeScreen) {
    // An empty scene without a home manager, so the messages raised in it have nowhere to appear
    // and must be kept.
    SceneManager::Register("Loading", [] {});
    SceneManager::LoadSceneNow("Loading");
    Util::ShowMessage("the imported songs could not be read", 0);  // no screen yet
    Util::ShowMessage("the data folder is read-only", 0);
    Engine::RunFrames(2);
    OpenHome();
    Settle();
    ASSERT_NE(MessagePopup::instance, nullptr) << "shown on the home screen";
    EXPECT_EQ(MessagePopup::instance->gameObject()->parent(), home->gameObject());
    const std::string& text = MessagePopup::instance->message->text;
    // Both waiting texts must be found in a single popup, since only one message can be open at a
    // time; neither may be lost.
    EXPECT_NE(text.find("the imported songs could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("the data folder is read-only"), std::string::npos) << text;

    MessagePopup::instance->Close();  // read: not shown again
    Settle();
    // A second start of the home screen shows that the waiting texts were used up by the first and
    // not just displayed.
    SceneManager::LoadSceneNow("Home");
    home = HomeManager::instance;
    Settle();
    EXPECT_EQ(MessagePopup::instance, nullptr);
}

TEST_F(HomeShellTest, BackKeyClosesTheExitQuestionFirstThenTheMessageThenTabsThenAsksToQuit) {
    OpenHome();
    home->ShowSettings();
    // Builds three layers, from the bottom up: the settings tab, the message, the exit question.
    // Each press below may remove just the top one, and the checks after a press also make sure
    // the next layer is still there.
    Util::ShowMessage("hello", 0);
    Util::ShowPopUp("ExitPopUp");
    Settle();
    ASSERT_NE(ExitPopUp::instance, nullptr);
    ASSERT_NE(MessagePopup::instance, nullptr);

    Back();
    EXPECT_EQ(ExitPopUp::instance, nullptr);
    EXPECT_NE(MessagePopup::instance, nullptr);
    Back();
    EXPECT_EQ(MessagePopup::instance, nullptr);
    EXPECT_TRUE(home->TabVisible(HomeManager::SETTINGS));
    Back();  // the settings tab closes to the home tab
    EXPECT_TRUE(home->TabVisible(HomeManager::HOME));
    // The press that closed the tab must not also open the exit question; that takes a further
    // press from the home tab.
    EXPECT_EQ(ExitPopUp::instance, nullptr);
    home->ShowAchievement();
    Back();
    EXPECT_TRUE(home->TabVisible(HomeManager::HOME));
    Back();
    EXPECT_NE(ExitPopUp::instance, nullptr) << "on the home tab the back key asks to quit";

    // The tips and the credits close before any tab does.
    ExitPopUp::instance->Close();
    Settle();
    home->ShowTips(1);
    Settle();
    ASSERT_NE(Tips::instance, nullptr);
    // Tips hide the home content while they are open, so closing them has to bring it back as
    // well.
    EXPECT_FALSE(home->homeContainer->activeSelf());
    Back();
    EXPECT_EQ(Tips::instance, nullptr);
    EXPECT_TRUE(home->homeContainer->activeSelf());
    EXPECT_EQ(ExitPopUp::instance, nullptr);
    // Stops the game clock first, because with the scale already at 1 the check after the back key
    // would pass without any reset.
    Time::timeScale = 0;
    Util::ShowPopUp("Credit");
    Settle();
    ASSERT_NE(Credit::instance, nullptr);
    Back();
    EXPECT_EQ(Time::timeScale, 1.0f) << "the back key puts the game back to normal speed";
    EXPECT_EQ(Credit::instance, nullptr);

    // The home tab's other popups close too, rather than asking to quit over them.
    for (const char* name : {"EasterEvent", "RateUs"}) {
        SCOPED_TRACE(name);
        Util::ShowPopUp(name);
        Settle();
        ASSERT_NE(Util::FindPopUp(name), nullptr);
        Back();
        Settle();
        EXPECT_EQ(Util::FindPopUp(name), nullptr);
        EXPECT_EQ(ExitPopUp::instance, nullptr);
    }
}

TEST_F(HomeShellTest, ExitQuestionYesSavesAndQuits) {
    OpenHome();
    Util::ShowPopUp("ExitPopUp");
    Settle();
    ASSERT_NE(ExitPopUp::instance, nullptr);
    // Clicks the template's own button, so its wiring is tested along with the handler. Quitting
    // only sets a request that can be read back, which lets the test process go on.
    auto* yes = ExitPopUp::instance->gameObject()->FindDeep("Yes")->GetComponent<UiButton>();
    yes->Click();
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(HomeShellTest, TipsStylesShowTheirTitleAndCloseButton) {
    OpenHome();
    // Style 1 has the first title and a close button. Style 2 has the second title and no close
    // button, so the player cannot dismiss it by tapping one.
    for (int style : {1, 2}) {
        home->ShowTips(style);
        ASSERT_NE(Tips::instance, nullptr);
        EXPECT_EQ(Tips::instance->title1->activeSelf(), style == 1);
        EXPECT_EQ(Tips::instance->closeButton->activeSelf(), style == 1);
        EXPECT_EQ(Tips::instance->title2->activeSelf(), style != 1);
        EXPECT_EQ(config->GetCurrentLocation(), "TIPS");
        home->ShowTips(style);  // already open: no second one
        home->ShowHome();       // removes the tips
        Settle();
        EXPECT_EQ(Tips::instance, nullptr);
    }
}

TEST_F(HomeShellTest, SettingsSwitchesFollowAndDriveTheSettings) {
    OpenHome();
    home->ShowSettings();
    Engine::RunFrame();
    SettingList* s = SettingList::instance;
    ASSERT_NE(s, nullptr);
    auto text = [](SceneObject* b) { return b->Find("Text")->GetComponent<UiText>()->text; };
    // Nothing is stored yet, so this also fixes the default: music starts switched on.
    EXPECT_EQ(text(s->musicButton), "ON");
    EXPECT_FALSE(s->musicButton->Find("Off")->activeSelf());
    EXPECT_TRUE(s->musicButton->GetComponent<UiImage>()->enabled());
    s->MusicToggle();
    EXPECT_FALSE(config->MusicIsOn());
    // The fallback is 1, so a toggle that failed to write the key would read as 1 and be caught.
    EXPECT_EQ(SettingsStore::GetInt("music", 1), 0);
    EXPECT_EQ(text(s->musicButton), "OFF");
    EXPECT_TRUE(s->musicButton->Find("Off")->activeSelf());
    EXPECT_FALSE(s->musicButton->GetComponent<UiImage>()->enabled());
    s->SoundToggle();
    EXPECT_FALSE(config->SoundIsOn());
    EXPECT_EQ(text(s->soundButton), "OFF");
    EXPECT_EQ(s->versionText->text, "V" + OsServices::ApplicationVersion());
    s->Close();
    EXPECT_TRUE(home->TabVisible(HomeManager::HOME));
}

TEST_F(HomeShellTest, LeaderboardButtonStoresTheTotalOfTheCatalogue) {
    core->SetBestScore(120, "a.mp3");
    core->SetBestScore(30, "b.mp3");
    core->SetBestScore(7, "elsewhere.mp3");  // not in the catalogue
    OpenHome();
    home->ShowLeaderBoard();
    // 120 + 30 = 150: the locked b.mp3 counts here, unlike in the rating check, while the 7 of the
    // song outside the catalogue does not.
    EXPECT_EQ(core->GetBestScore("Total"), 150);
}

}  // namespace
