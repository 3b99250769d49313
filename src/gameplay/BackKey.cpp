#include "gameplay/BackKey.h"

#include "gameplay/GameController.h"
#include "menus/Calibration.h"
#include "menus/Credit.h"
#include "menus/ExitPopUp.h"
#include "menus/FileSelector.h"
#include "menus/HomeManager.h"
#include "menus/MessagePopup.h"
#include "menus/SettingList.h"
#include "menus/SongDetails.h"
#include "menus/SongList.h"
#include "menus/Tips.h"
#include "gameplay/UIController.h"
#include "menus/UnlockPushSong.h"
#include "menus/Util.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "menus/PopupUI.h"

namespace {
bool Open(PopupUI* p) {
    return p && !p->destroyed() && p->gameObject()->activeInHierarchy();
}

bool CloseIfOpen(PopupUI* p) {
    if (!Open(p)) return false;
    p->Close();
    return true;
}
}  // namespace

void BackKey::Released() {
    if (FullScreenAd::AnyShowing()) return;  // the ad is closed with its own buttons
    Time::timeScale = 1;
    if (Util::FadeRunning()) return;  // a scene change is under way

    if (CloseIfOpen(ExitPopUp::instance)) return;
    if (CloseIfOpen(MessagePopup::instance)) return;
    if (CloseIfOpen(Util::FindPopUp("Shop"))) return;
    if (CloseIfOpen(Util::FindPopUp("FreeVideo"))) return;
    // The sign-in and friend-code dialogs open over the board, so they close before it.
    if (CloseIfOpen(Util::FindPopUp("SignInDialog"))) return;
    if (CloseIfOpen(Util::FindPopUp("FriendCode"))) return;
    if (CloseIfOpen(Util::FindPopUp("LanguageSelection"))) return;
    if (CloseIfOpen(Tips::instance)) return;
    if (CloseIfOpen(Util::FindPopUp("LeaderBoard"))) return;
    if (CloseIfOpen(Util::FindPopUp("DailyGift"))) return;
    if (CloseIfOpen(Util::FindPopUp("Challenge"))) return;
    // A reached goal's reward stays to be claimed from the achievements list.
    if (CloseIfOpen(Util::FindPopUp("AchievementPopUp"))) return;
    if (CloseIfOpen(Credit::instance)) return;
    if (CloseIfOpen(Calibration::instance)) return;
    // The home tab's event picture and the rating prompt (no answer given: asked again later).
    if (CloseIfOpen(Util::FindPopUp("EasterEvent"))) return;
    if (CloseIfOpen(Util::FindPopUp("RateUs"))) return;
    // The song list's popups; going back from the push offer declines it, and from the add
    // question says no (the browser stays, with the video watched for this add still good).
    if (FileSelector* selector = FileSelector::instance; Open(selector) && selector->confirmObj &&
                                                         selector->confirmObj->activeSelf() && !selector->importing()) {
        selector->Confirm_No();
        return;
    }
    if (CloseIfOpen(FileSelector::instance)) return;
    if (CloseIfOpen(SongDetails::instance)) return;
    if (Open(UnlockPushSong::instance)) {
        UnlockPushSong::instance->Cancel();
        return;
    }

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
