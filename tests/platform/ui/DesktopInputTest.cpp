#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "support/UiTestBase.h"

// The desktop forms of input (wheel, keys, gamepad buttons) through the real input path.
namespace {

class DesktopInputTest : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        UiFocus::Reset();
        UiFocus::Install();
    }
    void TearDown() override {
        UiFocus::Reset();
        UiTestBase::TearDown();
    }
    UiButton* AddButton(const char* name, Vector2 at) {
        auto* b = UiFactory::Button(root, name, nullptr);
        UiFactory::Rt(b)->SetPoint({0.5f, 0.5f}, at, {160, 80});
        b->onClick.Connect([this, name] { clicked += name; });
        return b;
    }
    void Key(Input::Key k) {
        Input::InjectKey(k, true);
        Engine::RunFrame();
        Input::InjectKey(k, false);
        Engine::RunFrame();
    }
    std::string Focused() { return UiFocus::Focused() ? UiFocus::Focused()->name() : ""; }
    std::string clicked;
};

TEST_F(DesktopInputTest, WheelNotchScrollsTheListUnderThePointerByItsStep) {
    auto* sv = UiFactory::ScrollView(root, "List");
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 0}, {600, 800});
    sv->content->sizeDelta = {0, 2000};
    Hold({0, 0});  // the pointer rests over the list
    float start = sv->content->anchoredPosition.y;
    Input::InjectWheel(0, -2);  // two notches down
    Engine::RunFrames(300);
    float moved = sv->content->anchoredPosition.y - start;
    EXPECT_NEAR(moved, 2 * sv->wheelStep, 0.05f * sv->wheelStep);
    // Wheel up past the top: the elastic edge brings it back to the top exactly.
    Input::InjectWheel(0, 10);
    Engine::RunFrames(600);
    EXPECT_NEAR(sv->content->anchoredPosition.y, start, 0.5f);
    // Away from the list the wheel does nothing.
    Hold({0, 560});
    Input::InjectWheel(0, -3);
    Engine::RunFrames(300);
    EXPECT_NEAR(sv->content->anchoredPosition.y, start, 0.5f);
}

TEST_F(DesktopInputTest, SidewaysListTakesTheWheelAsLeftAndRight) {
    auto* sv = UiFactory::ScrollView(root, "Carousel", false);
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 0}, {600, 300});
    sv->content->sizeDelta = {2400, 0};
    sv->wheelStep = 300;
    Hold({0, 0});
    float start = sv->content->anchoredPosition.x;
    Input::InjectWheel(0, -1);  // down = onwards = the content moves left
    Engine::RunFrames(300);
    EXPECT_NEAR(sv->content->anchoredPosition.x - start, -300, 15);
}

TEST_F(DesktopInputTest, FocusRingWalksButtonsInReadingOrderAndEnterPresses) {
    AddButton("B", {150, 300});
    AddButton("A", {-150, 300});
    AddButton("C", {0, -200});
    EXPECT_EQ(Focused(), "");
    Key(Input::Key::Tab);  // the first key shows the ring on the first button
    EXPECT_EQ(Focused(), "A");
    EXPECT_TRUE(clicked.empty());
    Key(Input::Key::Tab);
    EXPECT_EQ(Focused(), "B");
    Key(Input::Key::Down);
    EXPECT_EQ(Focused(), "C");
    Key(Input::Key::Right);  // wraps round
    EXPECT_EQ(Focused(), "A");
    Key(Input::Key::Up);
    EXPECT_EQ(Focused(), "C");
    Key(Input::Key::Enter);
    EXPECT_EQ(clicked, "C");
    EXPECT_FALSE(Input::keyFingerEnabled) << "keys move the focus, they do not play";
    // The mouse takes over: the ring hides, the next key shows it where it was.
    Hold({0, 0});
    EXPECT_EQ(Focused(), "");
    Key(Input::Key::Tab);
    EXPECT_EQ(Focused(), "C");
}

TEST_F(DesktopInputTest, FocusStaysOnThePopupThatCoversTheScreen) {
    AddButton("Under", {0, 0});
    auto* cover = UiFactory::Image(root, "Backdrop", {0, 0, 0, 0.5f});
    UiFactory::Rt(cover)->SetPoint({0.5f, 0.5f}, {0, 0}, {720, 1280});
    auto* ok = UiFactory::Button(cover->gameObject(), "Ok", nullptr);
    UiFactory::Rt(ok)->SetPoint({0.5f, 0.5f}, {0, 200}, {160, 80});
    ok->onClick.Connect([this] { clicked += "Ok"; });
    Key(Input::Key::Tab);
    EXPECT_EQ(Focused(), "Ok");
    Key(Input::Key::Tab);
    EXPECT_EQ(Focused(), "Ok");
    Key(Input::Key::Space);
    EXPECT_EQ(clicked, "Ok");
}

TEST_F(DesktopInputTest, WithNoButtonsKeysHoldAndDragTheFinger) {
    const float w = 540, speed = Input::keySteerSpeed;
    Input::InjectKey(Input::Key::Space, true);
    Engine::RunFrame();  // the first frame finds out there is nothing to focus
    EXPECT_FALSE(Input::PointerHeld());
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerDown());
    Vector3 start = Input::PointerPosition();
    EXPECT_FLOAT_EQ(start.x, w / 2);
    Input::InjectKey(Input::Key::Right, true);
    Engine::RunFrames(30);  // half a second at 60 fps
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_NEAR(Input::PointerPosition().x - start.x, speed * w * 0.5f, 1e-3f);
    // Space still held when the arrow lifts: the finger stays down where it got to.
    Input::InjectKey(Input::Key::Right, false);
    Engine::RunFrames(5);
    EXPECT_TRUE(Input::PointerHeld());
    Input::InjectKey(Input::Key::Space, false);
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerUp());
    // The stick drags by its deflection.
    Input::InjectStick(-0.5f);
    Engine::RunFrames(2);
    start = Input::PointerPosition();
    Engine::RunFrames(60);
    EXPECT_NEAR(Input::PointerPosition().x - start.x, -0.5f * speed * w, 1e-3f);
    Input::InjectStick(0);
    Engine::RunFrame();
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(DesktopInputTest, FocusReachesRowsBelowTheFoldAndScrollsThemIntoView) {
    auto* sv = UiFactory::ScrollView(root, "List");
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 0}, {600, 400});
    sv->content->sizeDelta = {0, 1200};
    for (int i = 0; i < 10; ++i) {
        std::string name = "Row" + std::to_string(i);
        auto* b = UiFactory::Button(sv->content->gameObject(), name, nullptr);
        UiFactory::Rt(b)->SetPoint({0.5f, 1}, {0, -60.0f - 120.0f * i}, {500, 100});
        b->onClick.Connect([this, name] { clicked += name; });
    }
    Engine::RunFrame();
    Key(Input::Key::Tab);
    EXPECT_EQ(Focused(), "Row0");
    for (int i = 1; i <= 7; ++i) Key(Input::Key::Down);
    EXPECT_EQ(Focused(), "Row7") << "rows out of view are in the ring";
    UiRect view = sv->viewport->CanvasRect();
    UiRect row = SceneManager::Find("Canvas/List/Content/Row7")->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_GE(row.y, view.y - 0.5f) << "the list scrolled the focused row into view";
    EXPECT_LE(row.yMax(), view.yMax() + 0.5f);
    Key(Input::Key::Enter);
    EXPECT_EQ(clicked, "Row7");
    // Back up to the top: the list follows.
    for (int i = 0; i < 7; ++i) Key(Input::Key::Up);
    EXPECT_EQ(Focused(), "Row0");
    row = SceneManager::Find("Canvas/List/Content/Row0")->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_LE(row.yMax(), view.yMax() + 0.5f);
}

TEST_F(DesktopInputTest, ListRowsOutOfViewReadBeforeTheButtonsBelowTheList) {
    // A tab bar under a long list, a button over it: rows below the fold sit level with the bar
    // on the canvas, yet the ring takes every row before the bar and every bar button in turn.
    AddButton("Top", {0, 560});
    auto* sv = UiFactory::ScrollView(root, "List");
    UiFactory::Rt(sv)->SetPoint({0.5f, 0.5f}, {0, 40}, {600, 800});
    sv->content->sizeDelta = {0, 2400};
    for (int i = 0; i < 12; ++i) {
        std::string name = "Row" + std::to_string(i);
        auto* b = UiFactory::Button(sv->content->gameObject(), name, nullptr);
        UiFactory::Rt(b)->SetPoint({0.5f, 1}, {0, -100.0f - 200.0f * i}, {500, 100});
    }
    for (int i = 0; i < 4; ++i) AddButton(("Tab" + std::to_string(i)).c_str(), {-270.0f + 180 * i, -560});
    Engine::RunFrame();
    std::vector<std::string> expected{"Top"};
    for (int i = 0; i < 12; ++i) expected.push_back("Row" + std::to_string(i));
    for (int i = 0; i < 4; ++i) expected.push_back("Tab" + std::to_string(i));
    expected.push_back("Top");  // wraps round
    std::vector<std::string> forward;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Key(Input::Key::Tab);
        forward.push_back(Focused());
    }
    EXPECT_EQ(forward, expected);
    // And back the other way, the list scrolling along.
    std::vector<std::string> backward{Focused()};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        Key(Input::Key::Up);
        backward.push_back(Focused());
    }
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(backward, reversed);
}

TEST_F(DesktopInputTest, FocusWalksAScaledCarouselInOrderAndCentresEachCard) {
    // A sideways strip drawn 1.6 times larger, its far cards shrunk past nothing (a negative scale,
    // as the themes carousel leaves them out of view): the ring takes the cards left to right, and
    // each focused card comes to the middle of the strip, where the carousel settles.
    auto* sv = UiFactory::ScrollView(root, "Strip", false);
    RectTransform* view = UiFactory::Rt(sv);
    view->SetPoint({0.5f, 0.5f}, {0, 0}, {400, 300});
    view->SetLocalScale({1.6f, 1.6f});
    sv->content->sizeDelta = {1800, 0};
    const float scales[] = {1, 0.6f, 0.2f, -0.2f, -0.6f, -1};
    for (int i = 0; i < 6; ++i) {
        std::string name = "Card" + std::to_string(i);
        auto* b = UiFactory::Button(sv->content->gameObject(), name, nullptr);
        RectTransform* rt = UiFactory::Rt(b);
        rt->SetPoint({0, 0.5f}, {200.0f + 260.0f * i, 0}, {240, 280});
        rt->SetLocalScale({scales[i], scales[i]});
    }
    Engine::RunFrame();
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        Input::InjectKey(Input::Key::Tab, true);
        Engine::RunFrame();
        order.push_back(Focused());
        if (Focused().empty()) break;
        auto* rt = SceneManager::Find("Canvas/Strip/Content/" + Focused())->GetComponent<RectTransform>();
        EXPECT_NEAR(rt->CanvasRect().center().x, view->CanvasRect().center().x, 1) << Focused() << " is off the middle";
        rt->SetLocalScale({1, 1});  // the carousel grows the card in the middle
        Input::InjectKey(Input::Key::Tab, false);
        Engine::RunFrame();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Card0", "Card1", "Card2", "Card3", "Card4", "Card5"}));
}

TEST(KeyNames, ParseAsTheCommandLineWritesThem) {
    Input::Key k;
    ASSERT_TRUE(Input::KeyFromName("space", k));
    EXPECT_EQ(k, Input::Key::Space);
    ASSERT_TRUE(Input::KeyFromName("Return", k));
    EXPECT_EQ(k, Input::Key::Enter);
    ASSERT_TRUE(Input::KeyFromName("Left", k));
    EXPECT_EQ(k, Input::Key::Left);
    EXPECT_FALSE(Input::KeyFromName("F13", k));
    EXPECT_FALSE(Input::KeyFromName("", k));
}

}  // namespace
