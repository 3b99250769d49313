/*
 * Drives the home screen by switching between tabs, filling in the current song and opening popups
 * over it. The tab buttons go through ChangeContentTo, which swaps the background, the button
 * highlight and the visible content, with activeId as the record of the tab in front. ShowHome is
 * also the way back from the tips and the song list, so it undoes what those views hid before it
 * selects the home tab. Most click methods play the button sound first and then report the new
 * location or event.
 */
#include "menus/HomeManager.h"

#include <algorithm>

#include "audio/GroundMusic.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/AchievementItem.h"
#include "menus/BoardManager.h"
#include "menus/DailyGift.h"
#include "menus/RateUs.h"
#include "menus/SongList.h"
#include "menus/Tips.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/DeploySettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/AnalyticHelper.h"

void HomeManager::Awake() {
    instance = this;
    Util::InstallPopupHooks();
}

void HomeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The badge is lit while either share quest is available or nobody is signed in. Its state is
// compared first, so SetActive is called only on a change.
void HomeManager::Update() {
    if (!achievementBadge) return;
    const bool due = AchievementItem::IsFacebookShareAvailable() || AchievementItem::IsTwitterAvailable() ||
                     !CoreUser::SignedIn();
    if (achievementBadge->activeSelf() != due) achievementBadge->SetActive(due);
}

// The home view is filled before any popup can open over it. The daily gift appears by itself only
// when the intro is off, the deployment allows it and GetActiveDay gives a day of 0 or more.
void HomeManager::Start() {
    ShowHome();
    if (groundMusic) groundMusic->PlayMusic();
    if (Configuration::instance && !Configuration::instance->IntroIsOn() &&
        DeploySettings::GetBool("DailyGiftOnStart", true) && DailyGift::GetActiveDay() >= 0)
        Util::ShowPopUp("DailyGift");
    RateUs::CheckAndOpenRate();
    Util::ShowPendingMessages();
}

void HomeManager::SetLocation(int location) {
    if (Configuration::instance)
        Configuration::instance->SetCurrentLocation(static_cast<LOCATION_NAME>(location), false);
}

void HomeManager::ShowDiamonds() {
    if (TopBar::instance) TopBar::instance->ToggleDiamond(true);
}

// The range test comes first and stops the expression, so an index of -1 or 5 never reaches the
// array.
bool HomeManager::TabVisible(int index) const {
    return index >= 0 && index < kTabs && contentTabs[index] && contentTabs[index]->activeInHierarchy();
}

// Without a current song the name, disk and score keep what they showed before, while the rest of
// the view is still restored.
void HomeManager::ShowHome() {
    ShowDiamonds();
    if (CoreData::instance) {
        if (auto song = CoreData::instance->GetCurrentSong()) {
            if (songName) songName->SetText(song->name);
            if (diskMain) diskMain->sprite = Util::GetThemeDisk(song->path);
            if (bestScore) {
                std::string text = LocalizationManager::Get("BEST_X");
                if (auto at = text.find("{0}"); at != std::string::npos)
                    text.replace(at, 3, std::to_string(CoreData::instance->GetBestScore(song->path)));
                bestScore->SetText(text);
            }
        }
    }
    // ShowTips hides the home container while the tips are up, so the two steps here belong
    // together: remove the tips, then bring the container back.
    if (Tips::instance) SceneObject::Destroy(Tips::instance->gameObject());
    if (homeContainer) homeContainer->SetActive(true);
    if (SongList::instance && SongList::instance->Visible()) SongList::instance->Hide();
    ChangeContentTo(HOME);
    SetLocation(static_cast<int>(LOCATION_NAME::HOME));
}

void HomeManager::ShowHome_Click() {
    Util::PlayButtonSound();
    ShowHome();
}

void HomeManager::ChangeContentTo(int index) {
    if (index < 0 || index >= kTabs) return;
    // Selecting the tab already in front only makes sure its content is active. ShowHome takes
    // this path at start, where activeId is already HOME, so no fade runs and bg1 and bg2 are left
    // as they were.
    if (index == activeId) {
        if (contentTabs[index]) contentTabs[index]->SetActive(true);
        return;
    }
    if (bg1 && bg2) {
        // The two images take turns: the one not showing receives the new tab's sprite and fades
        // in over 0.3 seconds. With bg1 active, bg2 is next, and on the following switch bg1 is
        // again.
        const bool oneShown = bg1->gameObject()->activeSelf();
        UiImage* next = oneShown ? bg2 : bg1;
        UiImage* prev = oneShown ? bg1 : bg2;
        next->gameObject()->SetActive(true);
        next->sprite = bgs[index];
        // The fade has to start from transparent, as this image may still have the alpha of its
        // last turn.
        next->SetRendererAlpha(0);
        next->CrossFadeAlpha(1, kCrossFade, false);
        prev->CrossFadeAlpha(0, kCrossFade, false);
        prev->gameObject()->SetActive(false);
        // The new one is drawn over the old, both still under the tabs: the upper of the two
        // background slots (one past the old one would climb over a tab after a second switch).
        next->gameObject()->SetSiblingIndex(
            std::max(next->gameObject()->SiblingIndex(), prev->gameObject()->SiblingIndex()));
    }
    // The highlight is the first child of a bottom button; a missing or childless button is
    // skipped.
    auto highlight = [](SceneObject* button) -> SceneObject* {
        return button && button->childCount() > 0 ? button->child(0) : nullptr;
    };
    // activeId still names the old tab here and in the content step below, so it may be updated
    // only after both are switched off.
    if (auto* h = highlight(bottomButtons[activeId])) h->SetActive(false);
    if (auto* h = highlight(bottomButtons[index])) h->SetActive(true);
    if (contentTabs[activeId]) contentTabs[activeId]->SetActive(false);
    activeId = index;
    if (contentTabs[index]) contentTabs[index]->SetActive(true);
}

void HomeManager::ShowBallList() {
    Util::PlayButtonSound();
    ShowDiamonds();
    ChangeContentTo(BALLS);
    SetLocation(static_cast<int>(LOCATION_NAME::BALL_LIST));
}

void HomeManager::ShowThemeList() {
    Util::PlayButtonSound();
    ShowDiamonds();
    ChangeContentTo(THEMES);
}

void HomeManager::ShowAchievement() {
    Util::PlayButtonSound();
    ShowDiamonds();
    ChangeContentTo(ACHIEVEMENTS);
    SetLocation(static_cast<int>(LOCATION_NAME::ACHIEVEMENT));
}

void HomeManager::ShowSettings() {
    Util::PlayButtonSound();
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_Settings);
    ChangeContentTo(SETTINGS);
    SetLocation(static_cast<int>(LOCATION_NAME::SETTINGS));
}

// The home container is hidden only when the popup really opened, so a failed one does not leave
// an empty screen. Tips already showing keep their style, because style is applied just to a new
// popup.
void HomeManager::ShowTips(int style) {
    Util::PlayButtonSound();
    if (!Tips::instance) {
        if (SceneObject* obj = Util::ShowPopUp("Tips")) {
            if (homeContainer) homeContainer->SetActive(false);
            if (auto* tips = obj->GetComponent<Tips>()) tips->SetStyle(style);
            if (style == 1) AnalyticHelper::ButtonClick(FIRE_EVENT::Button_Tips);
        }
    }
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::TIPS, true);
}

void HomeManager::ShowDailyGift() {
    Util::PlayButtonSound();
    Util::ShowPopUp("DailyGift");
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_DailyReward);
}

void HomeManager::ShowLeaderBoard() {
    Util::PlayButtonSound();
    // Checked before the total is computed and stored, so repeated clicks do not open a second
    // board.
    if (Util::FindPopUp("LeaderBoard")) return;
    if (!CoreData::instance || !RemoteFilesData::instance) return;
    const int sum = CoreUser::TotalBestScore();
    // The sum of the best scores is recorded under the total board's own key, and the same number
    // is handed to the board.
    CoreData::instance->SetBestScore(sum, CoreUser::kTotalBoard);
    LeaderBoardUI::ShowBoard(CoreUser::kTotalBoard, sum);
}

void HomeManager::Play() {
    Util::PlayButtonSound();
    if (CoreData::instance)
        if (auto song = CoreData::instance->GetCurrentSong()) Util::GoToGamePlay(song->path);
    // Stops the home music even when there was no current song to start.
    if (groundMusic) groundMusic->StopMusic(false);
}

void HomeManager::Event_Click() {
    Util::PlayButtonSound();
    Util::ShowPopUp("EasterEvent");
}
