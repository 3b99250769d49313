/*
 * Asks for a player name and signs in with it. Ok starts the login and sets waiting_, then Update
 * polls CoreUser's firebaseStatus until it is no longer "busy": "ok" closes the dialog, another
 * value is shown as an error and the button works again.
 */
#include "menus/SignInDialog.h"

#include "content/LocalizationManager.h"
#include "platform/core/OsServices.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextField.h"
#include "progress/CoreUser.h"

void SignInDialog::Awake() { instance = this; }

void SignInDialog::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SignInDialog::Start() {
    if (field && field->value.empty()) {
        field->value = OsServices::UserName();
        // A system name that is too long is dropped whole, not cut, and the field starts empty.
        if (UiTextField::CharCount(field->value) > field->maxChars) field->value.clear();
        field->replaceOnType = !field->value.empty();
        field->Refresh();
    }
    if (status) status->SetText("");
}

void SignInDialog::Ok() {
    if (waiting_ || !CoreUser::instance) return;
    if (CoreUser::SignedIn()) return Close();
    std::string name = field ? field->value : "";
    // Catches an empty name as well as one made of spaces alone.
    if (name.find_first_not_of(' ') == std::string::npos) {
        if (status) status->SetText(LocalizationManager::Get("NAME_INVALID"));
        return;
    }
    CoreUser::instance->FacebookLoginFireBase(name);
    waiting_ = true;
    if (ok) ok->SetInteractable(false);
    if (status) status->SetText(LocalizationManager::Get("SIGNING_IN"));
}

void SignInDialog::Update() {
    if (!waiting_ || !CoreUser::instance) return;
    const std::string& s = CoreUser::instance->firebaseStatus;
    if (s == "busy") return;
    waiting_ = false;
    if (s == "ok") {
        Close();
        return;
    }
    if (ok) ok->SetInteractable(true);
    // The status doubles as the key of the translated message; an empty one gets the general
    // failure text.
    if (status) status->SetText(LocalizationManager::Get(s.empty() ? "SIGN_IN_FAILED" : s));
}
