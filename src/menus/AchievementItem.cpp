/*
 * Fills one achievement row from its record and handles presses on its mark. SetValues draws the
 * row when a record is set; Update then keeps redrawing just the sign-in and daily share rows,
 * whose state depends on the login or the clock. Claim relies on what those two left behind: an
 * ordinary goal pays at once by its record's status, while the tweet quest needs a visible mark,
 * opens a URL and sets waitReturn. OnApplicationPause pays that quest when the app comes back and
 * stores the time from which QuestSecondsLeft counts down.
 */
#include "menus/AchievementItem.h"

#include <chrono>
#include <cstdio>

#include "audio/SoundManager.h"
#include "content/LocalizationManager.h"
#include "menus/Achievements.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/OsServices.h"
#include "platform/net/UrlEscape.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/AchievementObj.h"
#include "progress/Configuration.h"
#include "progress/CoreUser.h"
#include "services/AnalyticHelper.h"

namespace {
// The mark of a goal that can be taken now is bright, a locked one grey.
void MarkLook(SceneObject* mark, UiImage* icon, bool takeable) {
    // Either pointer may be null, and the sprite also needs Achievements::instance, so a mark can
    // get its tint while its icon stays as it was.
    if (auto* img = mark ? mark->GetComponent<UiImage>() : nullptr)
        img->color = takeable ? Color{1, 1, 1, 1} : Color{0.55f, 0.57f, 0.68f, 1};
    if (icon && Achievements::instance) icon->sprite = takeable ? Achievements::instance->unlockIcon : Achievements::instance->lockIcon;
}
}  // namespace

// A quest opens again 86400 seconds after its stored gift time: taken 3600 seconds ago it gives
// 82800, taken 90000 seconds ago it gives -3600. Without a Configuration the result is 0, which
// also counts as available.
long long AchievementItem::QuestSecondsLeft(const std::string& key) {
    if (!Configuration::instance) return 0;
    auto since = std::chrono::duration_cast<std::chrono::seconds>(Configuration::Now() -
                                                                  Configuration::instance->GetGiftTime(key));
    return 86400 - since.count();
}

bool AchievementItem::IsFacebookShareAvailable() { return QuestSecondsLeft("FB_SHARE") <= 0; }
bool AchievementItem::IsTwitterAvailable() { return QuestSecondsLeft("TWITTER_SHARE") <= 0; }

// Hours are not wrapped into days: 3725 gives "01 : 02 : 05" and 86400 gives "24 : 00 : 00".
std::string AchievementItem::TimeFormat(long long r) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld : %02lld : %02lld", r / 3600, (r % 3600) / 60, r % 60);
    return buf;
}

std::string AchievementItem::TweetUrl() {
    // The hashtag uses the name without its spaces, since a space would end the tag.
    std::string product = kProductName, compact;
    for (char c : product)
        if (c != ' ') compact += c;
    std::string text = std::string("What an awesome trending music game! \nVery funny, exicting, and challenge!\nCheck it Out! "
                                   "\xF0\x9F\x91\x89") +
                       product + "\xF0\x9F\x91\x88 \n#" + compact +
                       " #Playing #Free #Music #Game #Awesome #Fun #Trending #Trend #Orvitane";
    // Both values are escaped because a raw # in the text would start the URL's fragment and cut
    // the query short.
    return "https://twitter.com/intent/tweet?url=" + UrlEscape(kTweetShortLink) +
           "&text=" + UrlEscape(text);
}

void AchievementItem::SetValues(AchievementObj* record) {
    obj = record;
    if (!obj) return;
    if (title) title->SetText(LocalizationManager::Get(ToName(obj->type)));
    if (obj->isNewChallenge()) {
        if (subLabel) {
            subLabel->gameObject()->SetActive(true);
            subLabel->SetText(LocalizationManager::Get("NEW_CHALLENGE"));
            // In the reward's place: the progress bar keeps the line under the title.
            if (auto* rt = subLabel->gameObject()->GetComponent<RectTransform>()) rt->SetPoint({1, 0.5f}, {-205, 0}, {130, 60});
            subLabel->bestFit = true;
        }
        if (reward) reward->SetActive(false);
    } else {
        if (reward) reward->SetActive(true);
        if (diamondLabel) diamondLabel->SetText(std::to_string(obj->diamonds));
        if (subLabel) subLabel->gameObject()->SetActive(false);
    }
    if (icon && obj->icon) icon->sprite = obj->icon;
    // A RECEIVED goal is not open, so it takes the else branch below, which hides the mark and the
    // bar.
    const bool open = obj->status == AchievementStatus::UNLOCK || obj->status == AchievementStatus::LOCK;
    if (open && obj->value > 0) {
        if (progressLabel) progressLabel->SetText(std::to_string(obj->current) + "/" + std::to_string(obj->value));
        // The test for value > 0 keeps this from dividing by zero. A goal at 3 of 10 shows "3/10"
        // and a fill of 0.3.
        if (progressBar) progressBar->fillAmount = static_cast<float>(obj->current) / static_cast<float>(obj->value);
        const bool full = obj->current == obj->value;
        if (statusMark) statusMark->SetActive(true);
        MarkLook(statusMark, statusIcon, full);
        if (progress) progress->SetActive(!full);
    } else {
        if (statusMark) statusMark->SetActive(false);
        if (progress) progress->SetActive(false);
    }
    if (receivedMark) receivedMark->SetActive(obj->status == AchievementStatus::RECEIVED && !obj->isNewChallenge());
}

void AchievementItem::Update() {
    if (!obj) return;
    // This row follows the login alone: the mark and the received mark swap as soon as SignedIn
    // changes, whatever SetValues drew from the record.
    if (obj->type == AchievementType::LOGIN_1ST) {
        if (statusMark) statusMark->SetActive(!CoreUser::SignedIn());
        MarkLook(statusMark, statusIcon, true);
        if (receivedMark) receivedMark->SetActive(CoreUser::SignedIn());
        return;
    }
    if (obj->type != AchievementType::FB_SHARE && obj->type != AchievementType::TWITTER_SHARE) return;
    // The type's name is the storage key, so for the tweet quest it has to equal the
    // "TWITTER_SHARE" under which OnApplicationPause saves the time.
    long long r = QuestSecondsLeft(ToName(obj->type));
    if (r <= 0) {
        if (statusMark) statusMark->SetActive(true);
        MarkLook(statusMark, statusIcon, true);
        if (subLabel) {
            subLabel->gameObject()->SetActive(true);
            subLabel->SetText(LocalizationManager::Get("DAILY_QUEST"));
        }
    } else {
        if (statusMark) statusMark->SetActive(false);
        if (subLabel) {
            subLabel->gameObject()->SetActive(true);
            subLabel->SetText(TimeFormat(r));
        }
    }
    if (progress) progress->SetActive(false);
    if (receivedMark) receivedMark->SetActive(false);
}

void AchievementItem::Claim() {
    Util::PlayButtonSound();
    if (!obj) return;
    // For the share and sign-in rows the mark's visibility, kept up by Update, decides whether a
    // press counts; their record status is not consulted.
    const bool markShown = statusMark && statusMark->activeSelf();
    switch (obj->type) {
        case AchievementType::TWITTER_SHARE:
            if (!markShown) return;
            AnalyticHelper::ButtonClick(FIRE_EVENT::Twitter_Share);
            OsServices::OpenUrl(TweetUrl());
            waitReturn = true;
            return;
        case AchievementType::FB_SHARE:
            if (markShown) AnalyticHelper::ButtonClick(FIRE_EVENT::Facebook_Share);
            return;
        case AchievementType::LOGIN_1ST:
            if (markShown && !CoreUser::SignedIn() && CoreUser::instance) CoreUser::instance->FacebookLogin();
            return;
        default: break;
    }
    // Only a reached, untaken goal pays. The RECEIVED status set below makes a second press stop
    // here.
    if (obj->status != AchievementStatus::UNLOCK) return;
    if (!obj->isNewChallenge()) {
        if (SoundManager::instance) SoundManager::instance->PlayCoins();
        TopBar::UpdateDiamond(obj->diamonds, Income_Type::ACHIEVEMENT);
    }
    obj->SetStatus(AchievementStatus::RECEIVED);
    if (statusMark) statusMark->SetActive(false);
    if (progress) progress->SetActive(false);
    if (receivedMark) receivedMark->SetActive(true);
}

void AchievementItem::OnApplicationPause(bool paused) {
    if (paused || !waitReturn || !obj) return;
    // Cleared before the remaining checks, so one opened share page can lead to one payment at
    // most, however often the app is paused and resumed.
    waitReturn = false;
    if (obj->type != AchievementType::TWITTER_SHARE || !statusMark || !statusMark->activeSelf()) return;
    TopBar::UpdateDiamond(obj->diamonds, Income_Type::NONE);
    statusMark->SetActive(false);
    // With the gift time set to now, QuestSecondsLeft starts again at 86400 and the next Update
    // shows the countdown in place of the mark.
    if (Configuration::instance) Configuration::instance->SetGiftTime("TWITTER_SHARE", Configuration::Now());
}
