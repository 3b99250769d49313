/*
 * Builds the daily gift popup and the free gifts popup and registers their builders by name. Each
 * builder makes the popup component through ShellStyle, fills its "Window" child with widgets,
 * stores in the component's fields those it works with, and returns the popup's root object.
 * Clicks go straight to the component's methods through captured pointers. Several widgets share
 * one place and start hidden, so their active state decides which of them is seen.
 */
#include "scenes/GiftPopups.h"

#include <string>

#include "content/LocalizationManager.h"
#include "menus/DailyGift.h"
#include "menus/FreeVideo.h"
#include "menus/FreeVideoItem.h"
#include "menus/PopupTemplates.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "scenes/ShellStyle.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;
// The enum value as an int, the form in which it is passed to S::Popup.
constexpr int kSlide = static_cast<int>(PopUpAnimate::SLIDEDOWN);

// Diamonds of the day slots 1 to 4.
constexpr int kDayDiamonds[4] = {10, 20, 30, 50};

// Relies on S::Popup having made a child named "Window"; the result is used without a check.
SceneObject* Win(PopupUI* p) { return p->gameObject()->Find("Window"); }

// The badge is centred on the window's top edge, so half of it stands out above. The disc of 126
// on the ring of 150 leaves a white border of 12.
void TopBadge(SceneObject* window, Color color, UiArt::Icon icon) {
    UiImage* ring = F::Image(window, "Badge", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* disc = F::Image(ring->gameObject(), "Disc", color, UiArt::Circle());
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {126, 126});
    UiImage* i = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(icon));
    F::Rt(i)->SetPoint({0.5f, 0.5f}, {0, 0}, {72, 72});
}

UiSpritePtr Frame() {
    // The fill has alpha 0, so just the yellow line shows. The 32-pixel slice borders hold the
    // whole corner radius of 28, so the corners keep their shape when the frame is stretched. One
    // sprite is made and shared.
    static UiSpritePtr s = UiSprite::Make(TextureGenerator::RoundedRect(96, 96, 28, {1, 1, 1, 0}, 7, UiArt::kYellow),
                                          {32, 32, 32, 32}, 1);
    return s;
}

// Puts the number in place of the first "{0}", which is three characters long: "Day {0}" with 3
// becomes "Day 3". A text without the mark comes back unchanged.
std::string WithNumber(const std::string& key, int n) {
    std::string t = LocalizationManager::Get(key);
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, std::to_string(n));
    return t;
}

SceneObject* BuildDailyGift(SceneObject* parent) {
    auto* p = S::Popup<DailyGift>(parent, "DailyGift", kSlide, {660, 860});
    SceneObject* w = Win(p);
    TopBadge(w, UiArt::kPink, UiArt::Icon::Gift);
    S::Label(w, "Title", "DAILY_GIFT", "", 58, S::kInk, true, {0.5f, 1}, {0, -135}, {560, 80})->bestFit = true;
    p->receivedSprite = UiArt::Button(UiArt::kGreen);
    const UiSpritePtr waiting = UiArt::Button(UiArt::kPurple);
    for (int i = 0; i < DailyGift::kDays; ++i) {
        const bool last = i == DailyGift::kDays - 1;
        // Days 1 to 3 fill the first row at x = -195, 0 and 195. Day 4 starts the second row, and
        // the last day is 370 wide around 97.5, from -87.5 to 282.5, exactly the span of the two
        // columns above it.
        Vector2 pos = i < 3 ? Vector2{-195.0f + i * 195.0f, -300} : Vector2{i == 3 ? -195.0f : 97.5f, -515};
        Vector2 size = last ? Vector2{370, 190} : Vector2{175, 190};
        UiImage* slot = F::Image(w, "Day" + std::to_string(i + 1), {1, 1, 1, 1}, waiting);
        F::Rt(slot)->SetPoint({0.5f, 1}, pos, size);
        SceneObject* s = slot->gameObject();
        auto* b = s->AddComponent<UiButton>();
        b->targetGraphic = slot;
        // The handler passes the index counted from 0, while the slot's name and label count from
        // 1.
        b->onClick.Connect([p, i] { p->DayClicked(i); });
        S::Label(s, "DayName", "", WithNumber("DAY_X", i + 1), 30, {1, 1, 1, 1}, true, {0.5f, 1}, {0, -30},
                 {size.x - 16, 40})->raycastTarget = false;
        if (!last) {
            UiImage* gem = F::Image(s, "Gem", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
            gem->raycastTarget = false;
            F::Rt(gem)->SetPoint({0.5f, 0.5f}, {0, -4}, {70, 70});
            // kDayDiamonds has four entries, and the last slot never gets here. More than five
            // days would need more amounts, or this would read past the table.
            UiText* amount = S::Label(s, "diamond", "", std::to_string(kDayDiamonds[i]), 38, {1, 1, 1, 1}, true,
                                      {0.5f, 0}, {0, 34}, {150, 48});
            amount->raycastTarget = false;
        } else {
            // Until day 5 is claimed: a gift with a ball inside, which one is a surprise.
            UiImage* gift = F::Image(s, "Image", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Gift));
            gift->raycastTarget = false;
            F::Rt(gift)->SetPoint({0.5f, 0.5f}, {0, -14}, {100, 100});
        }
        // Stored by index, the same one that DayClicked receives, so slot and click stay matched.
        p->days[static_cast<std::size_t>(i)] = slot;
    }
    UiImage* effect = F::Image(w, "DiamondEffect", {1, 1, 1, 1}, Frame());
    effect->raycastTarget = false;
    RectTransform* ert = F::Rt(effect);
    ert->anchorMin = {0, 0};
    ert->anchorMax = {1, 1};
    // With the anchors in the parent's corners, this makes the frame 9 units larger than its
    // parent on each side, whatever the parent's size.
    ert->sizeDelta = {18, 18};
    ert->anchoredPosition = {0, 0};
    effect->gameObject()->SetActive(false);
    p->diamonEffect = effect->gameObject();

    // The day-5 ball, shown in its slot once claimed, with a burst of light behind it.
    UiImage* ball = F::Image(w, "BallPreview", {1, 1, 1, 1});
    ball->raycastTarget = false;
    ball->preserveAspect = true;
    F::Rt(ball)->SetPoint({0.5f, 0.5f}, {0, 0}, {130, 130});
    UiImage* glow = F::Image(ball->gameObject(), "Glow", {1, 0.95f, 0.6f, 0.8f}, UiArt::Circle());
    glow->raycastTarget = false;
    F::Rt(glow)->SetPoint({0.5f, 0.5f}, {0, 0}, {150, 150});
    glow->gameObject()->SetActive(false);
    // The glow is a child with its own switch: it needs both itself and the ball active to be
    // seen.
    ball->gameObject()->SetActive(false);
    p->ballPreview = ball->gameObject();

    UiText* count = S::Label(w, "CountDown", "", "", 46, S::kInk, true, {0.5f, 0}, {0, 190}, {500, 60});
    // The time has a text of its own, so the placeholder is cut out of the caption instead of
    // being filled.
    std::string caption = LocalizationManager::Get("NEXT_GIFT_IN");
    if (auto at = caption.find("{0}"); at != std::string::npos) caption.erase(at, 3);
    // The caption is a child of the countdown and therefore moves and disappears with it.
    S::Label(count->gameObject(), "Caption", "", caption, 30, S::kMuted, false, {0.5f, 1}, {0, 24}, {500, 44});
    p->countDownText = count;

    // Stretched over the whole window, so the buttons inside are placed as if they were children
    // of the window itself.
    RectTransform* buttons = F::Element(w, "Buttons");
    buttons->Stretch();
    UiButton* claim = S::Button(buttons->gameObject(), "Claim", UiArt::kGreen, "CLAIM", {0.5f, 0}, {0, 90}, {340, 110});
    claim->onClick.Connect([p] { p->Claim(); });
    // Same place and size as Claim, so one of the two has to be inactive; the popup starts with
    // Claim.
    UiButton* close = S::Button(buttons->gameObject(), "Close", UiArt::kBlue, "CLOSE", {0.5f, 0}, {0, 90}, {340, 110});
    close->onClick.Connect([p] { p->Close(); });
    close->gameObject()->SetActive(false);
    p->claimBtn = claim->gameObject();
    return p->gameObject();
}

// One row of the free gifts.
FreeVideoItem* BuildFreeItem(SceneObject* parent, const std::string& name, FREEVIDEO_TYPE type) {
    // Position and colour are starting values, meant for a row in the list; BuildFreeVideo changes
    // both for the hourly gift.
    UiImage* bg = F::Image(parent, name, {1, 1, 1, 1}, UiArt::Button(UiArt::kBlue));
    F::Rt(bg)->SetPoint({0.5f, 1}, {0, -50}, {580, 90});
    SceneObject* r = bg->gameObject();
    // Created inactive so its start sees the values the list gives it.
    auto* item = r->AddComponent<FreeVideoItem>();
    // The type has to be known while the row is built, because the icon and giftImg below depend
    // on it.
    item->type = type;
    item->bg = bg;
    auto* b = r->AddComponent<UiButton>();
    b->targetGraphic = bg;
    b->onClick.Connect([item] { item->Button_Click(); });
    UiImage* icon = F::Image(r, "Image", {1, 1, 1, 1},
                             UiArt::IconSprite(type == FREEVIDEO_TYPE::HOURLY ? UiArt::Icon::Gift : UiArt::Icon::Diamond));
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    F::Rt(icon)->SetPoint({0, 0.5f}, {56, 4}, {64, 64});
    // Set for the hourly row alone, so code that uses giftImg must not expect it in other rows.
    if (type == FREEVIDEO_TYPE::HOURLY) item->giftImg = icon;
    // Lies on the icon's place and is larger, 84 against 64. It has no sprite yet, so it stays
    // hidden until one is given.
    UiImage* ball = F::Image(r, "BallPreview", {1, 1, 1, 1});
    ball->raycastTarget = false;
    ball->preserveAspect = true;
    F::Rt(ball)->SetPoint({0, 0.5f}, {56, 4}, {84, 84});
    ball->gameObject()->SetActive(false);
    item->ballPreview = ball;
    // The label starts at 270 - 165 = 105, just right of the ball preview, which ends at 98.
    item->title = S::Label(r, "Title", "", "", 34, {1, 1, 1, 1}, true, {0, 0.5f}, {270, 4}, {330, 60});
    item->title->alignment = TextAnchor::MiddleLeft;
    item->title->bestFit = true;
    item->title->raycastTarget = false;
    UiImage* pill = F::Image(r, "Status", {0.05f, 0.04f, 0.15f, 0.35f}, UiArt::Pill());
    pill->raycastTarget = false;
    F::Rt(pill)->SetPoint({1, 0.5f}, {-86, 4}, {148, 56});
    item->text = S::Label(pill->gameObject(), "Text", "", "", 28, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {0, 0}, {140, 50});
    item->text->bestFit = true;
    item->text->raycastTarget = false;
    // Shares its centre with the status pill and starts hidden, so a new row shows the pill.
    UiImage* play = F::Image(r, "Play", UiArt::kGreen, UiArt::Circle());
    play->raycastTarget = false;
    F::Rt(play)->SetPoint({1, 0.5f}, {-86, 4}, {60, 60});
    UiImage* tri = F::Image(play->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Play));
    tri->raycastTarget = false;
    F::Rt(tri)->SetPoint({0.5f, 0.5f}, {2, 0}, {36, 36});
    play->gameObject()->SetActive(false);
    return item;
}

SceneObject* BuildFreeVideo(SceneObject* parent) {
    auto* p = S::Popup<FreeVideo>(parent, "FreeVideo", kSlide, {660, 940});
    SceneObject* w = Win(p);
    TopBadge(w, UiArt::kOrange, UiArt::Icon::Gift);
    S::Label(w, "Title", "FREE_GIFTS", "", 58, S::kInk, true, {0.5f, 1}, {0, -135}, {560, 80})->bestFit = true;
    // The row backgrounds for each kind of gift, held by the popup because its rows are made
    // later.
    p->ballSprite = UiArt::Button(UiArt::kOrange);
    p->diamondSprite = UiArt::Button(UiArt::kBlue);
    p->themeSprite = UiArt::Button(UiArt::kPurple);
    p->musicSprite = UiArt::Button(UiArt::kPink);
    p->musicIcon = UiArt::IconSprite(UiArt::Icon::Note);

    // The hourly gift sits above the list.
    FreeVideoItem* hourly = BuildFreeItem(w, "HOURLY", FREEVIDEO_TYPE::HOURLY);
    hourly->bg->sprite = UiArt::Button(UiArt::kGreen);
    // Overrides the row's default place. The row ends at 235 + 45 = 280, and the list below begins
    // at 300.
    F::Rt(hourly)->SetPoint({0.5f, 1}, {0, -235}, {580, 90});
    // giftImg is valid here because the row was built as HOURLY.
    hourly->giftImg->color = UiArt::kYellow;

    UiScrollView* list = F::ScrollView(w, "ScrollView");
    // The bottom inset of 170 keeps the list clear of Close, whose top edge is at 90 + 54 = 144.
    F::Rt(list)->Stretch(30, 170, 30, 300);
    p->container = list->content;
    p->listParent = list->content->gameObject();
    // The popup calls this to make a row under the given parent; none are made here. Each row
    // begins as DIAMOND with the diamond icon, and BuildFreeItem reads the type just once, while
    // building.
    p->button = [](SceneObject* under) { return BuildFreeItem(under, "Item", FREEVIDEO_TYPE::DIAMOND); };

    UiButton* close = S::Button(w, "Close", UiArt::kGreen, "CLOSE", {0.5f, 0}, {0, 90}, {320, 108});
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}
}  // namespace

// Has to run before a popup is asked for by one of these names. They are the same names that the
// builders give their popups.
void RegisterGiftPopups() {
    PopupTemplates::Register("DailyGift", BuildDailyGift);
    PopupTemplates::Register("FreeVideo", BuildFreeVideo);
}
