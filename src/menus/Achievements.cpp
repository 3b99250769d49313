/*
 * Builds the rows once, in Awake, and refills them from the records whenever the tab is enabled or
 * a record changes while it is visible. Row and record are paired by index, so the order of the
 * list is the order on screen.
 */
#include "menus/Achievements.h"

#include "menus/AchievementItem.h"
#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "progress/AchievementObj.h"

void Achievements::Awake() {
    instance = this;
    Util::UpdateBannerContent(gameObject());
    for (std::size_t i = 0; i < AchievementObj::List().size() && makeItem; ++i)
        if (AchievementItem* item = makeItem(content ? content->gameObject() : gameObject())) items.push_back(item);
    // A claim from the reward popup shows here at once.
    changedId_ = AchievementObj::changed().Connect([this] {
        // A hidden tab can skip this, as OnEnable refreshes it when it is shown again.
        if (gameObject()->activeInHierarchy()) Refresh();
    });
}

void Achievements::OnDestroy() {
    // The handler holds this object's pointer and must not outlive it.
    AchievementObj::changed().Disconnect(changedId_);
    if (instance == this) instance = nullptr;
}

void Achievements::OnEnable() { Refresh(); }

void Achievements::Refresh() {
    auto& list = AchievementObj::List();
    for (std::size_t i = 0; i < items.size(); ++i) {
        AchievementItem* item = items[i];
        // Surplus rows are hidden, not destroyed, and return if the list grows back.
        if (i >= list.size()) {
            item->gameObject()->SetActive(false);
            continue;
        }
        item->gameObject()->SetActive(true);
        item->SetValues(&list[i]);
        if (auto* rt = item->gameObject()->GetComponent<RectTransform>())
            rt->anchoredPosition = {0, -kRowStep * static_cast<float>(i) - kRowStep / 2};
    }
    // Ten records give 103 * 10 + 500 = 1530; the width is kept.
    if (content) content->sizeDelta = {content->sizeDelta.x, kRowStep * static_cast<float>(list.size()) + 500};
}

void Achievements::Close() {
    gameObject()->SetActive(false);
    Util::PlayButtonSound();
    if (HomeManager::instance) HomeManager::instance->ShowHome();
}
