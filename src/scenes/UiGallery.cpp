/*
 * Builds one screen that exercises the UI toolkit: texts, images, buttons, a fill bar and a
 * scrolling list, all placed by hand under a single canvas. The sample popup is registered first,
 * because the list at the end takes its rows from the registered template names. No state is kept
 * once building ends; what happens later lives in the click handlers, which hold raw pointers to
 * the scene objects they touch. The POPUP button and the list rows open popups the same way,
 * through PopupTemplates::ShowPopUp with the canvas object as parent.
 */
#include "scenes/UiGallery.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/render/TextureGenerator.h"
#include "menus/BoardManager.h"
#include "menus/PopupTemplates.h"
#include "menus/PopupUI.h"
#include "platform/ui/RectTransform.h"
#include "progress/CoreUser.h"
#include "platform/ui/Tween.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"

namespace {
using F = UiFactory;

// The sample dialog: a panel sliding down over a dimmed screen, closed by its button.
SceneObject* BuildSamplePopup(SceneObject* parent) {
    PopupUI* popup = PopupUI::Create(parent, "UiGallerySample", PopUpAnimate::SLIDEDOWN, {600, 520});
    // Create must already have made the "Window" child, since the panel, texts and button are hung
    // under it rather than under the popup object itself.
    SceneObject* window = popup->gameObject()->Find("Window");
    UiImage* panel = F::Image(window, "Panel", UiArt::kWhite, UiArt::Panel());
    F::Rt(panel)->Stretch();
    UiText* title = F::Text(window, "Title", "Popup", 52, UiArt::kNavy, true);
    F::Rt(title)->SetPoint({0.5f, 1}, {0, -70}, {520, 80});
    UiText* body = F::Text(window, "Body", "Slides down from <color='#FF4F8B'>moveY</color> and back.", 32,
                           UiArt::kNavy);
    F::Rt(body)->SetPoint({0.5f, 0.5f}, {0, 10}, {520, 160});
    UiButton* ok = F::Button(window, "Close", UiArt::Button(UiArt::kGreen), "OK");
    F::Rt(ok)->SetPoint({0.5f, 0}, {0, 90}, {260, 110});
    ok->onClick.Connect([popup] { popup->Close(); });
    return popup->gameObject();
}
}  // namespace

void BuildUiGallery() {
    PopupTemplates::Register("UiGallerySample", BuildSamplePopup);

    UiCanvas* canvas = F::Canvas("Canvas");
    SceneObject* root = canvas->gameObject();

    auto sky = TextureGenerator::LinearGradient(
        8, 256, Gradient({{Color::FromRGBA8(0x5B, 0x3F, 0xD9), 0}, {Color::FromRGBA8(0x2D, 0x9C, 0xFF), 1}}, {}));
    UiImage* bg = F::Image(root, "Background", UiArt::kWhite, UiSprite::Make(sky));
    F::Rt(bg)->Stretch();

    UiText* title = F::Text(root, "Title", "UI Gallery", 60, UiArt::kWhite, true);
    // Positions are an anchor plus an offset with y growing upward, so anchor {0.5, 1} with -70
    // lies 70 units below the middle of the top edge.
    F::Rt(title)->SetPoint({0.5f, 1}, {0, -70}, {680, 90});

    UiText* rich = F::Text(root, "Rich",
                           "Rich <color='#FFD43B'>gold</color>, <color='#2ED573'>green</color> and <size=50>big</size>",
                           36, UiArt::kWhite);
    F::Rt(rich)->SetPoint({0.5f, 1}, {0, -150}, {680, 70});

    UiImage* panel = F::Image(root, "Panel", UiArt::kWhite, UiArt::Panel());
    F::Rt(panel)->SetPoint({0.5f, 1}, {0, -320}, {660, 240});
    UiText* words = F::Text(panel->gameObject(), "Words",
                            "Grüße · Привет, мир! · Γειά σου κόσμε · ¡Hola! · Olá · Ça va?\n"
                            "A second line after a break, wrapping inside the panel.",
                            30, UiArt::kNavy);
    words->alignment = TextAnchor::MiddleLeft;
    F::Rt(words)->Stretch(36, 24, 36, 24);

    // Buttons: normal, opens the sample popup, disabled.
    UiButton* play = F::Button(root, "Play", UiArt::Button(UiArt::kGreen), "PLAY");
    F::Rt(play)->SetPoint({0.5f, 1}, {-230, -530}, {200, 110});
    // Each click counts on the title and bounces the diamond (a scale tween out and back).
    auto clicks = std::make_shared<int>(0);  // signals call copies of their handlers
    play->onClick.Connect([title, root, clicks] {
        // The whole text is rebuilt on each click, so the numbers replace each other; the first
        // click shows 1.
        title->text = "UI Gallery <color='#FFD43B'>" + std::to_string(++*clicks) + "</color>";
        // Looked up at click time because the icons are created further down, after this handler
        // is connected. The name must match "Icon." plus UiArt::IconName of the diamond.
        if (SceneObject* d = root->Find("Icon.diamond")) {
            RectTransform* rt = F::Rt(d);
            // A click during a bounce would otherwise leave the old tween running against the new
            // one. With the scale reset to 1, every bounce starts from the same size.
            Tween::Cancel(rt, TweenProperty::Scale);
            rt->SetLocalScale({1, 1});
            // Out in 0.15 s, then back in 0.25 s, started by the completion of the first tween:
            // 0.4 s in all.
            Tween::Scale(rt, {1.4f, 1.4f}, 0.15f).SetEase(EaseType::EaseOutExpo).OnComplete([rt] {
                Tween::Scale(rt, {1, 1}, 0.25f).SetEase(EaseType::SmoothStep);
            });
        }
    });
    UiButton* open = F::Button(root, "OpenPopup", UiArt::Button(UiArt::kBlue), "POPUP");
    F::Rt(open)->SetPoint({0.5f, 1}, {0, -530}, {200, 110});
    open->onClick.Connect([root] { PopupTemplates::ShowPopUp("UiGallerySample", root); });
    UiButton* locked = F::Button(root, "Locked", UiArt::Button(UiArt::kPink), "LOCKED", UiArt::kWhite, 34);
    F::Rt(locked)->SetPoint({0.5f, 1}, {230, -530}, {200, 110});
    locked->SetInteractable(false);

    // Icons.
    const UiArt::Icon icons[] = {UiArt::Icon::Diamond, UiArt::Icon::Star,     UiArt::Icon::Lock,
                                 UiArt::Icon::Play,    UiArt::Icon::Pause,    UiArt::Icon::Settings,
                                 UiArt::Icon::Back,    UiArt::Icon::Gift,     UiArt::Icon::Trophy};
    // The bound must match the length of icons. With a step of 75 the row is centred: i = 0 gives
    // -300, i = 4 gives 0, i = 8 gives 300, and 64-wide icons leave gaps of 11.
    for (int i = 0; i < 9; ++i) {
        UiImage* icon = F::Image(root, std::string("Icon.") + UiArt::IconName(icons[i]), UiArt::kWhite,
                                 UiArt::IconSprite(icons[i]));
        F::Rt(icon)->SetPoint({0.5f, 1}, {-300.0f + i * 75.0f, -650}, {64, 64});
    }

    // The loading bar.
    UiImage* track = F::Image(root, "BarTrack", UiArt::kWhite, UiArt::BarTrack());
    F::Rt(track)->SetPoint({0.5f, 1}, {0, -745}, {560, 44});
    UiImage* fill = F::Image(track->gameObject(), "Fill", UiArt::kGreen, UiArt::BarFill());
    fill->type = UiImage::Type::Filled;
    // The percent label below is a fixed string that does not follow this value, so change both
    // together.
    fill->fillAmount = 0.65f;
    F::Rt(fill)->Stretch();
    UiText* pct = F::Text(track->gameObject(), "Percent", "65%", 28, UiArt::kWhite, true);
    F::Rt(pct)->Stretch();

    // A clipped list, one row per registered popup template (4 rows visible): a tap opens it, so
    // a change to the toolkit shows on every popup from here.
    const std::vector<std::string> names = PopupTemplates::Names();
    UiImage* listBg = F::Image(root, "ListBack", {1, 1, 1, 0.18f}, UiArt::Panel());
    F::Rt(listBg)->SetPoint({0.5f, 0}, {0, 250}, {640, 440});
    UiScrollView* list = F::ScrollView(root, "List");
    F::Rt(list)->SetPoint({0.5f, 0}, {0, 250}, {600, 400});
    // 100 units per row against a view 400 high: 7 names make 700, of which 300 scroll.
    list->content->sizeDelta = {0, static_cast<float>(names.size()) * 100.0f};
    for (std::size_t i = 0; i < names.size(); ++i) {
        UiButton* row = F::Button(list->content->gameObject(), "Row" + std::to_string(i), UiArt::Card());
        // Offsets are row centres: row 0 sits at -50, row 1 at -150. A height of 88 in a step of
        // 100 leaves 12 between rows.
        F::Rt(row)->SetPoint({0.5f, 1}, {0, -50.0f - static_cast<float>(i) * 100.0f}, {580, 88});
        UiImage* star = F::Image(row->gameObject(), "Star", UiArt::kWhite, UiArt::IconSprite(UiArt::Icon::Star));
        F::Rt(star)->SetPoint({0, 0.5f}, {50, 0}, {56, 56});
        UiText* label = F::Text(row->gameObject(), "Label", names[i], 34, UiArt::kNavy, true);
        label->alignment = TextAnchor::MiddleLeft;
        // The star reaches from 22 to 78 in the row, so the text starts at 100 to stay clear of
        // it.
        F::Rt(label)->Stretch(100, 0, 20, 0);
        // The name is copied into the handler because names is a local that is gone by the time a
        // row is tapped.
        row->onClick.Connect([root, name = names[i]] {
            SceneObject* popup = PopupTemplates::ShowPopUp(name, root);
            // The board shows once its opener names one: the total board.
            if (auto* board = popup ? popup->GetComponent<BoardManager>() : nullptr)
                board->SetupBoard(CoreUser::kTotalBoard, 0);
        });
    }
}
