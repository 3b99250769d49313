/*
 * Checks that the back key closes popups strictly from the top of PopupStack down, one per press,
 * and never asks to quit while another popup is open. SetUp loads the full home scene and closes
 * whatever it opened by itself, so a test begins with an empty stack. Tests then open popups
 * through Show or the game's own calls, press the key with BackKey::Released and run frames so
 * that the closing one can leave. A popup that is still animating out no longer counts as the top.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameServices.h"
#include "gameplay/BackKey.h"
#include "menus/AchievementPopUp.h"
#include "menus/BoardManager.h"
#include "menus/ExitPopUp.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupStack.h"
#include "menus/PopupTemplates.h"
#include "menus/PopupUI.h"
#include "menus/Util.h"
#include "platform/core/OsServices.h"
#include "platform/scene/SceneManager.h"
#include "progress/AchievementObj.h"
#include "progress/CoreUser.h"
#include "scenes/Scenes.h"

namespace {

// The home scene with every popup template the game registers.
class PopupStackTest : public MenuTestBase {
  protected:
    CoreUser* cu = nullptr;
    void SetUp() override {
        MenuTestBase::SetUp();
        OsServices::Reset();
        cu = SceneObject::Create("CoreUser")->AddComponent<CoreUser>();
        SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}, {"c.mp3", "OPEN"}});
        // Registers the scenes together with their popup templates, so the list of names walked
        // below is the game's own. TearDown has to clear both again.
        RegisterScenes(GameServices());
        SceneManager::LoadSceneNow("Home");
        ASSERT_NE(HomeManager::instance, nullptr);
        Engine::RunFrames(3);
        // The home start's own popups (daily gift, rating) are not part of these stacks.
        while (PopupUI* p = PopupStack::Top()) {
            // Closing one popup can uncover another, so the loop asks for the top again after each
            // has had its 30 frames to leave.
            p->Close();
            Engine::RunFrames(30);
        }
    }
    void TearDown() override {
        SceneManager::Reset();
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // Looks the pointer up before using it: && stops when it is not in the stack, so a popup that
    // has already been destroyed is never dereferenced.
    static bool Open(PopupUI* p) {
        const auto& s = PopupStack::Popups();
        return std::find(s.begin(), s.end(), p) != s.end() && !p->closing();
    }
    // Opens a template as the game does: the message and the board show once they have their
    // text and board.
    static PopupUI* Show(const std::string& name) {
        if (name == "MessagePopup") {
            Util::ShowMessage("hello", 0);
            return Util::FindPopUp(name);
        }
        if (name == "LeaderBoard") {
            LeaderBoardUI::ShowBoard("Total", 0);
            return Util::FindPopUp(name);
        }
        SceneObject* o = Util::ShowPopUp(name);
        return o ? o->GetComponent<PopupUI>() : nullptr;
    }
};

TEST_F(PopupStackTest, EveryTemplateOpenedOverTheOthersIsTheFirstTheBackKeyCloses) {
    std::vector<std::string> names = PopupTemplates::Names();
    // Guards against a registry that came up short, with which the loops below would pass while
    // testing little or nothing.
    ASSERT_GE(names.size(), 18u);
    // Each order puts every template over some and under the others.
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    for (const auto& order : {names, reversed}) {
        std::vector<std::pair<std::string, PopupUI*>> shown;
        for (const std::string& name : order) {
            PopupUI* p = Show(name);
            Engine::RunFrames(2);
            ASSERT_NE(p, nullptr) << name;
            ASSERT_TRUE(Open(p)) << name;
            EXPECT_EQ(PopupStack::Top(), p) << name << " was opened last";
            shown.emplace_back(name, p);
        }
        Engine::RunFrames(30);
        // shown mirrors the expected stack, with its last entry on top. Each round presses once,
        // expects exactly that entry to be gone and the rest to be still open.
        while (!shown.empty()) {
            const std::string top = shown.back().first;
            SCOPED_TRACE("back over " + top);
            BackKey::Released();
            Engine::RunFrames(30);
            EXPECT_EQ(Util::FindPopUp(top), nullptr) << top << " is closed first";
            shown.pop_back();
            for (auto& [name, p] : shown) EXPECT_TRUE(Open(p)) << name << " stays under " << top;
            // The quit question is itself one of the templates, so it must exist exactly as long
            // as its own entry is still in shown. At any other moment it would mean that the press
            // fell through to the home screen.
            EXPECT_EQ(Util::FindPopUp("ExitPopUp") != nullptr,
                      std::any_of(shown.begin(), shown.end(), [](auto& s) { return s.first == "ExitPopUp"; }))
                << "no quit question opened over a popup";
        }
        EXPECT_EQ(PopupStack::Top(), nullptr);
    }
}

TEST_F(PopupStackTest, AGoalReachedOverTheBoardClosesFirstAndKeepsItsReward) {
    core->UpdateAchievement();
    LeaderBoardUI::ShowBoard("Total", 0);
    Engine::RunFrames(30);
    ASSERT_NE(BoardManager::instance, nullptr);
    // A best of 120 passes the goal of 100, so the check on the next line opens the reward popup
    // over the board.
    core->SetBestScore(120, "b.mp3");
    AchievementObj::CheckTypes({AchievementType::SCORE_100});
    Engine::RunFrames(30);
    ASSERT_NE(Util::FindPopUp("AchievementPopUp"), nullptr);
    // Taken while the reward is on screen, so the comparison after the press shows that the back
    // key closes the popup without paying out.
    const int before = core->GetDiamonds();

    BackKey::Released();
    Engine::RunFrames(30);
    EXPECT_EQ(Util::FindPopUp("AchievementPopUp"), nullptr);
    EXPECT_NE(Util::FindPopUp("LeaderBoard"), nullptr) << "the board under the reward stays";
    EXPECT_EQ(core->GetDiamonds(), before);
    EXPECT_EQ(SettingsStore::GetInt("achie_SCORE_100"), static_cast<int>(AchievementStatus::UNLOCK)) << "still to claim";
    BackKey::Released();
    Engine::RunFrames(30);
    EXPECT_EQ(Util::FindPopUp("LeaderBoard"), nullptr);
    EXPECT_EQ(ExitPopUp::instance, nullptr);
}

TEST_F(PopupStackTest, ASecondPressWhileTheTopOneLeavesClosesTheOneBelow) {
    PopupUI* credit = Show("Credit");
    PopupUI* tips = Show("Tips");
    Engine::RunFrames(30);
    BackKey::Released();
    // One frame only: the tips have begun to close but have not left yet, which is the moment the
    // second press has to handle.
    Engine::RunFrame();
    EXPECT_TRUE(tips->closing());
    // The top skips a popup that is closing; otherwise the second press would be spent on the tips
    // again.
    EXPECT_EQ(PopupStack::Top(), credit);
    BackKey::Released();
    Engine::RunFrames(30);
    EXPECT_EQ(Util::FindPopUp("Tips"), nullptr);
    EXPECT_EQ(Util::FindPopUp("Credit"), nullptr);
    EXPECT_EQ(ExitPopUp::instance, nullptr);
    EXPECT_TRUE(PopupStack::Popups().empty());
}

}  // namespace
