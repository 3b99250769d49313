/*
 * Shows the player's own code and sends an entered one to CoreUser, whose answer arrives through a
 * callback that may outlive the dialog.
 */
#include "menus/FriendCodeDialog.h"

#include "content/LocalizationManager.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextField.h"
#include "progress/CoreUser.h"

void FriendCodeDialog::Start() {
    std::string text = LocalizationManager::Get("YOUR_CODE");
    std::string code = CoreUser::SignedIn() ? CoreUser::instance->user->fbId : std::string("--");
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, code);
    if (myCode) myCode->SetText(text);
    if (status) status->SetText("");
}

void FriendCodeDialog::OnDestroy() { *alive_ = false; }

void FriendCodeDialog::AddFriend() {
    // One request at a time: waiting_ stays set until the answer comes.
    if (waiting_ || !CoreUser::instance || !field) return;
    waiting_ = true;
    if (add) add->SetInteractable(false);
    if (status) status->SetText(LocalizationManager::Get("LOADING"));
    auto alive = alive_;
    CoreUser::instance->AddFriend(field->value, [this, alive](const std::string& error) {
        // The lambda holds its own reference to the flag, so this test is valid after the dialog
        // is gone and must come before any member is used.
        if (!*alive) return;
        waiting_ = false;
        if (add) add->SetInteractable(true);
        // A refused code stays in the field to be corrected.
        if (error.empty()) {
            field->value.clear();
            field->Refresh();
        }
        if (status) status->SetText(LocalizationManager::Get(error.empty() ? "FRIEND_ADDED" : error));
    });
}
