/*
 * Builds the object trees of the shell's popups in code and registers each builder by name. Apart
 * from BuildLanguage, a builder lets S::Popup make the backdrop, the card and the popup component,
 * finds the card with Win, fills it with labels, pictures and buttons, and connects the buttons to
 * the component's methods. Labels and objects the component works with later are handed over
 * through its public fields. BuildLanguage has to know how many languages there are before it can
 * size its card, so it makes the body itself and attaches the component last. Each builder returns
 * the popup's root object, not the card.
 */
#include "scenes/ShellPopups.h"

#include <algorithm>

#include "content/LocalizedText.h"
#include "menus/LanguageSelection.h"
#include "content/LocalizationManager.h"
#include "menus/Credit.h"
#include "menus/ExitPopUp.h"
#include "menus/MessagePopup.h"
#include "menus/RateUs.h"
#include "menus/Tips.h"
#include "platform/render/Gradient.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/TextureGenerator.h"
#include "menus/PopupTemplates.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/CalibrationPopup.h"
#include "scenes/ShellStyle.h"

namespace {
using F = UiFactory;
using S = ShellStyle;
constexpr int kSlide = static_cast<int>(PopUpAnimate::SLIDEDOWN);
constexpr int kFade = static_cast<int>(PopUpAnimate::FADEIN);

// Finds the card by the name "Window", which MakePopupBody has to give it; the builders use the
// result without a null check.
SceneObject* Win(PopupUI* p) {
    return p->gameObject()->Find("Window");
}

// A round badge that sits on the top edge of a card.
void Badge(SceneObject* window, Color color, UiArt::Icon icon, const char* mark = nullptr) {
    // The white ring is centred on the card's top edge, so half of its 150 units stand above the
    // card. The disc inside is 126 wide, which leaves a white rim of (150 - 126) / 2 = 12.
    UiImage* ring = F::Image(window, "Badge", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* disc = F::Image(ring->gameObject(), "Disc", color, UiArt::Circle());
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {126, 126});
    // A mark replaces the icon: with "!" the function returns here and the icon argument is not
    // drawn, so BuildMessage's Star is only a filler.
    if (mark) {
        UiText* t = F::Text(ring->gameObject(), "Mark", mark, 84, {1, 1, 1, 1}, true);
        F::Rt(t)->SetPoint({0.5f, 0.5f}, {0, 4}, {120, 120});
        return;
    }
    UiImage* i = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(icon));
    F::Rt(i)->SetPoint({0.5f, 0.5f}, {0, 0}, {72, 72});
}

SceneObject* BuildMessage(SceneObject* parent) {
    auto* p = S::Popup<MessagePopup>(parent, "MessagePopup", kSlide, {600, 440});
    SceneObject* w = Win(p);
    Badge(w, UiArt::kBlue, UiArt::Icon::Star, "!");
    // Key and text are both empty: the message is not a localized string, and the popup writes it
    // through p->message. Its length is unknown here, hence bestFit.
    UiText* msg = S::Label(w, "Message", "", "", 38, S::kInk, false, {0.5f, 0.5f}, {0, 40}, {520, 220});
    msg->bestFit = true;
    p->message = msg;
    UiButton* ok = S::Button(w, "Close", UiArt::kGreen, "OK", {0.5f, 0}, {0, 90}, {300, 108});
    // The handler keeps a raw pointer to the component. The button sits in that popup's own tree,
    // so the two belong together; do not move such a button out of the popup.
    ok->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

SceneObject* BuildRateUs(SceneObject* parent) {
    auto* p = S::Popup<RateUs>(parent, "RateUs", kSlide, {620, 720});
    SceneObject* w = Win(p);
    Badge(w, UiArt::kPink, UiArt::Icon::Trophy);
    S::Label(w, "Title", "RATE_US", "Rate us", 58, S::kInk, true, {0.5f, 1}, {0, -140}, {540, 80});
    for (int i = 0; i < 5; ++i) {
        UiImage* star =
            F::Image(w, "Star" + std::to_string(i), UiArt::kYellow, UiArt::IconSprite(UiArt::Icon::Star));
        // The five stars form a shallow arch around the middle one. For i = 0 to 4 the x positions
        // are -200, -100, 0, 100, 200 and the heights -250, -244, -236, -244, -250; only the
        // middle star is 96 wide, the others 80.
        const float lift = (i == 2) ? 14.0f : (i == 1 || i == 3) ? 6.0f : 0.0f;
        const float size = (i == 2) ? 96.0f : 80.0f;
        F::Rt(star)->SetPoint({0.5f, 1}, {-200.0f + i * 100.0f, -250 + lift}, {size, size});
    }
    UiText* desc =
        S::Label(w, "Description", "RATE_US_DESC", "", 36, S::kMuted, false, {0.5f, 1}, {0, -352}, {540, 96});
    desc->bestFit = true;
    UiButton* rate = S::Button(w, "Rate", UiArt::kGreen, "RATE_US", {0.5f, 0}, {0, 250}, {440, 112});
    rate->onClick.Connect([p] { p->Rate(); });
    UiButton* later = S::Button(w, "Later", UiArt::kBlue, "LATER", {0.5f, 0}, {0, 128}, {440, 100}, 38);
    later->onClick.Connect([p] { p->RateLater(); });
    // Refusing is a plain text line, not a candy button: there is no sprite and the background has
    // alpha 0. It comes from F::Button instead of S::Button, so the muted colour and the
    // localization have to be added by hand to its "Text" child below.
    UiButton* never = F::Button(w, "DontAsk", nullptr, "NO_THANKS", {1, 1, 1, 0}, 30);
    F::Rt(never)->SetPoint({0.5f, 0}, {0, 44}, {360, 60});
    if (SceneObject* t = never->gameObject()->Find("Text")) {
        t->GetComponent<UiText>()->color = S::kMuted;
        t->AddComponent<LocalizedText>("NO_THANKS");
    }
    never->onClick.Connect([p] { p->DontAsk(); });
    return p->gameObject();
}

SceneObject* BuildExit(SceneObject* parent) {
    auto* p = S::Popup<ExitPopUp>(parent, "ExitPopUp", kFade, {600, 420});
    SceneObject* w = Win(p);
    Badge(w, UiArt::kOrange, UiArt::Icon::Back);
    UiText* q =
        S::Label(w, "Question", "QUIT_GAME", "", 50, S::kInk, true, {0.5f, 0.5f}, {0, 40}, {520, 120});
    q->bestFit = true;
    // Both buttons are 230 wide and centred 130 to either side of the middle, so a gap of 30 stays
    // between them. Yes quits the application, No only closes the popup.
    UiButton* yes = S::Button(w, "Yes", UiArt::kPink, "YES", {0.5f, 0}, {-130, 86}, {230, 106});
    yes->onClick.Connect([p] { p->QuitApplication(); });
    UiButton* no = S::Button(w, "No", UiArt::kGreen, "NO", {0.5f, 0}, {130, 86}, {230, 106});
    no->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

SceneObject* BuildCredit(SceneObject* parent) {
    auto* p = S::Popup<Credit>(parent, "Credit", kFade, {620, 760});
    SceneObject* w = Win(p);
    Badge(w, UiArt::kPurple, UiArt::Icon::Star);
    S::Label(w, "Title", "CREDITS", "", 60, S::kInk, true, {0.5f, 1}, {0, -140}, {540, 80});
    // The empty key keeps this text out of localization: it reads the same in each language. The
    // color tags are markup for the headings, so the label needs rich text to show them properly.
    UiText* body = S::Label(w, "Body", "",
                            "<color='#8B5CF6'>Beat Bounce</color>\nThe Beat Bounce team\n\n"
                            "<color='#8B5CF6'>Music</color>\nMade for the game\n\n"
                            "<color='#8B5CF6'>Font</color>\nNoto Sans, SIL Open Font License",
                            32, S::kInk, false, {0.5f, 0.5f}, {0, -20}, {540, 400});
    body->lineSpacing = 1.1f;
    body->bestFit = true;
    // Left blank here; the component receives the label as p->version to write into.
    p->version = S::Label(w, "Version", "", "", 28, S::kMuted, false, {0.5f, 0}, {0, 100}, {400, 44});
    S::Label(w, "Hint", "TAP_TO_CLOSE", "", 26, S::kMuted, false, {0.5f, 0}, {0, 50}, {500, 40});
    return p->gameObject();
}

SceneObject* BuildTips(SceneObject* parent) {
    auto* p = S::Popup<Tips>(parent, "Tips", kSlide, {640, 800});
    SceneObject* w = Win(p);
    Badge(w, UiArt::kCyan, UiArt::Icon::Play);
    // The two titles take nearly the same place (centres 140 and 150 below the top edge), so they
    // are alternatives. Both objects go to the component, which can then show one and hide the
    // other.
    UiText* t1 = S::Label(w, "Title1", "HOW_TO_PLAY", "", 56, S::kInk, true, {0.5f, 1}, {0, -140}, {560, 80});
    UiText* t2 = S::Label(w, "Title2", "TIP_2", "", 40, S::kInk, true, {0.5f, 1}, {0, -150}, {560, 110});
    t2->bestFit = true;
    p->title1 = t1->gameObject();
    p->title2 = t2->gameObject();
    struct Row {
        const char* key;
        Color color;
        UiArt::Icon icon;
    };
    const Row rows[] = {{"TIP_1", UiArt::kPink, UiArt::Icon::Play},
                        {"DRAG_TO_MOVE", UiArt::kBlue, UiArt::Icon::Back},
                        {"TIP_3", UiArt::kYellow, UiArt::Icon::Star}};
    for (int i = 0; i < 3; ++i) {
        // Rows are 130 apart: y is -290, -420 and -550. The dot covers x from 46 to 134, and the
        // text box, centred at 375 and 440 wide, starts at 155, just right of it.
        const float y = -290.0f - i * 130.0f;
        UiImage* dot = F::Image(w, std::string("Dot") + std::to_string(i), rows[i].color, UiArt::Circle());
        F::Rt(dot)->SetPoint({0, 1}, {90, y}, {88, 88});
        UiImage* icon = F::Image(dot->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(rows[i].icon));
        F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {50, 50});
        UiText* text = S::Label(w, std::string("Tip") + std::to_string(i), rows[i].key, "", 29, S::kInk,
                                false, {0, 1}, {375, y}, {440, 110});
        text->alignment = TextAnchor::MiddleLeft;
        text->bestFit = true;
    }
    UiButton* close = S::Button(w, "Close", UiArt::kGreen, "CLOSE", {0.5f, 0}, {0, 90}, {320, 108});
    close->onClick.Connect([p] { p->Close(); });
    p->closeButton = close->gameObject();
    // Called last because the titles and the close button have to be assigned before a style can
    // act on them.
    p->SetStyle(1);
    return p->gameObject();
}

SceneObject* BuildEasterEvent(SceneObject* parent) {
    // This popup needs nothing beyond closing, so it uses the base class PopupUI directly.
    auto* p = S::Popup<PopupUI>(parent, "EasterEvent", kFade, {620, 820});
    SceneObject* w = Win(p);
    // The seasonal picture: pastel sky with painted eggs.
    auto pic = TextureGenerator::LinearGradient(
        280, 300,
        Gradient({{Color::FromRGBA8(0xFF, 0xD6, 0xE8), 0}, {Color::FromRGBA8(0xC8, 0xF2, 0xFF), 1}}, {}), 0);
    const Color eggs[] = {UiArt::kPink, UiArt::kYellow, UiArt::kCyan, UiArt::kPurple, UiArt::kGreen};
    for (int i = 0; i < 5; ++i) {
        // Picture y grows downward. The eggs stand at x = 40, 90, 140, 190, 240, and each second
        // one is 24 higher (y 196 instead of 220). Within an egg the discs rise 7 a step while the
        // radius shrinks from 22 to 14, which gives the pointed top.
        const float cx = 40.0f + i * 50.0f, cy = 220.0f - (i % 2) * 24.0f;
        for (int k = 0; k < 6; ++k)  // an egg: a column of discs, narrower at the top
            TextureGenerator::DrawSoftCircle(*pic, cx, cy - k * 7.0f, 22.0f - k * 1.6f, eggs[i], 0.9f);
        // A small highlight up and left of the egg's centre; it has to follow the discs or they
        // would cover it.
        TextureGenerator::DrawSoftCircle(*pic, cx - 7, cy - 22, 5, {1, 1, 1, 0.7f}, 0.8f);
    }
    TextureGenerator::DrawSoftCircle(*pic, 225, 60, 34, Color::FromRGBA8(0xFF, 0xE0, 0x66), 0.85f);  // sun
    UiImage* art = F::Image(w, "Picture", {1, 1, 1, 1}, UiSprite::Make(pic));
    // The 280 by 300 picture is shown at exactly twice its size, so its proportions are kept. The
    // title's box lies inside this area, which is why the title is created after the picture.
    F::Rt(art)->SetPoint({0.5f, 1}, {0, -330}, {560, 600});
    S::Title(w, "Title", "HAPPY_SPRING", "", 64, {0.5f, 1}, {0, -90}, {520, 90}, S::kInk);
    UiButton* close = S::Button(w, "Close", UiArt::kGreen, "CLOSE", {0.5f, 0}, {0, 80}, {320, 108});
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}
// The language choice: a card of rows, one per language of the table, each named in its own
// language; the chosen row is blue with a check mark, the others white.
SceneObject* BuildLanguage(SceneObject* parent) {
    const auto* list = LocalizationManager::instance ? &LocalizationManager::instance->supportedList : nullptr;
    // The first entry of the supported list is skipped, so a list of 4 gives 3 rows. With no
    // manager, or a list of one or none, count is 0 and the card holds no rows.
    const int count = list && list->size() > 1 ? static_cast<int>(list->size()) - 1 : 0;
    const float rowH = 84, gap = 14;
    // At least one row's height is kept, so the card does not collapse when there are no
    // languages.
    const float listH = std::max(1, count) * (rowH + gap);
    SceneObject* root = nullptr;
    SceneObject* w = nullptr;
    UiImage* bg = nullptr;
    // Three rows need 3 * 98 = 294, so the card is 684 high; eight need 784 and give 1174. From
    // nine rows on the height stays at 1180.
    S::MakePopupBody(parent, "LanguageSelection", {620, std::min(1180.0f, 390 + listH)}, root, w, bg);
    Badge(w, UiArt::kBlue, UiArt::Icon::Globe);
    S::Label(w, "Title", "LANGUAGE", "", 56, S::kInk, true, {0.5f, 1}, {0, -130}, {540, 76})->bestFit = true;
    UiText* chosen = S::Label(w, "LangText", "", "", 30, S::kMuted, false, {0.5f, 1}, {0, -184}, {540, 44});

    RectTransform* box = F::Element(w, "Languages");
    // Leaves 150 at the bottom for the close button and 216 at the top for the badge, title and
    // current language. Together that is 366 of the 390 added to the rows' height above.
    box->Stretch(40, 150, 40, 216);
    // The check mark of the chosen row, moved into it by the popup.
    UiImage* marker = F::Image(box->gameObject(), "Active", {1, 1, 1, 1}, UiArt::Circle());
    marker->raycastTarget = false;
    F::Rt(marker)->SetPoint({1, 0.5f}, {-44, 0}, {50, 50});
    UiImage* tick = F::Image(marker->gameObject(), "Icon", UiArt::kBlue, UiArt::IconSprite(UiArt::Icon::Check));
    tick->raycastTarget = false;
    F::Rt(tick)->SetPoint({0.5f, 0.5f}, {0, 0}, {34, 34});

    for (int i = 0; i < count; ++i) {
        // The + 1 matches the skipped first entry. The row's object is named after the language
        // id, which lets the popup tell which language a row stands for.
        const std::string& id = (*list)[static_cast<std::size_t>(i + 1)];
        UiImage* row = F::Image(box->gameObject(), id, {1, 1, 1, 1}, UiArt::Button(UiArt::kBlue));
        // Positions are box centres, so the first row lies half a row below the top: y is -42,
        // -140, -238 and so on.
        F::Rt(row)->SetPoint({0.5f, 1}, {0, -rowH / 2 - i * (rowH + gap)}, {540, rowH});
        auto* b = row->gameObject()->AddComponent<UiButton>();
        b->targetGraphic = row;
        S::Label(row->gameObject(), "Text", "", LanguageSelection::NativeName(id), 38, {1, 1, 1, 1}, true,
                 {0.5f, 0.5f}, {0, 3}, {420, 70})
            ->bestFit = true;
        // Shown while the row is not the chosen one: a white card with the name in ink.
        UiImage* off = F::Image(row->gameObject(), "Deactive", {1, 1, 1, 1}, UiArt::Card());
        // The white card covers the whole row, so it must let taps through to the row's button
        // beneath.
        off->raycastTarget = false;
        F::Rt(off)->Stretch();
        S::Label(off->gameObject(), "Text", "", LanguageSelection::NativeName(id), 38, S::kInk, true, {0.5f, 0.5f},
                 {0, 0}, {420, 70})
            ->bestFit = true;
    }
    UiButton* close = S::Button(w, "Close", UiArt::kGreen, "CLOSE", {0.5f, 0}, {0, 80}, {320, 104});

    // Attached only now, when the rows, the check mark and the labels exist; the fields below are
    // then filled in before the root is returned.
    auto* popup = root->AddComponent<LanguageSelection>();
    popup->animate = PopUpAnimate::SLIDEDOWN;
    popup->bg = bg;
    popup->langText = chosen;
    popup->langContainer = box->gameObject();
    popup->langActive = marker->gameObject();
    close->onClick.Connect([popup] { popup->Close(); });
    return root;
}
}  // namespace

// The registered names are the same strings the builders give their root objects, so keep the two
// in step when renaming. The calibration popup has its own file and registers itself.
void RegisterShellPopups() {
    RegisterCalibrationPopup();
    PopupTemplates::Register("MessagePopup", BuildMessage);
    PopupTemplates::Register("RateUs", BuildRateUs);
    PopupTemplates::Register("ExitPopUp", BuildExit);
    PopupTemplates::Register("Credit", BuildCredit);
    PopupTemplates::Register("Tips", BuildTips);
    PopupTemplates::Register("EasterEvent", BuildEasterEvent);
    PopupTemplates::Register("LanguageSelection", BuildLanguage);
}
