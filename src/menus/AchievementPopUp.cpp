/*
 * Fills the goal popup and settles its reward, and writes the text of the challenge popup. For a
 * goal, SetObj must supply the record before Claim can do anything; Claim then pays and closes.
 * Both popups also set gravity, a global value that stays changed after they are gone.
 */
#include "menus/AchievementPopUp.h"

#include "audio/SoundManager.h"
#include "content/LocalizationManager.h"
#include "content/RemoteVariables.h"
#include "menus/TopBar.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"
#include "progress/AchievementObj.h"
#include "progress/Configuration.h"

void AchievementPopUp::Awake() {
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::ACHIEVEMENT_POPUP, true);
}

void AchievementPopUp::SetObj(AchievementObj* record) {
    obj = record;
    if (!obj) return;
    if (diamondLabel) diamondLabel->SetText(std::to_string(obj->diamonds));
    if (nameLabel) nameLabel->SetText(LocalizationManager::Get(ToName(obj->type)));
    if (claimButton) claimButton->SetName(std::string("Claim") + ToName(obj->type));
    Physics::gravity = {0, -9.8f, 0};
}

void AchievementPopUp::Claim() {
    // Presses that arrive while the popup is closing are dropped.
    if (closing() || !obj) return;
    if (SoundManager::instance) SoundManager::instance->PlayCoins();
    // Claimed from the list meanwhile: nothing more to pay.
    if (obj->status == AchievementStatus::UNLOCK) {
        // The status changes before the diamonds are added, so a claim arriving in between finds
        // nothing left to pay.
        obj->SetStatus(AchievementStatus::RECEIVED);
        TopBar::UpdateDiamond(obj->diamonds, Income_Type::ACHIEVEMENT);
    }
    Close();
}

void ChallengePopUp::Awake() { Physics::gravity = {0, -9.8f, 0}; }

void ChallengePopUp::Start() {
    if (!description) return;
    std::string t = LocalizationManager::Get("NEW_CHALLENGE_DESC");
    // The 3 is the length of "{0}". A translation without the placeholder is shown unchanged.
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, std::to_string(RemoteVariables::Unlock_NewChallenge));
    description->SetText(t);
}
