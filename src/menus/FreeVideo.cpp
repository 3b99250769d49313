/*
 * Builds the free gifts popup as a column of rows, each paid for by a rewarded video, and applies
 * the reward when the video completes. Start has BuildList create the rows through AddItem, which
 * gives each its place in buttonList as its index. A click on a row writes that index to
 * currentIndex, and the handlers registered in Awake later lead to CompletedVideoAds, which
 * unlocks the item found there. Diamond videos instead raise the bonus and count it up in the
 * diamond row's title. The handlers reach the popup through the static instance, so OnDestroy has
 * to remove them and clear it.
 */
#include "menus/FreeVideo.h"

#include <algorithm>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/BallList.h"
#include "menus/Shop.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AnalyticsEnums.h"

namespace {
// The localized text carries a literal 10 as its placeholder. The search resumes behind the
// inserted number, because an amount such as 100 itself contains "10" and would otherwise be
// replaced again without end.
std::string DiamondsText(int amount) {
    std::string t = LocalizationManager::Get("X_DIAMONDS");
    const std::string n = std::to_string(amount);
    for (auto at = t.find("10"); at != std::string::npos; at = t.find("10", at + n.size())) t.replace(at, 2, n);
    return t;
}
}  // namespace

// Both checks come before the sound, so a request made while the popup is open does nothing at
// all.
void FreeVideo::ShowPopUp() {
    if (instance || Util::FindPopUp("FreeVideo")) return;
    Util::PlayButtonSound();
    Util::ShowPopUp("FreeVideo");
}

void FreeVideo::Awake() {
    instance = this;
    // While open, the unlock videos pay the item clicked last.
    for (VIDEOREWARD kind : {VIDEOREWARD::UNLOCKBALL, VIDEOREWARD::UNLOCKTHEME, VIDEOREWARD::UNLOCKSONG})
        handlers_.push_back(AdsManager::AddRewardHandler(kind, AdsManager::kPriorityFreeGift, [](SceneObject*) {
            // The lambda captures nothing and looks the popup up when the video ends, so it
            // returns false instead of touching a popup that has gone.
            if (!instance) return false;
            instance->CompletedVideoAds();
            return true;
        }));
    // The diamonds are paid by the shop's handler; the raise shows here.
    handlers_.push_back(AdsManager::AddRewardHandler(VIDEOREWARD::GETDIAMOND, AdsManager::kPriorityFreeGift, [](SceneObject*) {
        if (instance) instance->IncreaseDiamondsVideoBonus();
        return instance != nullptr;
    }));
}

void FreeVideo::OnDestroy() {
    for (auto id : handlers_) AdsManager::RemoveRewardHandler(id);
    handlers_.clear();
    // Cleared only if it still points here, so a popup that has since taken over the pointer keeps
    // it.
    if (instance == this) instance = nullptr;
}

void FreeVideo::Start() {
    Util::UpdateBannerContent(gameObject());
    BuildList();
    // BuildList must have run: positionY is then the height of all rows, so three rows give 300
    // and a container 540 high.
    if (container) container->sizeDelta.y = positionY + 240;
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::FREE_GIFT, true);
}

// The diamond row needs no id, ball rows carry their number in idInt and song rows their path in
// idString. Balls already open and songs whose type is not VIDEO get no row, so the list can
// shrink to the diamond row alone.
void FreeVideo::BuildList() {
    positionY = 0;
    buttonList.clear();
    AddItem(FREEVIDEO_TYPE::DIAMOND, diamondSprite, "", 0);
    if (CoreData::instance)
        for (int id : BallList::videoItems)
            if (!CoreData::instance->IsOpenBall(id)) AddItem(FREEVIDEO_TYPE::BALL, ballSprite, "", id);
    if (CoreData::instance && RemoteFilesData::instance)
        for (const auto& song : RemoteFilesData::instance->songList)
            if (CoreData::instance->GetSongType(song->path, song->type) == SONGTYPE::VIDEO)
                AddItem(FREEVIDEO_TYPE::SONG, musicSprite, song->path, 0);
    Log::Line("FreeVideo.BuildList items:" + std::to_string(buttonList.size()));
}

// Returns null, with buttonList and positionY untouched, when there is no template, parent or
// built item, so a failed row leaves neither a gap on screen nor a hole in the indices.
FreeVideoItem* FreeVideo::AddItem(FREEVIDEO_TYPE type, const UiSpritePtr& background, const std::string& idString,
                                  int idInt) {
    if (!button || !listParent) return nullptr;
    FreeVideoItem* item = button(listParent);
    if (!item) return nullptr;
    item->type = type;
    item->idString = idString;
    item->idInt = idInt;
    // Taken before the push_back below, so it equals the row's position in buttonList, which
    // CompletedVideoAds relies on.
    item->index = static_cast<int>(buttonList.size());
    item->gameObject()->SetName(std::string(ToName(type)) + std::to_string(item->index));
    if (item->bg && background) item->bg->sprite = background;
    if (item->text) item->text->SetText(LocalizationManager::Get("FREE"));
    std::string title;
    auto* image = item->gameObject()->Find("Image");
    if (image && type == FREEVIDEO_TYPE::BALL) image->SetActive(false);
    if (image && type == FREEVIDEO_TYPE::SONG && musicIcon)
        if (auto* img = image->GetComponent<UiImage>()) img->sprite = musicIcon;
    switch (type) {
        case FREEVIDEO_TYPE::BALL:
            // Numbered from 1 as in the balls tab.
            title = LocalizationManager::Get("BALL_X");
            if (auto at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, std::to_string(idInt + 1));
            if (item->ballPreview) {
                item->ballPreview->sprite = BallList::IconOf(idInt);
                item->ballPreview->gameObject()->SetActive(true);
            }
            break;
        case FREEVIDEO_TYPE::DIAMOND:
            title = DiamondsText(Shop::CurrentBonus());
            // Kept so that CountUp can rewrite this title while the bonus rises.
            diamondBonusText = item->title;
            break;
        case FREEVIDEO_TYPE::THEME:
            title = LocalizationManager::Get("THEME2_NAME") + " " + LocalizationManager::Get("THEME");
            break;
        case FREEVIDEO_TYPE::SONG:
            // A path that is no longer in the song list leaves the title empty.
            if (RemoteFilesData::instance)
                if (auto song = RemoteFilesData::instance->songList.Find(idString)) title = song->name;
            break;
        case FREEVIDEO_TYPE::HOURLY:
            break;
    }
    if (item->title) item->title->SetText(title);
    // positionY still holds the height of the rows before this one, so the third row moves down by
    // 200 from where the template placed it.
    if (auto* rt = item->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition.y -= positionY;
    buttonList.push_back(item);
    positionY += kItemSpacing;
    return item;
}

void FreeVideo::Close() {
    // Button_Click reads this flag to tell a forced opening from a normal one, so closing ends the
    // forced state.
    if (Configuration::instance) Configuration::instance->showFreeGifts = FreeGifts::CLOSE;
    PopupUI::Close();
}

// Pays the row at currentIndex. The index starts at -1, so a video that ends before any row was
// clicked unlocks nothing. Showing the "Play" child is what makes Unlocked() true, which turns the
// row's next click from a video into play.
void FreeVideo::CompletedVideoAds() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(buttonList.size())) return;
    FreeVideoItem* item = buttonList[static_cast<std::size_t>(currentIndex)];
    if (!item || item->destroyed() || !CoreData::instance) return;
    SceneObject* play = item->gameObject()->Find("Play");
    Log::Line(std::string("FreeVideo.CompletedVideoAds ") + ToName(item->type) + " " +
              (item->idString.empty() ? std::to_string(item->idInt) : item->idString));
    switch (item->type) {
        case FREEVIDEO_TYPE::SONG:
            if (play) play->SetActive(true);
            if (SongList::instance) SongList::instance->OpenSongByID(item->idString);
            // The list opens only the rows it has built: a list never shown leaves it to the store.
            if (CoreData::instance->GetSongType(item->idString, "VIDEO") != SONGTYPE::OPEN)
                CoreData::instance->SetOpenSong(item->idString, true);
            break;
        case FREEVIDEO_TYPE::BALL:
            if (play) play->SetActive(true);
            CoreData::instance->SetOpenBall(item->idInt, true);
            // The balls tab under the popup must not go on offering the ball.
            if (BallList::instance && BallList::instance->gameObject()->activeInHierarchy()) BallList::instance->Refresh();
            break;
        case FREEVIDEO_TYPE::THEME:
            if (play) play->SetActive(true);
            CoreData::instance->SetOpenTheme(item->idInt, true);
            break;
        // Diamonds are not paid here; their handler only raises the bonus.
        default:
            break;
    }
}

// The new bonus is stored at once and the coroutine only animates the text, so closing the popup
// during the count does not lose the raise. The old value is read first because both the next step
// and the start of the count come from it.
void FreeVideo::IncreaseDiamondsVideoBonus() {
    const int from = Shop::CurrentBonus();
    const int to = Shop::NextBonus(from);
    if (Configuration::instance) Configuration::instance->diamondsVideoBonus = to;
    StartCoroutine(CountUp(from, to));
}

// Runs for one second of unscaled time. From 10 to 20, the text at t = 0.55 shows 15, as the cast
// drops the fraction.
TimedTask FreeVideo::CountUp(int from, int to) {
    for (float t = 0;; t += Time::unscaledDeltaTime) {
        // A long frame can carry t past 1, and at 1.3 the same count would show 23; the clamp
        // makes the last text exactly the target. The exit test comes after the text is set for
        // that reason.
        const float k = std::min(t, 1.0f);
        if (diamondBonusText) diamondBonusText->SetText(DiamondsText(static_cast<int>(from + (to - from) * k)));
        if (t >= 1) break;
        co_await NextFrame{};
    }
}
