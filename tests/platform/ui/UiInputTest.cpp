/*
 * Drives presses, drags and releases through the UI and checks who receives them. A press goes to
 * the topmost element that accepts the pointer, which then owns it until the release, and a click
 * needs both ends on the same button. What no element takes is left to the play field, which is
 * told apart by PressTakenByUi and PointerOverUi. Positions are canvas units centred on 0 with y
 * up.
 */
#include <gtest/gtest.h>

#include "menus/PopupUI.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "support/UiTestBase.h"

namespace {

class UiInputTest : public UiTestBase {
protected:
    // The click handler stores the counter's address, so the counter has to stay alive while the
    // button can be clicked.
    UiButton* MakeButton(SceneObject* parent, const char* name, Vector2 pos, Vector2 size, int* clicks) {
        UiButton* b = UiFactory::Button(parent, name, nullptr, "", {0.2f, 0.6f, 1, 1});
        UiFactory::Rt(b)->SetPoint({0.5f, 0.5f}, pos, size);
        b->onClick.Connect([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(UiInputTest, ClickNeedsPressAndReleaseInside) {
    int clicks = 0;
    UiButton* b = MakeButton(root, "B", {0, 0}, {200, 100}, &clicks);
    Tap({10, 10});
    EXPECT_EQ(clicks, 1);

    int downs = 0;
    // Connected after the first tap, so the count covers only the presses that follow.
    b->onDown.Connect([&] { ++downs; });
    Down({0, 0});
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(downs, 1);  // at once, before any release
    Hold({300, 300});  // slid off: no longer looks pressed
    EXPECT_FALSE(b->pressed());
    Up({300, 300});
    EXPECT_EQ(clicks, 1);

    Down({300, 300});  // pressed elsewhere, released on the button
    Up({0, 0});
    EXPECT_EQ(clicks, 1);

    // Small wobbles of a finger on a lone button still click.
    Drag({-20, 0}, {20, 10}, 4);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiInputTest, CanvasGoneDuringAPressEndsItWithoutAClick) {
    int clicks = 0;
    UiCanvas* menu = UiFactory::Canvas("Menu");
    MakeButton(menu->gameObject(), "B", {0, 0}, {200, 100}, &clicks);
    Down({0, 0});
    // The pressed button is destroyed between press and release, so the input code must drop it
    // before the next pointer event rather than call into it.
    SceneObject::Destroy(menu->gameObject());  // a scene change while the finger is down
    Engine::RunFrame();
    Hold({5, 5});
    Up({5, 5});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiInputTest, DisabledButtonTakesThePressButNeverClicks) {
    int below = 0, clicks = 0;
    MakeButton(root, "Below", {0, 0}, {400, 400}, &below);
    UiButton* b = MakeButton(root, "Top", {0, 0}, {200, 100}, &clicks);
    // The disabled button lies over a larger enabled one. Both counters staying at 0 shows that it
    // swallows the press instead of passing it down.
    b->SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(UiInput::PointerOverUi());
    EXPECT_LT(b->targetGraphic->stateTint.a, 1.0f);  // looks disabled
    b->SetInteractable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, PopupBackdropBlocksEverythingUnderIt) {
    int below = 0, inside = 0;
    MakeButton(root, "HomeButton", {0, -400}, {300, 120}, &below);
    PopupUI* popup = PopupUI::Create(root, "Popup", PopUpAnimate::FADEIN, {500, 400});
    // The button goes inside the window, which is drawn over the backdrop, so it stays reachable
    // while the rest is covered.
    MakeButton(popup->gameObject()->Find("Window"), "Ok", {0, 0}, {200, 100}, &inside);
    // Gives the fade-in half a second to finish before the taps.
    Engine::RunFrames(30);

    Tap({0, -400});  // on the home button, under the backdrop
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(UiInput::PointerOverUi());
    EXPECT_TRUE(Tap("Canvas/Popup/Window/Ok"));
    EXPECT_EQ(inside, 1);

    popup->Close();
    // The backdrop blocks until the popup has gone, so the home button is tapped only after the
    // closing animation has had time to run.
    Engine::RunFrames(30);
    Tap({0, -400});
    EXPECT_EQ(below, 1);
}

TEST_F(UiInputTest, PlayFieldGetsOnlyWhatNoUiTakes) {
    int clicks = 0;
    MakeButton(root, "Pause", {300, 580}, {100, 100}, &clicks);
    auto* label = UiFactory::Text(root, "Score", "123", 60);  // texts let the pointer through
    UiFactory::Rt(label)->SetPoint({0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* hud = UiFactory::Image(root, "Hud", {1, 1, 1, 0.5f});
    UiFactory::Rt(hud)->SetPoint({0.5f, 0.5f}, {0, -300}, {400, 200});
    // An image normally takes the pointer. The group switches that off for the whole object, so
    // the HUD can be drawn over the play field without blocking it.
    hud->gameObject()->AddComponent<UiCanvasGroup>()->blocksRaycasts = false;

    struct Case {
        Vector2 at;
        bool ui;
    } cases[] = {{{300, 580}, true}, {{0, 0}, false}, {{0, -300}, false}, {{-300, -500}, false}};
    // In turn these points hit the button, the text, the see-through image and empty canvas. Only
    // the first belongs to the UI.
    for (const auto& c : cases) {
        Down(c.at);
        EXPECT_EQ(UiInput::PressTakenByUi(), c.ui) << c.at.x << "," << c.at.y;
        EXPECT_EQ(UiInput::PointerOverUi(), c.ui);
        Up(c.at);
    }
    // A press that began on the UI stays the UI's when it slides onto the play field.
    Down({300, 580});
    Hold({0, 0});
    EXPECT_TRUE(UiInput::PointerOverUi());
    Up({0, 0});
    EXPECT_TRUE(UiInput::PointerOverUi());  // its release too
    // The press is over by now, so the position alone decides again, and nothing at this point
    // takes the pointer.
    Hold({0, 0});
    EXPECT_FALSE(UiInput::PointerOverUi());
}

TEST_F(UiInputTest, TopmostTakesThePointer) {
    int low = 0, high = 0, clipped = 0;
    MakeButton(root, "Low", {0, 0}, {300, 300}, &low);
    UiCanvas* overlay = UiFactory::Canvas("Overlay", 10);
    UiCanvas* under = UiFactory::Canvas("Under", -5);
    int underClicks = 0;
    MakeButton(under->gameObject(), "U", {0, 300}, {300, 100}, &underClicks);
    MakeButton(overlay->gameObject(), "High", {100, 0}, {100, 100}, &high);
    // This point lies in both High and Low, and the canvas with order 10 wins. The next tap at x
    // -100 is outside High, so Low gets it.
    Tap({100, 0});
    Tap({-100, 0});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 1);
    // Low reaches up only to y 150, so nothing covers the button on the canvas with order -5.
    Tap({0, 300});
    EXPECT_EQ(underClicks, 1);

    // A text-only button: its text takes the pointer (texts let it through otherwise).
    int textClicks = 0;
    UiText* label = UiFactory::Text(root, "TextButton", "Skip", 40);
    UiFactory::Rt(label)->SetPoint({0.5f, 0.5f}, {0, 500}, {200, 60});
    // Adding a button to the text's own object makes the text its pointer target, with no image
    // needed.
    label->gameObject()->AddComponent<UiButton>()->onClick.Connect([&] { ++textClicks; });
    Tap({0, 500});
    EXPECT_EQ(textClicks, 1);

    // Later siblings are drawn over earlier ones; a mask hides (and shields) what it clips.
    UiScrollView* sv = UiFactory::ScrollView(root, "List");
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, -400}, {400, 200});
    MakeButton(sv->content->gameObject(), "Row", {0, -250}, {300, 100}, &clipped);  // below the viewport
    // The list's lower edge is at -400 - 100 = -500, so this tap falls 60 units below it, where
    // the row is clipped.
    Tap({0, -560});
    EXPECT_EQ(clipped, 0);
}

TEST_F(UiInputTest, DragInAScrollViewClicksNothingAndScrolls) {
    UiScrollView* sv = UiFactory::ScrollView(root, "List");
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 0}, {600, 800});
    // The content is taller than the 800 unit view, which leaves room to scroll.
    sv->content->sizeDelta = {0, 2000};
    int clicks = 0;
    UiButton* row = MakeButton(sv->content->gameObject(), "Row", {0, 0}, {500, 100}, &clicks);
    // Placed again from the top of the content: the view's top is at 400, and 400 - 350 = 50.
    UiFactory::Rt(row)->SetPoint({0.5f, 1}, {0, -350}, {500, 100});  // at canvas y 50
    Tap({0, 50});
    EXPECT_EQ(clicks, 1);

    // The press begins on the row, then the movement hands it to the list, so the row lets go and
    // the release does not click.
    Drag({0, 50}, {0, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(row->pressed());
    // The content follows the finger upwards. The bound is below the full 200 units of the drag,
    // so the match need not be exact.
    EXPECT_GT(sv->content->anchoredPosition.y, 150);
}

}  // namespace
