/*
 * Checks that popups slide or fade to their exact end states when shown and closed, on game time
 * as well as on real time, and that registered templates build them under a parent. The
 * parameterised tests take a mode, build a popup from it, run frames for slightly longer than the
 * 0.3 s animation and then read position, alpha and existence. Showing is started by activating
 * the object and closing by Close, so the order is activate, run frames, close, run frames. The
 * clock's time scale and the template registry are shared state, which the tests put back
 * themselves.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "menus/PopupTemplates.h"
#include "menus/PopupUI.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/UiTestBase.h"

namespace {

// One combination to run: the kind of animation, the clock it follows, and whether the popup keeps
// its "Window" child or has to move as a whole.
struct Mode {
    PopUpAnimate animate;
    bool realTime;
    bool withWindow;
};
// GoogleTest finds this overload by argument type and uses it to describe the parameter of a
// failing case, in place of a dump of its bytes.
void PrintTo(const Mode& m, std::ostream* os) {
    *os << (m.animate == PopUpAnimate::FADEIN ? "FADEIN" : "SLIDEDOWN") << (m.realTime ? " real time" : " game time")
        << (m.withWindow ? "" : " no window");
}

class PopupUITest : public UiTestBase, public ::testing::WithParamInterface<Mode> {
protected:
    PopupUI* Make(const Mode& m) {
        PopupUI* p = PopupUI::Create(root, "Popup", m.animate, {500, 400});
        // The destroyed window is gone only after a frame has run, so a caller that looks for it
        // straight away may still find it.
        if (!m.withWindow) SceneObject::Destroy(p->gameObject()->Find("Window"));
        p->realTime = m.realTime;
        return p;
    }
    // Gives the part that moves: the window if there is a live one, otherwise the popup object
    // itself. The destroyed check covers the time between asking for the removal and the frame
    // that carries it out.
    RectTransform* Slid(PopupUI* p) {
        SceneObject* w = p->gameObject()->Find("Window");
        return UiFactory::Rt(w && !w->destroyed() ? w : p->gameObject());
    }
    // 0.3 s of the clock the popup runs on; the other clock is frozen when it is game time.
    void RunAnimation(bool realTime) {
        // 19 frames at 60 fps are about 0.317 s, one frame more than the 18 that make exactly 0.3
        // s, so rounding cannot leave the animation just short of its end.
        if (!realTime) {
            Engine::RunFrames(19);
            return;
        }
        Time::timeScale = 0;  // paused game: a real-time popup still animates
        Engine::RunFrames(19);
        Time::timeScale = 1;
    }
};

TEST_P(PopupUITest, ShowAndCloseReachTheirEndStates) {
    const Mode m = GetParam();
    PopupUI* p = Make(m);
    Engine::RunFrame();  // the removed window is gone
    RectTransform* slid = Slid(p);
    // Taken now because the popup may not be used any more once closing has destroyed it.
    SceneObject* obj = p->gameObject();
    if (m.animate == PopUpAnimate::SLIDEDOWN) {
        // Shown at once at moveY above, then slid down.
        p->gameObject()->SetActive(false);
        // Switching the object off and on starts the show again from its first position, so the
        // start can be checked before any frame has moved it.
        p->gameObject()->SetActive(true);
        EXPECT_NEAR(slid->localY(), 820, 1e-3);
        if (m.withWindow) {
            EXPECT_EQ(p->bg->rendererAlpha(), 0.0f);
        }
        Engine::RunFrames(3);
        // The bound is 410, half of the 820 start height, after 3 frames or 0.05 s. Linear motion
        // would still be at about 683 by then.
        EXPECT_LT(slid->localY(), 820 * 0.5f);  // ease-out: most of the way after a few frames
    }
    RunAnimation(m.realTime);
    EXPECT_NEAR(slid->localY(), 0, 1e-3);
    EXPECT_EQ(p->bg->rendererAlpha(), 1.0f);
    EXPECT_FALSE(p->showing());

    p->Close();
    EXPECT_TRUE(p->closing());
    if (m.animate == PopUpAnimate::SLIDEDOWN) {
        Engine::RunFrames(3);
        // The bound is 82, a tenth of the way. Linear motion would already have covered about 137
        // after 3 of 18 frames.
        EXPECT_LT(slid->localY(), 820 * 0.1f);  // ease-in: slow start
    }
    RunAnimation(m.realTime);
    EXPECT_FALSE(SceneManager::Contains(obj));  // destroyOnClose
}

TEST_P(PopupUITest, AKeptPopupHidesAndComesBackWhole) {
    const Mode m = GetParam();
    PopupUI* p = Make(m);
    // With this off, closing leaves the object alive but inactive, parked in the state from which
    // the next show begins: alpha 0 for a fade, 820 above for a slide.
    p->destroyOnClose = false;
    RunAnimation(m.realTime);
    p->Close();
    RunAnimation(m.realTime);
    Engine::RunFrame();
    ASSERT_TRUE(SceneManager::Contains(p->gameObject()));
    EXPECT_FALSE(p->gameObject()->activeSelf());
    if (m.animate == PopUpAnimate::FADEIN) {
        EXPECT_EQ(p->bg->rendererAlpha(), 0.0f);
    } else {
        EXPECT_NEAR(Slid(p)->localY(), 820, 1e-3);
    }

    // Activating the object is all it takes to show a kept popup again, with no call to the popup
    // itself.
    p->gameObject()->SetActive(true);
    RunAnimation(m.realTime);
    EXPECT_EQ(p->bg->rendererAlpha(), 1.0f);
    EXPECT_NEAR(Slid(p)->localY(), 0, 1e-3);
    if (SceneObject* w = p->gameObject()->Find("Window"); w && m.withWindow) {
        EXPECT_TRUE(w->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PopupUITest,
                         ::testing::Values(Mode{PopUpAnimate::SLIDEDOWN, false, true},
                                           Mode{PopUpAnimate::SLIDEDOWN, true, true},
                                           Mode{PopUpAnimate::SLIDEDOWN, false, false},
                                           Mode{PopUpAnimate::FADEIN, false, true},
                                           Mode{PopUpAnimate::FADEIN, true, true}));

class PopupMiscTest : public UiTestBase {};

TEST_F(PopupMiscTest, GameTimePopupWaitsForThePauseToEnd) {
    PopupUI* p = PopupUI::Create(root, "Popup", PopUpAnimate::SLIDEDOWN, {500, 400});
    p->realTime = false;
    p->gameObject()->SetActive(false);
    // The pause starts before the popup is activated, so the whole show falls into stopped time.
    // One second of frames must leave the window at its start height.
    Time::timeScale = 0;
    p->gameObject()->SetActive(true);
    Engine::RunFrames(60);
    EXPECT_NEAR(UiFactory::Rt(p->gameObject()->Find("Window"))->localY(), 820, 1e-3);
    Time::timeScale = 1;
    Engine::RunFrames(19);
    EXPECT_NEAR(UiFactory::Rt(p->gameObject()->Find("Window"))->localY(), 0, 1e-3);
}

TEST_F(PopupMiscTest, CloseDuringTheShowTurnsBack) {
    PopupUI* p = PopupUI::Create(root, "Popup", PopUpAnimate::SLIDEDOWN, {500, 400});
    int closes = 0;
    auto id = PopupUI::closed().Connect([&](PopupUI*) { ++closes; });
    // Five frames are about 0.083 s, so the slide down is still under way when Close is called.
    Engine::RunFrames(5);
    p->Close();
    p->Close();  // a second press while closing does nothing more
    // The signal has already fired here, before any frame of the closing animation has run.
    EXPECT_EQ(closes, 1);
    SceneObject* obj = p->gameObject();
    Engine::RunFrames(19);
    EXPECT_FALSE(SceneManager::Contains(obj));
    // The signal is static and outlives the test, while the handler holds a reference to the local
    // counter. Left connected, a later close would write to a variable that no longer exists.
    PopupUI::closed().Disconnect(id);
}

TEST_F(PopupMiscTest, TemplatesBuildUnderTheirParent) {
    PopupTemplates::Clear();
    int awakeChildren = -1;
    // Records how many children the object has at the moment its Awake runs. The title is added
    // after this component, so an Awake run at once would count 2 and not 3.
    struct Probe : Component {
        int* out;
        explicit Probe(int* o) : out(o) {}
        void Awake() override { *out = static_cast<int>(gameObject()->childCount()); }
    };
    PopupTemplates::Register("Tips", [&](SceneObject* parent) {
        PopupUI* p = PopupUI::Create(parent, "Tips", PopUpAnimate::FADEIN, {600, 700});
        p->gameObject()->AddComponent<Probe>(&awakeChildren);
        UiFactory::Element(p->gameObject(), "Title");  // added after the probe
        return p->gameObject();
    });
    EXPECT_TRUE(PopupTemplates::Has("Tips"));
    SceneObject* tips = PopupTemplates::ShowPopUp("Tips", root);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->parent(), root);
    EXPECT_EQ(awakeChildren, 3);  // bg, Window, Title: handlers ran after the whole build

    EXPECT_EQ(PopupTemplates::ShowPopUp("Tips", nullptr), nullptr);
    Log::StartCapture();
    EXPECT_EQ(PopupTemplates::ShowPopUp("Nope", root), nullptr);
    EXPECT_NE(Log::Captured().find("Prefabs/Nope"), std::string::npos);
    // The registered builder refers to a local variable of this test, so it must not stay in the
    // shared registry after the test ends.
    PopupTemplates::Clear();
}

}  // namespace
