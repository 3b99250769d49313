/*
 * Runs one theme card: it restores the card's open state when enabled, buys or asks a video for
 * its theme, and makes that theme the player's. Ownership and choice live in CoreData, while
 * status and the icons only mirror them. A purchase runs through UnlockTheme, then SelectTheme,
 * which clears the old mark through ThemeList.
 */
#include "menus/ThemeItem.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "content/RemoteVariables.h"
#include "menus/HomeManager.h"
#include "menus/ThemeList.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "services/AdsManager.h"

namespace {
void ShowAll(const std::vector<SceneObject*>& objects, bool on) {
    for (SceneObject* o : objects)
        if (o) o->SetActive(on);
}
}  // namespace

void ThemeItem::OnEnable() {
    if (CoreData::instance && CoreData::instance->IsOpenTheme(id)) {
        UnlockTheme();
        // Already the stored theme: only its icons (storing it again would count as a choice).
        if (IsSelected()) ShowAll(selectedIcons, true);
    }
    if (priceText) priceText->SetText(std::to_string(RemoteVariables::ThemePrice));
}

bool ThemeItem::IsSelected() const {
    // Before the player picks one no card is theirs: each song opens in its own theme, and a
    // mark on the default card claimed a choice that play did not use.
    return CoreData::instance && CoreData::instance->ThemeChosen() && CoreData::instance->GetSelectedTheme("") == id;
}

// Takes no payment and makes no check, so callers settle that first. Status stays OPENED even for
// the chosen theme; IsSelected tells that apart.
void ThemeItem::UnlockTheme() {
    ShowAll(lockedIcons, false);
    if (CoreData::instance) CoreData::instance->SetOpenTheme(id, true);
    status = THEME_STATUS::OPENED;
}

void ThemeItem::SelectTheme(bool sound) {
    if (sound && SoundManager::instance) SoundManager::instance->PlaySelect();
    // Clearing comes before this card's icons go on, so it cannot wipe the new mark.
    if (ThemeList::instance) ThemeList::instance->UnSelectTheme();
    ShowAll(selectedIcons, true);
    if (CoreData::instance) CoreData::instance->SetSelectedTheme(id);
}

void ThemeItem::UnSelect() { ShowAll(selectedIcons, false); }

void ThemeItem::Active() {
    if (status == THEME_STATUS::LOCKED) return;
    // The first press chooses the theme; a press on the card already chosen leaves for the home
    // screen.
    if (!IsSelected()) {
        SelectTheme(true);
        return;
    }
    if (HomeManager::instance) HomeManager::instance->ShowHome();
    Util::PlayButtonSound();
}

void ThemeItem::PayDiamonds() {
    if (!CoreData::instance) return;
    Util::PlayButtonSound();
    // A short balance ends here with the shop open and the card still locked.
    if (!Util::SpendDiamonds(RemoteVariables::ThemePrice)) return;
    if (SoundManager::instance) SoundManager::instance->PlayBuy();
    UnlockTheme();
    SelectTheme(true);
    Log::Line("ThemeItem.PayDiamonds id:" + std::to_string(id));
}

void ThemeItem::PlayVideo() {
    Util::PlayButtonSound();
    if (AdsManager::instance) AdsManager::instance->ShowRewardAds(VIDEOREWARD::UNLOCKTHEME, nullptr, true);
}

void ThemeItem::SetColor(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (UiGraphic* g : graphics)
        if (g) g->SetRendererAlpha(alpha);
}
