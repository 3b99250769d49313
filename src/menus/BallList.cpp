/*
 * Keeps the ball grid, its buttons and the preview in step with the ball data in CoreData. Awake
 * gathers the container's children, so a ball's id is its child index and reordering them would
 * change which ball an id means. Click moves the highlight, selectedid, which may rest on a locked
 * ball; both ways of paying then open whatever is highlighted through UnlockBall. Refresh returns
 * the highlight to the stored ball.
 */
#include "menus/BallList.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "content/LocalizationManager.h"
#include "content/RemoteVariables.h"
#include "menus/HomeManager.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"

bool BallList::IsVideoBall(int id) { return std::find(videoItems.begin(), videoItems.end(), id) != videoItems.end(); }

void BallList::Awake() {
    instance = this;
    balls.clear();
    if (ballContainer)
        for (std::size_t i = 0; i < ballContainer->childCount(); ++i) balls.push_back(ballContainer->child(i));
    // A video of the unlock kind pays the highlighted ball (the free gifts take it first while open).
    videoHandler_ = AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKBALL, 0, [](SceneObject*) {
        // Asks the static pointer instead of capturing the list, and answers false when there is
        // no list to open a ball in.
        if (!instance) return false;
        instance->UnlockBall();
        return true;
    });
}

void BallList::OnDestroy() {
    AdsManager::RemoveRewardHandler(videoHandler_);
    if (instance == this) instance = nullptr;
}

void BallList::Start() {
    if (priceText) priceText->SetText(std::to_string(RemoteVariables::BallPrice));
}

void BallList::OnEnable() { Refresh(); }

void BallList::SetBackground(int id, const UiSpritePtr& sprite) {
    // An unset sprite leaves the item's present picture alone instead of blanking it.
    if (id < 0 || id >= static_cast<int>(balls.size()) || !sprite) return;
    if (auto* img = balls[static_cast<std::size_t>(id)]->GetComponent<UiImage>()) img->sprite = sprite;
}

UiSpritePtr BallList::Icon(int id) const {
    if (id < 0 || id >= static_cast<int>(balls.size()) || balls[static_cast<std::size_t>(id)]->childCount() == 0)
        return nullptr;
    auto* img = balls[static_cast<std::size_t>(id)]->child(0)->GetComponent<UiImage>();
    return img ? img->sprite : nullptr;
}

// The provider is asked not only when there is no list, but also when the list has no picture for
// this id. With neither, the result is null.
UiSpritePtr BallList::IconOf(int id) {
    if (instance)
        if (UiSpritePtr icon = instance->Icon(id)) return icon;
    return iconProvider ? iconProvider(id) : nullptr;
}

void BallList::Refresh() {
    if (!CoreData::instance) return;
    // Has to come before selectedid is overwritten, or the old item would stay highlighted beside
    // the new one.
    SetBackground(selectedid, normal);
    selectedid = CoreData::instance->GetSelectedBall();
    for (int id = 0; id < static_cast<int>(balls.size()); ++id) {
        SceneObject* lock = balls[static_cast<std::size_t>(id)]->Find("Lock");
        if (CoreData::instance->IsOpenBall(id)) {
            if (lock) lock->SetActive(false);
            if (id == selectedid) SetBackground(id, selected);
        } else {
            if (lock) lock->SetActive(true);
            // The picture of the lock: its glyph where it has one.
            SceneObject* glyph = lock ? lock->Find("Glyph") : nullptr;
            // Other locked balls keep the lock picture they were built with.
            if (IsVideoBall(id) && lock && lockVideo)
                if (auto* img = (glyph ? glyph : lock)->GetComponent<UiImage>()) img->sprite = lockVideo;
        }
    }
    // The selected ball is open: nothing to buy.
    if (videoBtn) videoBtn->SetActive(false);
    if (purchaseBtn) purchaseBtn->SetActive(false);
    if (selectedBtn) selectedBtn->SetActive(true);
    ShowPreview(selectedid);
}

void BallList::ShowPreview(int id) {
    if (preview) preview->sprite = Icon(id);
    if (previewName) {
        std::string text = LocalizationManager::Get("BALL_X");
        // Ids count from 0 and names from 1, so ball 6 is shown as 7.
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(id + 1));
        previewName->SetText(text);
    }
    // Restarts the hop from the ground for the newly shown ball.
    bob_ = 0;
}

void BallList::Update() {
    // The preview hops as the ball does in play.
    if (!preview) return;
    // Unscaled time keeps the preview moving even if the game's time scale is 0.
    bob_ += Time::unscaledDeltaTime;
    // The absolute sine touches 0 every 1 / 1.6 = 0.625 s, so each hop lasts that long and peaks
    // at 46 halfway.
    float y = std::fabs(std::sin(bob_ * 3.14159f * 1.6f)) * 46;
    if (auto* rt = preview->gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition.y = y;
}

void BallList::Click(int id) {
    if (id < 0 || id >= static_cast<int>(balls.size()) || !CoreData::instance) return;
    if (SoundManager::instance) SoundManager::instance->PlaySelect();
    // Old before new: when both are the same ball, the second call leaves it highlighted.
    SetBackground(selectedid, normal);
    SetBackground(id, selected);
    if (CoreData::instance->IsOpenBall(id)) {
        // Compared while selectedid still holds the previous highlight, so a second click on an
        // open ball closes the list.
        if (id == selectedid) {
            Close();
            return;
        }
        if (videoBtn) videoBtn->SetActive(false);
        if (purchaseBtn) purchaseBtn->SetActive(false);
        if (selectedBtn) selectedBtn->SetActive(true);
        // Only an open ball is stored. A click on a locked one moves the highlight alone, and the
        // run keeps its former ball.
        CoreData::instance->SetSelectedBall(id);
    } else {
        if (selectedBtn) selectedBtn->SetActive(false);
        const bool video = IsVideoBall(id);
        if (videoBtn) videoBtn->SetActive(video);
        if (purchaseBtn) purchaseBtn->SetActive(!video);
    }
    // Set for locked balls too, since UnlockBall has no other way of knowing which one was paid
    // for.
    selectedid = id;
    ShowPreview(id);
}

// Passes the id already highlighted, so Click closes the list for an open ball and shows the offer
// again for a locked one.
void BallList::SelectHighlighted() { Click(selectedid); }

void BallList::PayDiamonds() {
    if (!CoreData::instance) return;
    Util::PlayButtonSound();
    // Payment comes first, and a refusal leaves the ball locked. The ball's state is not asked
    // here, so the buy button must be up for locked balls only.
    if (!Util::SpendDiamonds(RemoteVariables::BallPrice)) return;
    if (SoundManager::instance) SoundManager::instance->PlayBuy();
    UnlockBall();
}

void BallList::PlayVideo() {
    Util::PlayButtonSound();
    // Only requests the video. The ball opens later, in the reward handler set up by Awake, and it
    // is the one highlighted at that moment.
    if (AdsManager::instance) AdsManager::instance->ShowRewardAds(VIDEOREWARD::UNLOCKBALL, nullptr, true);
}

void BallList::UnlockBall() {
    if (!CoreData::instance || selectedid < 0 || selectedid >= static_cast<int>(balls.size())) return;
    if (SceneObject* lock = balls[static_cast<std::size_t>(selectedid)]->Find("Lock")) lock->SetActive(false);
    // Opened before it is selected, so the stored choice does not point at a locked ball.
    CoreData::instance->SetOpenBall(selectedid, true);
    CoreData::instance->SetSelectedBall(selectedid);
    Log::Line("BallList.UnlockBall id:" + std::to_string(selectedid));
    if (videoBtn) videoBtn->SetActive(false);
    if (purchaseBtn) purchaseBtn->SetActive(false);
    if (selectedBtn) selectedBtn->SetActive(true);
}

void BallList::Close() {
    Util::PlayButtonSound();
    // Without a home manager the list stays as it is.
    if (HomeManager::instance) HomeManager::instance->ShowHome();
}
