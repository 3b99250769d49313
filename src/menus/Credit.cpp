/*
 * Shows the app version on start and closes the popup at a pointer press; testing closing() keeps
 * further presses from calling Close again while it goes away.
 */
#include "menus/Credit.h"

#include "platform/core/Input.h"
#include "platform/core/OsServices.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"

void Credit::Awake() {
    instance = this;
}

void Credit::Start() {
    if (version) version->SetText("V" + OsServices::ApplicationVersion());
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::CREDIT, true);
}

void Credit::Update() {
    if (Input::PointerDown() && !closing()) Close();
}

void Credit::OnDestroy() {
    if (instance == this) instance = nullptr;
}
