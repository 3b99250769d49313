/*
 * Fills a text element from the language table on enabling and again on each language change. The
 * handler captures this, so OnDisable() must disconnect it.
 */
#include "content/LocalizedText.h"

#include "content/LocalizationManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"

void LocalizedText::OnEnable() {
    subscription_ = LocalizationManager::OnLanguageChange.Connect([this] {
        if (LocalizationManager::instance) Refresh();
    });
    // Catches up on changes signalled while the label was disabled.
    Refresh();
}

void LocalizedText::OnDisable() {
    LocalizationManager::OnLanguageChange.Disconnect(subscription_);
    subscription_ = 0;
}

void LocalizedText::Refresh() {
    if (!text) text = gameObject()->GetComponent<UiText>();
    if (text) text->SetText(LocalizationManager::Get(key));
}
