/*
 * Schedules clicks by button name and typed text at given seconds, runs engine frames, then reads
 * the buttons' counters and the pending list. A scheduled time is the earliest moment, not a
 * deadline: an entry waits until its target can take input, and entries behind it keep their
 * order. The schedule is static, so tests share it and the fixture resets it before and after each
 * one.
 */
#include <gtest/gtest.h>

#include "platform/ui/NamedClicks.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTextField.h"
#include "support/UiTestBase.h"

namespace {

class NamedClicksTest : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        NamedClicks::Reset();
        NamedClicks::Install();
    }
    void TearDown() override {
        NamedClicks::Reset();
        UiTestBase::TearDown();
    }
    // The position is an offset from the middle of the parent. The handler keeps the raw counter
    // pointer, so the counter must outlive the last click.
    UiButton* MakeButton(SceneObject* parent, const char* name, Vector2 pos, int* clicks) {
        UiButton* b = UiFactory::Button(parent, name, nullptr, "", {0.2f, 0.6f, 1, 1});
        UiFactory::Rt(b)->SetPoint({0.5f, 0.5f}, pos, {200, 100});
        b->onClick.Connect([clicks] { ++*clicks; });
        return b;
    }
    // Counts 60 frames to a second; adding 0.5 makes the cast round to the nearest frame, so 0.45
    // gives 27 and 0.2 gives 12.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(NamedClicksTest, ClicksAtItsTimeOnce) {
    int clicks = 0;
    MakeButton(root, "Play", {0, -300}, &clicks);
    NamedClicks::Schedule("Play", 0.5);
    RunSeconds(0.45);
    EXPECT_EQ(clicks, 0) << "not before its time";
    RunSeconds(0.2);
    EXPECT_EQ(clicks, 1);
    RunSeconds(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(NamedClicks::Pending().empty());
}

TEST_F(NamedClicksTest, WaitsUntilTheButtonAcceptsInput) {
    int clicks = 0;
    UiButton* b = MakeButton(root, "Shop", {0, 0}, &clicks);
    b->gameObject()->SetActive(false);
    // Due at once, so from here only the button's own state can hold the click back.
    NamedClicks::Schedule("Shop", 0);
    RunSeconds(0.5);
    b->gameObject()->SetActive(true);
    b->SetInteractable(false);
    RunSeconds(0.5);
    // No frame runs between lifting one obstacle and setting the next, so the button is never free
    // until the popup is destroyed.
    b->SetInteractable(true);
    auto* group = root->AddComponent<UiCanvasGroup>();
    group->interactable = false;
    RunSeconds(0.5);
    group->interactable = true;
    // A popup's backdrop over it takes the pointer.
    UiCanvas* popup = UiFactory::Canvas("Popup", 10);
    UiImage* dim = UiFactory::Image(popup->gameObject(), "bg", {0, 0, 0, 0.5f});
    UiFactory::Rt(dim)->Stretch();
    RunSeconds(0.5);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(NamedClicks::Pending().size(), 1u);
    SceneObject::Destroy(popup->gameObject());
    RunSeconds(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(NamedClicks::Pending().empty());
}

TEST_F(NamedClicksTest, FirstInDrawingOrderAndRepeatable) {
    int back = 0, front = 0;
    MakeButton(root, "Close", {0, 200}, &back);
    UiCanvas* top = UiFactory::Canvas("Top", 5);
    // The two buttons lie 400 units apart, so neither covers the other and only the drawing order
    // decides.
    MakeButton(top->gameObject(), "Close", {0, -200}, &front);
    NamedClicks::Schedule("Close", 0.1);
    NamedClicks::Schedule("Close", 0.1);
    RunSeconds(0.5);
    EXPECT_EQ(back, 2) << "the first in drawing order, each click once";
    EXPECT_EQ(front, 0);
}

// A dialog that opens late (after a slow sign-in): its text is typed before its button, which
// shows at once, is pressed.
TEST_F(NamedClicksTest, TextAndClicksKeepTheirOrderWhenTheDialogComesLate) {
    int opened = 0, added = 0;
    std::string sent;
    UiButton* open = MakeButton(root, "FriendCode", {0, -300}, &opened);
    open->gameObject()->SetActive(false);
    SceneObject* dialog = SceneObject::Create("Dialog", root);
    dialog->SetActive(false);
    SceneObject* input = SceneObject::Create("Field", dialog);
    input->SetActive(false);
    auto* field = input->AddComponent<UiTextField>();
    UiButton* add = MakeButton(dialog, "AddFriend", {0, 200}, &added);
    add->onClick.Connect([&] { sent = field->value; });
    open->onClick.Connect([&] { dialog->SetActive(true); });
    NamedClicks::Schedule("FriendCode", 0.1);
    NamedClicks::ScheduleText("ABC123", 0.2);
    NamedClicks::Schedule("AddFriend", 0.3);
    // All three times pass while the first button is still hidden, so the order seen later comes
    // from the schedule and not from the clock.
    RunSeconds(1);
    open->gameObject()->SetActive(true);  // signed in at last
    ASSERT_TRUE(Engine::RunUntil([&] { return opened == 1; }, 60));
    RunSeconds(0.1);  // the dialog's button takes input before its field takes text
    input->SetActive(true);
    RunSeconds(1);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(added, 1);
    EXPECT_EQ(sent, "ABC123");
}

TEST_F(NamedClicksTest, AClickStillWaitingIsLogged) {
    NamedClicks::Schedule("Missing", 1.5);
    RunSeconds(2);
    Log::StartCapture();
    // The entry is half a second overdue by now; the line gives its name and its scheduled time.
    NamedClicks::LogPending();
    EXPECT_NE(Log::Captured().find("NamedClicks.Pending Missing@1.5 not clicked"), std::string::npos);
}

}  // namespace
