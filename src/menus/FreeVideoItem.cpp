/*
 * Runs a single free-gift row: what it shows and what a click on it does. A song, ball or theme
 * row first asks for a rewarded video, and once FreeVideo has shown its "Play" child the same
 * click uses the unlocked item instead. The hourly row needs no video: Update polls the stored
 * gift time and shows either a countdown or the free label, and Button_Click pays the diamonds and
 * restarts the wait.
 */
#include "menus/FreeVideoItem.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "audio/GroundMusic.h"
#include "content/LocalizationManager.h"
#include "menus/FreeVideo.h"
#include "menus/HomeManager.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"

const char* ToName(FREEVIDEO_TYPE t) {
    switch (t) {
        case FREEVIDEO_TYPE::SONG: return "SONG";
        case FREEVIDEO_TYPE::BALL: return "BALL";
        case FREEVIDEO_TYPE::THEME: return "THEME";
        case FREEVIDEO_TYPE::DIAMOND: return "DIAMOND";
        case FREEVIDEO_TYPE::HOURLY: return "HOURLY";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "DIAMOND";
}

// Derived from the stored time of the last gift: 600 seconds after it 1200 remain, and after 2000
// the negative result becomes 0. Without a Configuration the full wait is returned, so the gift is
// never offered when its time could not be saved.
double FreeVideoItem::HourlySecondsLeft() {
    if (!Configuration::instance) return kHourlySeconds;
    const auto since = Configuration::Now() - Configuration::instance->GetGiftTime(CONFIG_STRING::HourlyGiftTime);
    const double r = kHourlySeconds - std::chrono::duration<double>(since).count();
    return r > 0 ? r : 0;
}

// Fractions are dropped, so 1199.8 becomes "19 : 59" and the last part of a second reads "00 :
// 00".
std::string FreeVideoItem::Countdown(double secondsLeft) {
    const long r = static_cast<long>(secondsLeft);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02ld : %02ld", r / 60, r % 60);
    return buf;
}

void FreeVideoItem::Awake() {
    freeText = LocalizationManager::Get("FREE");
    // The type has to be set before Awake runs, or an hourly row skips the setup below.
    if (type != FREEVIDEO_TYPE::HOURLY) return;
    if (title) {
        std::string t = LocalizationManager::Get("X_DIAMONDS");
        for (auto at = t.find("10"); at != std::string::npos; at = t.find("10", at + 1)) t.replace(at, 2, "5");
        title->SetText(t);
    }
    if (!giftImg)
        if (SceneObject* img = gameObject()->Find("Image")) giftImg = img->GetComponent<UiImage>();
    // Remembers the image's own colour, which Update puts back when the gift is ready again.
    if (giftImg) giftColor = giftImg->color;
}

// Works from the stored time on each call, so a claimed gift turns into a countdown at the next
// update without being told.
void FreeVideoItem::Update() {
    if (type != FREEVIDEO_TYPE::HOURLY) return;
    const double r = HourlySecondsLeft();
    if (r > 0) {
        if (text) text->SetText(Countdown(r));
        if (giftImg) giftImg->color = giftColorInactive;
    } else {
        if (text) text->SetText(freeText);
        if (giftImg) giftImg->color = giftColor;
    }
}

// The active state of the "Play" child is the only record of the unlock;
// FreeVideo::CompletedVideoAds sets it.
bool FreeVideoItem::Unlocked() const {
    SceneObject* play = gameObject()->Find("Play");
    return play && play->activeSelf();
}

namespace {
// For ball and theme rows, which have no song of their own. Without a current song no game starts,
// but the home music is still stopped.
void PlayCurrentSong() {
    if (!CoreData::instance) return;
    if (auto song = CoreData::instance->GetCurrentSong()) Util::GoToGamePlay(song->path);
    if (HomeManager::instance && HomeManager::instance->groundMusic) HomeManager::instance->groundMusic->StopMusic(false);
}
}  // namespace

void FreeVideoItem::Button_Click() {
    // Must precede the video, since CompletedVideoAds pays whichever row this index names.
    if (FreeVideo::instance) FreeVideo::instance->currentIndex = index;
    Util::PlayButtonSound();
    const bool forced = Configuration::instance && Configuration::instance->showFreeGifts == FreeGifts::SHOW;
    AnalyticHelper::FireEvent(forced ? FIRE_EVENT::FreeVideo_Click_Force : FIRE_EVENT::FreeVideo_Click_Normal,
                              {{"Type", ToName(type)}});
    auto video = [](VIDEOREWARD kind) {
        if (AdsManager::instance) AdsManager::instance->ShowRewardAds(kind, nullptr, true);
    };
    switch (type) {
        case FREEVIDEO_TYPE::SONG:
            if (Unlocked()) {
                Util::GoToGamePlay(idString);
                if (HomeManager::instance && HomeManager::instance->groundMusic)
                    HomeManager::instance->groundMusic->StopMusic(false);
            } else {
                video(VIDEOREWARD::UNLOCKSONG);
            }
            break;
        case FREEVIDEO_TYPE::BALL:
            if (Unlocked()) {
                if (CoreData::instance) CoreData::instance->SetSelectedBall(idInt);
                PlayCurrentSong();
            } else {
                video(VIDEOREWARD::UNLOCKBALL);
            }
            break;
        case FREEVIDEO_TYPE::THEME:
            if (Unlocked()) {
                if (CoreData::instance) CoreData::instance->SetSelectedTheme(idInt);
                PlayCurrentSong();
            } else {
                video(VIDEOREWARD::UNLOCKTHEME);
            }
            break;
        case FREEVIDEO_TYPE::DIAMOND:
            video(VIDEOREWARD::GETDIAMOND);
            break;
        case FREEVIDEO_TYPE::HOURLY:
            // The time is checked again at the click, so one made during the countdown pays
            // nothing. The new gift time is stored before the diamonds are added, and a second
            // click then finds the wait running.
            if (HourlySecondsLeft() <= 0 && Configuration::instance) {
                Configuration::instance->SetGiftTime(CONFIG_STRING::HourlyGiftTime, Configuration::Now());
                TopBar::UpdateDiamond(kHourlyDiamonds, Income_Type::HOURLY_GIFT);
                Log::Line("FreeVideoItem.Button_Click hourly gift +" + std::to_string(kHourlyDiamonds));
            }
            break;
    }
}
