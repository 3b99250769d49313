/*
 * Marks the tips as the current location on waking, switches title and close button by style, and
 * turns the home content back on when closed.
 */
#include "menus/Tips.h"

#include "menus/HomeManager.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"

void Tips::Awake() {
    instance = this;
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::TIPS, true);
}

void Tips::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Tips::SetStyle(int style) {
    if (title1) title1->SetActive(style == 1);
    if (closeButton) closeButton->SetActive(style == 1);
    if (title2) title2->SetActive(style != 1);
}

void Tips::Close() {
    // Tested before PopupUI::Close, so a repeated close doesn't show the content again.
    if (!closing() && HomeManager::instance && HomeManager::instance->homeContainer)
        HomeManager::instance->homeContainer->SetActive(true);
    PopupUI::Close();
}
