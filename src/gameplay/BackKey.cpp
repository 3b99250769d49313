#include "gameplay/BackKey.h"

#include "gameplay/GameController.h"
#include "gameplay/UIController.h"
#include "menus/HomeManager.h"
#include "menus/PopupStack.h"
#include "menus/SettingList.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Time.h"

void BackKey::Released() {
    if (FullScreenAd::AnyShowing()) return;  // the ad is closed with its own buttons
    Time::timeScale = 1;
    if (Util::FadeRunning()) return;  // a scene change is under way

    // The popup drawn over the others takes it, whichever it is.
    if (PopupStack::Back()) return;

    if (HomeManager* home = HomeManager::instance) {
        if (home->TabVisible(HomeManager::SETTINGS) && SettingList::instance) {
            SettingList::instance->Close();
        } else if (home->TabVisible(HomeManager::BALLS) || home->TabVisible(HomeManager::THEMES) ||
                   home->TabVisible(HomeManager::ACHIEVEMENTS)) {
            // The ball, theme and achievement lists close back to the home tab.
            home->ShowHome_Click();
        } else if (SongList::instance && SongList::instance->Visible()) {
            home->ShowHome_Click();  // the song list closes back to the home tab
        } else {
            Util::ShowPopUp("ExitPopUp");
        }
        return;
    }

    if (UIController* ui = UIController::ui) {
        GameController* gc = GameController::controller;
        if ((gc && gc->game != GameStatus::DIE) || ui->PrepareShown() || ui->GameOverShown())
            Util::FadeTo("Home");
        else if (ui->ContinueShown())
            ui->CancelContinueIfShown();
    }
}
