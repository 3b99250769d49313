/*
 * Builds the widgets of the balls tab and the themes tab and connects them to the list component
 * that runs each tab. A builder adds the BallList or ThemeList to the tab, hands it the objects it
 * works on through its public fields, and connects the buttons to its methods. The click handlers
 * hold plain pointers to the list or to a theme's item, so these must live as long as the buttons.
 * The pictures come from CollectionArt, wrapped in sprites.
 */
#include "scenes/CollectionTabs.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/RemoteVariables.h"
#include "menus/BallList.h"
#include "menus/ThemeItem.h"
#include "menus/ThemeList.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "progress/BallSkins.h"
#include "scenes/CollectionArt.h"
#include "scenes/ShellStyle.h"
#include "scenes/ThemeLook.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

// Keeps one sprite per id for the life of the process, so the grid, the preview and the icon
// provider share it. The map has no lock, so calls have to come from one thread.
UiSpritePtr BallSprite(int id) {
    static std::map<int, UiSpritePtr> cache;
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    return cache[id] = UiSprite::Make(CollectionArt::BallIcon(id), {}, 1);
}

// A candy button with an icon at its left and a label (or a value) beside it.
UiButton* IconLabelButton(SceneObject* parent, const std::string& name, Color color, UiArt::Icon icon,
                          const std::string& key, Vector2 anchor, Vector2 pos, Vector2 size, UiText** label = nullptr) {
    UiButton* b = S::Button(parent, name, color, key, anchor, pos, size, 38);
    // Covers the case that S::Button made no label for an empty key; the code below and the
    // callers that ask for a label need a "Text" child.
    if (!b->gameObject()->Find("Text")) {  // a value label, set by its owner
        UiText* t = F::Text(b->gameObject(), "Text", "", 40, {1, 1, 1, 1}, true);
        t->bestFit = true;
        t->raycastTarget = false;
    }
    // The left inset of 86 clears the icon, which is centred at 54, is 56 wide and so ends at 82.
    if (SceneObject* t = b->gameObject()->Find("Text")) F::Rt(t)->Stretch(86, 14, 18, 4);
    UiImage* i = F::Image(b->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(icon));
    i->raycastTarget = false;
    F::Rt(i)->SetPoint({0, 0.5f}, {54, 4}, {56, 56});
    // Without a text component the caller's pointer is left as it was, so callers start it at
    // nullptr.
    if (label)
        if (SceneObject* t = b->gameObject()->Find("Text")) *label = t->GetComponent<UiText>();
    return b;
}

// The dark plate over a locked item with its glyph.
SceneObject* LockPlate(SceneObject* item, float glyphSize) {
    // The plate and its glyph let touches through, so a locked item can still be clicked. The
    // child's name "Glyph" is looked up by BuildThemesTab and has to stay in step with it.
    UiImage* plate = F::Image(item, "Lock", {0.08f, 0.06f, 0.22f, 0.55f}, UiArt::Panel());
    plate->raycastTarget = false;
    F::Rt(plate)->Stretch(6, 10, 6, 6);
    UiImage* glyph = F::Image(plate->gameObject(), "Glyph", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Lock));
    glyph->raycastTarget = false;
    // The centre is inset by 0.55 of the size from the lower right corner, which leaves a gap of
    // 0.05: 2.3 units for a glyph of 46.
    F::Rt(glyph)->SetPoint({1, 0}, {-glyphSize * 0.55f, glyphSize * 0.55f}, {glyphSize, glyphSize});
    return plate->gameObject();
}
}  // namespace

// Replaces the one provider that BallList keeps for all its users. Calling it again sets an equal
// function, so the order and number of calls do not matter.
void RegisterBallIcons() { BallList::iconProvider = [](int id) { return BallSprite(id); }; }

void BuildBallsTab(SceneObject* tab) {
    RegisterBallIcons();
    S::Title(tab, "Title", "BALLS", "", 64, {0.5f, 1}, {0, -60}, {600, 90});

    // The try-out preview: the highlighted ball hopping over a tile, its name, and what it costs.
    UiImage* stage = F::Image(tab, "Preview", {1, 1, 1, 0.16f}, UiArt::Panel());
    F::Rt(stage)->SetPoint({0.5f, 1}, {0, -265}, {660, 270});
    SceneObject* st = stage->gameObject();
    UiImage* tile = F::Image(st, "Tile", {1, 1, 1, 0.85f}, UiArt::Pill());
    tile->raycastTarget = false;
    F::Rt(tile)->SetPoint({0, 0}, {170, 44}, {180, 34});
    RectTransform* hop = F::Element(st, "Hop");
    // The pivot is on the bottom edge, so the position tells where the picture stands. The ball's
    // underside is at 0.69 of the icon's height, thus 0.31 * 190 = 59 units above that edge, close
    // to the tile's top at 44 + 17 = 61.
    hop->SetPoint({0, 0}, {170, 0}, {200, 200}, {0.5f, 0});
    UiImage* ball = F::Image(hop->gameObject(), "Ball", {1, 1, 1, 1}, BallSprite(0));
    ball->raycastTarget = false;
    ball->preserveAspect = true;
    F::Rt(ball)->SetPoint({0.5f, 0}, {0, 0}, {190, 190}, {0.5f, 0});
    UiText* name = S::Label(st, "BallName", "", "", 40, {1, 1, 1, 1}, true, {1, 1}, {-170, -50}, {300, 56});

    // Created before the buttons because their handlers capture it.
    auto* list = tab->AddComponent<BallList>();
    list->preview = ball;
    list->previewName = name;
    // Select, buy and video share one place on the stage, so just one of them should be active at
    // a time.
    UiButton* select = S::Button(st, "Select", UiArt::kGreen, "SELECT", {1, 0}, {-170, 90}, {290, 100}, 40);
    select->onClick.Connect([list] { list->SelectHighlighted(); });
    UiText* price = nullptr;
    UiButton* buy = IconLabelButton(st, "BuyDiamonds", UiArt::kBlue, UiArt::Icon::Diamond, "", {1, 0}, {-170, 90},
                                    {290, 100}, &price);
    buy->onClick.Connect([list] { list->PayDiamonds(); });
    UiButton* video = IconLabelButton(st, "BuyVideo", UiArt::kOrange, UiArt::Icon::Play, "FREE", {1, 0},
                                      {-170, 90}, {290, 100});
    video->onClick.Connect([list] { list->PlayVideo(); });
    list->selectedBtn = select->gameObject();
    list->purchaseBtn = buy->gameObject();
    list->videoBtn = video->gameObject();
    list->priceText = price;
    // The tab starts with Select showing; the list holds all three objects and can switch them.
    buy->gameObject()->SetActive(false);
    video->gameObject()->SetActive(false);

    // The grid, four to a row.
    UiScrollView* scroll = F::ScrollView(tab, "ScrollView");
    // The top inset of 420 starts the grid 20 units below the preview, which ends at 265 + 135 =
    // 400.
    F::Rt(scroll)->Stretch(30, 20, 30, 420);
    RectTransform* content = scroll->content;
    const int columns = 4, count = BallSkins::Count();
    const float cell = 165, size = 150;
    // The division rounds up to whole rows: 21 balls would give (21 + 3) / 4 = 6 rows and a height
    // of 6 * 165 + 20 = 1010.
    content->sizeDelta = {0, ((count + columns - 1) / columns) * cell + 20};
    list->ballContainer = content->gameObject();
    // Set before the loop, since each cell takes list->normal as its first background.
    list->normal = UiArt::Button(UiArt::kWhite);
    list->selected = UiArt::Button(UiArt::kYellow);
    list->lockVideo = UiArt::IconSprite(UiArt::Icon::Play);
    for (int id = 0; id < count; ++id) {
        UiImage* bg = F::Image(content->gameObject(), "Ball" + std::to_string(id), {1, 1, 1, 1}, list->normal);
        const int row = id / columns, col = id % columns;
        // Columns lie evenly about the middle, at -247.5, -82.5, 82.5 and 247.5; the first row's
        // centre is 92.5 below the top, which includes a margin of 10.
        F::Rt(bg)->SetPoint({0.5f, 1}, {(col - (columns - 1) / 2.0f) * cell, -cell / 2 - 10 - row * cell}, {size, size});
        UiImage* icon = F::Image(bg->gameObject(), "Icon", {1, 1, 1, 1}, BallSprite(id));  // first child: the icon
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 4}, {128, 128});
        // Added after the icon, so the plate lies over it and the icon remains the first child.
        // Each ball gets a plate here, owned or not.
        LockPlate(bg->gameObject(), 46);
        auto* b = bg->gameObject()->AddComponent<UiButton>();
        b->targetGraphic = bg;
        // The id is captured by value, as the loop variable changes with each cell.
        b->onClick.Connect([list, id] { list->Click(id); });
    }
}

void BuildThemesTab(SceneObject* tab) {
    S::Title(tab, "Title", "THEMES", "", 64, {0.5f, 1}, {0, -60}, {600, 90});
    // Sizes inside the carousel are in units before scaling: the view of 450 by 390 takes up 720
    // by 624 in the tab. Cards are 240 wide, so a spacing of 260 leaves 20 between them.
    constexpr float kScale = 1.6f, kViewW = 450, kViewH = 390, kSpacing = 260;
    const int n = ThemeLook::kThemes;

    UiScrollView* scroll = F::ScrollView(tab, "Carousel", false);
    scroll->horizontal = true;
    scroll->vertical = false;
    RectTransform* view = F::Rt(scroll);
    // The view is placed by its centre, so half its scaled height is added to keep its top edge
    // 120 below the tab's top.
    view->SetPoint({0.5f, 1}, {0, -120 - kViewH * kScale / 2}, {kViewW, kViewH});
    view->SetLocalScale({kScale, kScale});
    RectTransform* panel = scroll->content;
    // One view width more than the distance from the first card to the last, so both end cards can
    // reach the middle. Eight themes would give 7 * 260 + 450 = 2270.
    const float width = (n - 1) * kSpacing + kViewW;
    panel->anchorMin = panel->anchorMax = {0.5f, 0.5f};
    // The pivot sits half a view width from the panel's left edge, at the first card's centre.
    // With the anchors in the middle of the view, position 0 therefore shows the first card
    // centred.
    panel->pivot = {(kViewW / 2) / width, 0.5f};
    panel->sizeDelta = {width, kViewH};
    panel->anchoredPosition = {0, 0};

    auto* list = tab->AddComponent<ThemeList>();
    list->panel = panel;
    list->scrollRect = scroll;
    // Must be the spacing used for the panel's width above, or the strip and its cards would no
    // longer fit each other.
    list->layoutSpacing = kSpacing;
    for (int id = 0; id < n; ++id) {
        UiImage* card = F::Image(panel->gameObject(), "Theme" + std::to_string(id), {1, 1, 1, 1},
                                 UiSprite::Make(CollectionArt::ThemeCard(id), {}, 1));
        RectTransform* rt = F::Rt(card);
        // Anchored at the panel's pivot, so a card's position counts from the first card's place.
        // All cards start there at 0; the loop does not spread them.
        rt->anchorMin = rt->anchorMax = {panel->pivot.x, 0.5f};
        rt->sizeDelta = {240, 360};
        rt->anchoredPosition = {0, 0};
        SceneObject* c = card->gameObject();
        auto* item = c->AddComponent<ThemeItem>();
        item->id = id;
        // The graphics list collects each image and text of the card, ten in all. Whatever is
        // added to the card later has to be added here too, or code that goes through the list
        // will miss it.
        item->graphics.push_back(card);
        UiImage* band = F::Image(c, "Band", {0.05f, 0.04f, 0.15f, 0.55f}, UiArt::Panel());
        band->raycastTarget = false;
        RectTransform* bandRt = F::Rt(band);
        bandRt->anchorMin = {0, 1};
        bandRt->anchorMax = {1, 1};
        bandRt->pivot = {0.5f, 1};
        bandRt->sizeDelta = {0, 44};
        bandRt->anchoredPosition = {0, 0};
        item->graphics.push_back(band);
        UiText* title = F::Text(c, "Name", "Theme " + std::to_string(id + 1), 26, {1, 1, 1, 1}, true);
        F::Rt(title)->SetPoint({0.5f, 1}, {0, -22}, {220, 40});
        title->raycastTarget = false;
        item->graphics.push_back(title);
        // Locked: the plate with its lock and the price.
        SceneObject* lock = LockPlate(c, 40);
        // Replaces the insets from LockPlate: the plate covers the whole card except the top 44
        // units, the height of the name band.
        F::Rt(lock)->Stretch(0, 0, 0, 44);
        item->lockedIcons.push_back(lock);
        item->graphics.push_back(lock->GetComponent<UiImage>());
        item->graphics.push_back(lock->Find("Glyph")->GetComponent<UiImage>());
        UiImage* pill = F::Image(lock, "PricePill", {0.05f, 0.04f, 0.15f, 0.7f}, UiArt::Pill());
        F::Rt(pill)->SetPoint({0.5f, 0}, {0, 40}, {120, 46});
        pill->raycastTarget = false;
        item->graphics.push_back(pill);
        UiImage* gem = F::Image(pill->gameObject(), "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
        F::Rt(gem)->SetPoint({0, 0.5f}, {24, 0}, {32, 32});
        gem->raycastTarget = false;
        item->graphics.push_back(gem);
        item->priceText = F::Text(pill->gameObject(), "Price", "", 28, {1, 1, 1, 1}, true);
        F::Rt(item->priceText)->SetPoint({0.5f, 0.5f}, {14, 0}, {70, 40});
        item->priceText->raycastTarget = false;
        item->graphics.push_back(item->priceText);
        // Selected: a green check badge.
        UiImage* check = F::Image(c, "Selected", UiArt::kGreen, UiArt::Circle());
        F::Rt(check)->SetPoint({1, 1}, {-28, -72}, {48, 48});
        check->raycastTarget = false;
        UiImage* tick = F::Image(check->gameObject(), "Tick", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Check));
        F::Rt(tick)->SetPoint({0.5f, 0.5f}, {0, 0}, {32, 32});
        tick->raycastTarget = false;
        check->gameObject()->SetActive(false);
        // The badge alone is enough here, because the tick is its child and is shown and hidden
        // with it.
        item->selectedIcons.push_back(check->gameObject());
        item->graphics.push_back(check);
        item->graphics.push_back(tick);
        auto* b = c->AddComponent<UiButton>();
        b->targetGraphic = card;
        b->pressedScale = 1;  // the carousel scales the cards itself
        // The card's position is looked up at the time of the click, so it holds even if the order
        // of bttn is not that of the ids. A card that is not in the list does nothing.
        b->onClick.Connect([list, item] {
            auto it = std::find(list->bttn.begin(), list->bttn.end(), item);
            if (it != list->bttn.end()) list->CardClicked(static_cast<int>(it - list->bttn.begin()));
        });
        list->bttn.push_back(item);
    }

    // Arrows at the sides of the strip.
    const float midY = -120 - kViewH * kScale / 2;
    UiButton* prev = S::IconButton(tab, "Prev", UiArt::kPurple, UiArt::IconSprite(UiArt::Icon::ChevronLeft), {0, 1},
                                   {56, midY}, 80);
    prev->onClick.Connect([list] { list->PrevBtn(); });
    UiButton* next = S::IconButton(tab, "Next", UiArt::kPurple, UiArt::IconSprite(UiArt::Icon::Chevron), {1, 1},
                                   {-56, midY}, 80);
    next->onClick.Connect([list] { list->NextBtn(); });

    // The buttons of the centre card.
    const float rowY = -120 - kViewH * kScale - 80;
    UiText* price = nullptr;
    UiButton* buy = IconLabelButton(tab, "BuyDiamonds", UiArt::kBlue, UiArt::Icon::Diamond, "", {0.5f, 1},
                                    {-160, rowY}, {290, 100}, &price);
    // One price for all themes, read once while the tab is built.
    if (price) price->SetText(std::to_string(RemoteVariables::ThemePrice));
    UiButton* video = IconLabelButton(tab, "BuyVideo", UiArt::kOrange, UiArt::Icon::Play, "FREE", {0.5f, 1},
                                      {160, rowY}, {290, 100});
    // Spans -160 to 160 and so overlaps the two buy buttons, which lie at -305 to -15 and 15 to
    // 305. It must not be shown together with them.
    UiButton* select = S::Button(tab, "Select", UiArt::kGreen, "SELECT", {0.5f, 1}, {0, rowY}, {320, 100}, 40);
    // These handlers ask for the centre card when clicked, so they follow the carousel; with no
    // card in the centre they do nothing.
    buy->onClick.Connect([list] {
        if (ThemeItem* card = list->CenterCard()) card->PayDiamonds();
    });
    video->onClick.Connect([list] {
        if (ThemeItem* card = list->CenterCard()) card->PlayVideo();
    });
    select->onClick.Connect([list] {
        if (ThemeItem* card = list->CenterCard()) card->Active();
    });
    list->buyDiamondsBtn = buy->gameObject();
    list->buyVideoBtn = video->gameObject();
    list->selectBtn = select->gameObject();
}
