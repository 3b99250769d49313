/*
 * Lets the player choose the language and applies it at once. Rows are found by name from the
 * supported ids, and an entry's position in that list is also its number in selectedId, Mark and
 * LanguageClick. OnEnable marks the current language and connects the buttons; a click stores the
 * new id, reloads the dictionary and moves the mark.
 */
#include "menus/LanguageSelection.h"

#include <utility>

#include "audio/SoundManager.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "services/AnalyticHelper.h"

namespace {
// Fetched anew by each method rather than kept, since a reload changes the list; null until the
// manager exists.
const std::vector<std::string>* Supported() {
    return LocalizationManager::instance ? &LocalizationManager::instance->supportedList : nullptr;
}
}  // namespace

void LanguageSelection::Awake() {
    instance = this;
}

void LanguageSelection::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LanguageSelection::OnEnable() {
    PopupUI::OnEnable();
    instance = this;
    if (Configuration::instance)
        Configuration::instance->SetCurrentLocation(LOCATION_NAME::LANGUAGE_SELECTION, true);
    const auto* list = Supported();
    if (!list || !langContainer) return;
    // With no stored choice yet, the language the table was loaded in is the chosen one.
    std::string stored = Configuration::instance ? Configuration::instance->GetLanguageID() : "";
    if (stored.empty()) stored = LocalizationManager::ResolveLanguageID(std::nullopt);
    // Entry 0 is never offered as a row, which is why LanguageClick and Mark also refuse indices
    // of 0 and below.
    for (std::size_t i = 1; i < list->size(); ++i) {
        SceneObject* item = langContainer->Find((*list)[i]);
        if (!item) continue;
        if ((*list)[i] == stored) {
            Mark(static_cast<int>(i), true);
            selectedId = static_cast<int>(i);
            if (langText) langText->SetText(NativeName((*list)[i]));
        }
        // OnEnable can run many times on the same rows. Connecting again would make one click call
        // LanguageClick twice.
        if (!bound_)
            if (auto* b = item->GetComponent<UiButton>()) {
                int index = static_cast<int>(i);
                b->onClick.Connect([this, index] { LanguageClick(index); });
            }
    }
    // Not reached when the list or container was missing above, so a later enable can still
    // connect the buttons.
    bound_ = true;
}

void LanguageSelection::LanguageClick(int i) {
    if (SoundManager::instance) SoundManager::instance->PlayGameButton();
    // A click on the chosen language ends here, after the sound, and spares a reload.
    if (i == selectedId) return;
    const auto* list = Supported();
    if (!list || i <= 0 || static_cast<std::size_t>(i) >= list->size()) return;
    const std::string id = (*list)[static_cast<std::size_t>(i)];
    if (langText) langText->SetText(NativeName(id));
    if (Configuration::instance) Configuration::instance->SetLanguageID(id);
    // The reload replaces supportedList, so the id is copied first.
    LocalizationManager::instance->GetDictionary(RemoteFilesData::GetLanguageData(), id);
    // The old row must be unmarked while selectedId still names it.
    if (selectedId > 0) Mark(selectedId, false);
    Mark(i, true);
    selectedId = i;
    AnalyticHelper::ButtonClick(FIRE_EVENT::Change_Language);
}

// Switches the row's "Deactive" child to the opposite of chosen. The single langActive marker
// moves only to a chosen row, so unmarking leaves it where it is until the next row takes it.
void LanguageSelection::Mark(int i, bool chosen) {
    const auto* list = Supported();
    if (!list || !langContainer || i <= 0 || static_cast<std::size_t>(i) >= list->size()) return;
    SceneObject* item = langContainer->Find((*list)[static_cast<std::size_t>(i)]);
    if (!item) return;
    if (SceneObject* off = item->Find("Deactive")) off->SetActive(!chosen);
    if (chosen && langActive) {
        // Keeps the marker's local placement inside its new item.
        auto* rt = langActive->GetComponent<RectTransform>();
        struct {
            Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        } saved{};
        if (rt) saved = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
        langActive->SetParent(item, false);
        if (rt) {
            rt->anchorMin = saved.anchorMin;
            rt->anchorMax = saved.anchorMax;
            rt->pivot = saved.pivot;
            rt->anchoredPosition = saved.anchoredPosition;
            rt->sizeDelta = saved.sizeDelta;
        }
    }
}

// "French" gives "Français"; an id that is not in the table is shown as it stands, so a newly
// supported language still has a label.
std::string LanguageSelection::NativeName(const std::string& id) {
    static const std::pair<const char*, const char*> names[] = {
        {"English", "English"},      {"French", "Français"}, {"German", "Deutsch"}, {"Spanish", "Español"},
        {"Portuguese", "Português"}, {"Russian", "Русский"}, {"Greek", "Ελληνικά"}, {"Italian", "Italiano"},
    };
    for (auto [k, v] : names)
        if (id == k) return v;
    return id;
}
