#include "scenes/PlayHud.h"

#include "menus/TopBar.h"
#include "gameplay/UIController.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/PlayFlowScreens.h"
#include "scenes/ShellStyle.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

void BuildProgressBar(SceneObject* root, UIController* ui) {
    // Vertical: y 0 is the song's start, 240 its end, 290 the top of the bar.
    RectTransform* bar = F::Element(root, "RoadPercent");
    // The pivot at the bottom centre makes the song's start the origin, so the scale of 1.4
    // stretches the bar upwards only: its 290 units take up 406 on the canvas.
    bar->SetPoint({0, 0.5f}, {56, -200}, {28, UIController::kBarLength}, {0.5f, 0});
    bar->SetLocalScale({1.4f, 1.4f});
    ui->roadPercent = bar->gameObject();
    // A white rim sets the bar off from the tiles passing behind it.
    UiImage* rim = F::Image(bar->gameObject(), "Rim", {1, 1, 1, 0.9f}, UiArt::Pill());
    F::Rt(rim)->Stretch(-4, -4, -4, -4);
    rim->raycastTarget = false;
    UiImage* track = F::Image(bar->gameObject(), "Track", {1, 1, 1, 1}, UiArt::BarTrack());
    F::Rt(track)->Stretch();
    UiImage* fill = F::Image(bar->gameObject(), "Fill", UiArt::kYellow, UiArt::BarFill());
    // A filled image shows just the fillAmount share of itself, so progress is drawn without
    // resizing the rectangle. It starts empty at 0.
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = UiImage::FillMethod::Vertical;
    fill->fillAmount = 0;
    F::Rt(fill)->Stretch(3, 3, 3, 3);
    ui->roadPercentFill = fill;
    // The stars sit at the thirds of the 240 units that stand for the song: 80, 160 and 240.
    const float at[3] = {80, 160, 240};
    for (int i = 0; i < 3; ++i) {
        UiImage* slot = F::Image(bar->gameObject(), "Slot" + std::to_string(i), {1, 1, 1, 0.35f},
                                 UiArt::IconSprite(UiArt::Icon::Star));
        F::Rt(slot)->SetPoint({0.5f, 0}, {30, at[i]}, {30, 30});
        UiImage* star = F::Image(bar->gameObject(), "Star" + std::to_string(i), {1, 1, 1, 1},
                                 UiArt::IconSprite(UiArt::Icon::Star));
        // Slightly larger than its slot, 34 against 30, so that the star covers it fully once
        // switched on.
        F::Rt(star)->SetPoint({0.5f, 0}, {30, at[i]}, {34, 34});
        star->gameObject()->SetActive(false);
        ui->roadPercentStars[static_cast<std::size_t>(i)] = star->gameObject();
    }
    UiImage* pin = F::Image(bar->gameObject(), "Pin", {1, 1, 1, 1}, UiArt::Circle());
    RectTransform* pinRt = F::Rt(pin);
    // Anchored at the bar's bottom like the stars, so both share one scale: moved to y 80, the pin
    // is level with the first star.
    pinRt->SetPoint({0.5f, 0}, {0, 0}, {40, 40});
    UiImage* dot = F::Image(pin->gameObject(), "Dot", UiArt::kPink, UiArt::Circle());
    F::Rt(dot)->SetPoint({0.5f, 0.5f}, {0, 0}, {26, 26});
    ui->roadPercentPin = pinRt;
    bar->gameObject()->SetActive(false);
}
}  // namespace

UIController* BuildPlayHud(const Services& services, GameController* session) {
    UiCanvas* canvas = F::Canvas("UICanvas", 10);
    SceneObject* root = canvas->gameObject();
    auto* ui = root->AddComponent<UIController>();
    ui->services = &services;
    ui->session = session;

    RectTransform* barRt = F::Element(root, "TopBar");
    barRt->anchorMin = {0, 1};
    barRt->anchorMax = {1, 1};
    barRt->pivot = {0.5f, 1};
    barRt->sizeDelta = {0, 130};
    barRt->anchoredPosition = {0, 0};
    auto* top = barRt->gameObject()->AddComponent<TopBar>();
    ui->topBar = top;
    RectTransform* box = F::Element(barRt->gameObject(), "DiamondContainer");
    box->SetPoint({0, 0.5f}, {140, -6}, {220, 70});
    top->diamondContainer = box->gameObject();
    UiImage* pill = F::Image(box->gameObject(), "Pill", {0.06f, 0.04f, 0.2f, 0.45f}, UiArt::Pill());
    F::Rt(pill)->Stretch();
    UiImage* gem =
        F::Image(box->gameObject(), "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
    F::Rt(gem)->SetPoint({0, 0.5f}, {30, 2}, {64, 64});
    top->diamiondText = S::Label(box->gameObject(), "DiamondText", "", "0", 38, {1, 1, 1, 1}, true,
                                 {0.5f, 0.5f}, {20, 0}, {130, 60});
    top->diamiondText->bestFit = true;  // a long balance shrinks instead of breaking in two
    top->diamondPlusText = S::Label(box->gameObject(), "DiamondPlus", "", "", 38, UiArt::kYellow, true,
                                    {0.5f, 0}, {0, -30}, {200, 52});
    // The score at the top right: the camera keeps the ball in the middle column, and at the top
    // of a hop the ball reaches the top of the screen, so a score in the middle was covered.
    const Vector2 scoreAt{-112, -70}, scoreBox{184, 120};
    top->scoreTextBlack = S::Label(barRt->gameObject(), "ScoreBlack", "", "0", 100, {0, 0, 0, 0.3f}, true,
                                   {1, 0.5f}, {scoreAt.x + 4, scoreAt.y - 6}, scoreBox);
    top->scoreTextWhite = S::Label(barRt->gameObject(), "ScoreWhite", "", "0", 100, {1, 1, 1, 1}, true,
                                   {1, 0.5f}, scoreAt, scoreBox);
    for (UiText* t : {top->scoreTextBlack, top->scoreTextWhite}) {
        t->alignment = TextAnchor::MiddleRight;
        t->bestFit = true;  // a long endless run shrinks rather than reaching the middle
        t->wrap = false;
    }
    // Tiles and skies pass under it: a dark rim keeps the number readable on every theme.
    top->scoreTextWhite->outlineWidth = 5;
    top->scoreTextWhite->outlineColor = {0.04f, 0.07f, 0.2f, 0.9f};
    box->gameObject()->SetActive(false);

    BuildProgressBar(root, ui);
    BuildPlayFlowScreens(root, ui);
    // Over the screens: the balance counts up above the results and the revive offer.
    barRt->gameObject()->SetSiblingIndex(static_cast<int>(root->childCount()) - 1);
    return ui;
}
