/*
 * Moves a strip of cards by one number, the panel's anchored x, and derives the centre card from
 * it. Awake lays the cards out and sorts them so that an index is also a position: card i is
 * centred when x is -(i * bttnDistance). Flicks, arrows and clicks on side cards start a timed
 * glide through MoveToBttn; when nothing else moves the strip, Update eases it onto the nearest
 * card. Update also finds minButtonNum anew, and the buttons and the video reward act on that
 * card. While allowScroll is false no new glide starts and Update only refreshes the buttons.
 */
#include "menus/ThemeList.h"

#include <algorithm>
#include <cmath>

#include "content/RemoteVariables.h"
#include "menus/HomeManager.h"
#include "menus/ThemeItem.h"
#include "menus/Util.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScrollView.h"
#include "progress/CoreData.h"

void ThemeList::Awake() {
    instance = this;
    // The default theme's card first at 0, the others after it in list order.
    const int def = RemoteVariables::DefaultTheme;
    float x = layoutSpacing;
    for (int i = 0; i < static_cast<int>(bttn.size()); ++i) {
        RectTransform* rt = bttn[static_cast<std::size_t>(i)]->gameObject()->GetComponent<RectTransform>();
        if (i == def) {
            rt->anchoredPosition.x = 0;
            bttn[static_cast<std::size_t>(i)]->gameObject()->SetSiblingIndex(0);
        } else {
            rt->anchoredPosition.x = x;
            x += layoutSpacing;
        }
    }
    // Puts the list in strip order, since scroll targets are computed from the index. With three
    // cards, default 1 and spacing 260, cards 0, 1, 2 get x 260, 0, 520 and end up in the order 1,
    // 0, 2. From here on an index need not match a theme id.
    std::stable_sort(bttn.begin(), bttn.end(), [](ThemeItem* a, ThemeItem* b) {
        return a->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x <
               b->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x;
    });
    // Sized once; Update writes one entry per card, so bttn must not grow after this.
    distance.assign(bttn.size(), 0);
    if (bttn.size() >= 2) {
        const float x0 = bttn[0]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x;
        const float x1 = bttn[1]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x;
        bttnDistance = static_cast<int>(std::fabs(x1 - x0));
        realDistance = std::fabs(x1 - x0);
    }
    if (scrollRect) {
        scrollRect->wheelStep = static_cast<float>(bttnDistance);
        scrollRect->onBeginDrag.Connect([this] { StartDrag(); });
        scrollRect->onEndDrag.Connect([this] { EndDrag(); });
    }
    // The handler captures nothing and looks the list up when it runs, so it returns false if no
    // list is left.
    videoHandler_ = AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKTHEME, 0, [](SceneObject*) {
        if (!instance) return false;
        instance->UnlockTheme();
        return true;
    });
}

void ThemeList::OnDestroy() {
    AdsManager::RemoveRewardHandler(videoHandler_);
    if (instance == this) instance = nullptr;
}

void ThemeList::Start() {
    const int chosen = CoreData::instance ? CoreData::instance->GetSelectedTheme("") : 0;
    for (int i = 0; i < static_cast<int>(bttn.size()); ++i)
        if (bttn[static_cast<std::size_t>(i)]->id == chosen) SetSelectedItem(i, false);
}

void ThemeList::OnEnable() {
    previewAnchored = -1;  // the looks are drawn anew
    for (int i = 0; i < static_cast<int>(bttn.size()); ++i) UpdateLooks(i);
}

float ThemeList::StripX() const { return panel ? panel->anchoredPosition.x : 0; }
void ThemeList::SetStripX(float x) {
    if (panel) panel->anchoredPosition.x = x;
}

ThemeItem* ThemeList::CenterCard() const {
    return minButtonNum >= 0 && minButtonNum < static_cast<int>(bttn.size()) ? bttn[static_cast<std::size_t>(minButtonNum)]
                                                                              : nullptr;
}

void ThemeList::SetSelectedItem(int num, bool effect) {
    if (allowScroll && num >= 0 && num < static_cast<int>(bttn.size())) {
        minButtonNum = num;
        MoveToBttn(-(num * bttnDistance), effect ? 0.4f : 0);
    } else {
        dragging = false;
    }
}

void ThemeList::MoveToBttn(int position, float time) {
    if (!allowScroll) return;
    if (move_) StopCoroutine(move_);
    move_ = 0;
    if (scrollRect) scrollRect->StopMovement();
    if (time <= 0) {
        SetStripX(static_cast<float>(position));
        return;
    }
    move_ = StartCoroutine(Move(static_cast<float>(position), time));
}

TimedTask ThemeList::Move(float target, float time) {
    const float start = StripX();
    float t = 0;
    while (true) {
        t += Time::unscaledDeltaTime / time;  // menus run on real time
        float k = std::clamp(t, 0.0f, 1.0f);
        // Smoothstep, slow at both ends: a quarter of the time covers about 0.16 of the way, half
        // the time covers 0.5.
        k = k * k * (3 - 2 * k);
        SetStripX(start + (target - start) * k);
        if (t >= 1) break;
        co_await NextFrame{};
    }
    move_ = 0;
}

float ThemeList::CardOffset(int i) const {
    RectTransform* rt = bttn[static_cast<std::size_t>(i)]->gameObject()->GetComponent<RectTransform>();
    return std::fabs(StripX() + rt->anchoredPosition.x);
}

void ThemeList::UpdateLooks(int i) {
    if (i < 0 || i >= static_cast<int>(bttn.size())) return;
    if (realDistance <= 0 && bttn.size() >= 2) {
        realDistance = std::fabs(bttn[1]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x -
                                 bttn[0]->gameObject()->GetComponent<RectTransform>()->anchoredPosition.x);
        return;
    }
    if (realDistance <= 0) return;
    const float d = CardOffset(i);
    // With spacing 260, the centre card gets scale 1 and alpha 1, a card 130 away about 0.83 and
    // 0.5, and one 260 away about 0.67 and 0.
    const float s = 1 - d / (3 * realDistance);
    ThemeItem* card = bttn[static_cast<std::size_t>(i)];
    card->gameObject()->GetComponent<RectTransform>()->SetLocalScale({s, s});
    card->SetColor(1 - d / realDistance);
}

void ThemeList::Update() {
    // Runs before the search for the centre, so the buttons use minButtonNum as the last frame or
    // a click left it, and they stay current while scrolling is frozen.
    UpdateButtons();
    if (!allowScroll || bttn.empty()) return;
    float best = 0;
    for (int i = 0; i < static_cast<int>(bttn.size()); ++i) {
        distance[static_cast<std::size_t>(i)] = CardOffset(i);
        // On a tie the later card counts as the centre one.
        if (i == 0 || distance[static_cast<std::size_t>(i)] <= best) {
            best = distance[static_cast<std::size_t>(i)];
            minButtonNum = i;
        }
    }
    // A wheel turn glides like a flick: the strip settles once the glide ends.
    const bool gliding = scrollRect && (scrollRect->dragging() || scrollRect->velocity().x != 0);
    if (!dragging && !gliding && !move_) {
        const float target = static_cast<float>(-(bttnDistance * minButtonNum));
        // Covers a share of the gap per frame: 40 units away at 0.016 s, it moves 6.4. The cap of
        // 1 keeps a long frame from overshooting.
        float x = StripX() + (target - StripX()) * std::min(1.0f, Time::unscaledDeltaTime * 10);
        if (std::fabs(target - x) < 0.5f) x = target;  // settled exactly on the card
        SetStripX(x);
    }
    if (previewAnchored != -1 && StripX() == previewAnchored) return;
    UpdateLooks(minButtonNum - 1);
    UpdateLooks(minButtonNum);
    UpdateLooks(minButtonNum + 1);
    previewAnchored = StripX();
}

void ThemeList::UpdateButtons() {
    ThemeItem* card = CenterCard();
    const bool locked = card && card->status == THEME_STATUS::LOCKED;
    if (buyDiamondsBtn) buyDiamondsBtn->SetActive(locked);
    if (buyVideoBtn) buyVideoBtn->SetActive(locked);
    if (selectBtn) selectBtn->SetActive(card && !locked && !card->IsSelected());
}

void ThemeList::StartDrag() {
    dragging = true;
    if (move_) StopCoroutine(move_);
    move_ = 0;
    startDragAnchored = StripX();
    startDragTime = Time::unscaledTime;
}

void ThemeList::EndDrag() {
    const float moved = StripX() - startDragAnchored;
    const float d = std::fabs(moved);
    // Short and quick: from card 2 at -520, a drag to -580 within 0.3 s goes on to card 3 at -780.
    // Past half a spacing the nearest card is already the next one, so settling is enough. A flick
    // beyond either end is refused by SetSelectedItem, which clears dragging so that Update pulls
    // the strip back.
    if (d > 1 && Time::unscaledTime - startDragTime < 0.3 && d < bttnDistance / 2) {
        // A flick: one card on in the direction of the drag.
        SetSelectedItem(moved > 0 ? minButtonNum - 1 : minButtonNum + 1, true);
    } else {
        dragging = false;
    }
    // Leftover velocity would count as gliding and hold up the settling in Update.
    if (scrollRect) scrollRect->StopMovement();
}

void ThemeList::NextBtn() {
    if (!allowScroll) return;  // frozen: the centre card, and so the buy buttons' card, stays
    Util::PlayButtonSound();
    if (minButtonNum + 1 < static_cast<int>(bttn.size())) {
        ++minButtonNum;
        MoveToBttn(-(minButtonNum * bttnDistance), clickSpeed);
    } else {
        // At the last card the strip only nudges a quarter spacing past it, for index 3 to -65 -
        // 780 = -845; the settling in Update draws it back when dragging is false.
        MoveToBttn(-(bttnDistance / 4) - minButtonNum * bttnDistance, clickSpeed);
    }
}

void ThemeList::PrevBtn() {
    if (!allowScroll) return;
    Util::PlayButtonSound();
    if (minButtonNum > 0) {
        --minButtonNum;
        MoveToBttn(-(minButtonNum * bttnDistance), clickSpeed);
    } else {
        MoveToBttn(bttnDistance / 4 - minButtonNum * bttnDistance, clickSpeed);
    }
}

void ThemeList::MapClicked(int num) {
    if (!allowScroll || num < 0 || num >= static_cast<int>(bttn.size())) return;
    if (num != minButtonNum) {
        minButtonNum = num;
        MoveToBttn(-(num * bttnDistance), clickSpeed);
        return;
    }
    const THEME_STATUS s = bttn[static_cast<std::size_t>(num)]->status;
    if (s == THEME_STATUS::OPENED || s == THEME_STATUS::CURRENT) {
        // From here MoveToBttn, the arrows and further MapClicked calls return early.
        allowScroll = false;
        if (scrollRect) scrollRect->SetEnabled(false);
    }
}

void ThemeList::CardClicked(int num) {
    // Read before MapClicked, which changes minButtonNum; otherwise a click on a side card would
    // also count as one on the centre card.
    const int centre = minButtonNum;
    MapClicked(num);
    if (num == centre && num >= 0 && num < static_cast<int>(bttn.size())) bttn[static_cast<std::size_t>(num)]->Active();
}

void ThemeList::UnlockTheme() {
    if (ThemeItem* card = CenterCard()) {
        card->UnlockTheme();
        card->SelectTheme(true);
    }
}

void ThemeList::UnSelectTheme() {
    const int chosen = CoreData::instance ? CoreData::instance->GetSelectedTheme("") : -1;
    // Compares with the stored id and not with the centre card, since the strip may have been
    // scrolled away from the chosen theme.
    for (ThemeItem* card : bttn)
        if (card->id == chosen) card->UnSelect();
}

void ThemeList::Close() {
    Util::PlayButtonSound();
    if (HomeManager::instance) HomeManager::instance->ShowHome();
}
