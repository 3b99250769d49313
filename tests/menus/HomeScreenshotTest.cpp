/*
 * Draws the home scene with the software renderer, then checks sampled pixels and layout
 * rectangles instead of comparing whole reference pictures. Centre finds a named element in window
 * pixels, and Share counts how much of a small box around a point satisfies a colour test, often
 * Near. The derived fixtures change just the window size, so the same scene is also laid out in
 * landscape and at twice the pixels. The PNG files are there to be looked at; no check reads them
 * back.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/GameServices.h"
#include "menus/HomeManager.h"
#include "menus/SettingList.h"
#include "menus/MenuTestBase.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "menus/PopupTemplates.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "support/SoftwareScreen.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"

namespace {

// The home scene drawn by the software renderer at 540 x 960; pictures are written next to the
// test binary for a look.
class HomeScreenshotTest : public MenuTestBase {
  protected:
    void SetUp() override {
        MenuTestBase::SetUp();
        // The screen is opened before the scene loads, so the layout is made for this size. The
        // two virtual calls pick up a derived fixture's size because SetUp runs after
        // construction.
        ASSERT_TRUE(OpenSoftwareScreen(screenWidth(), screenHeight()));
        SetCatalogue({{"a.mp3", "OPEN"}});
        RegisterShellPopups();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneManager::LoadSceneNow("Home");
        Engine::RunFrames(3);
    }
    virtual int screenWidth() const { return 540; }
    // The checks are a member of the fixture, not a test body, so that HomeDenseTest can run them
    // at its own size.
    void VersionLabelStaysOffTheSettingsRows();
    virtual int screenHeight() const { return 960; }
    void TearDown() override {
        // Taken down from the top: scene objects, then the UI, then the renderer, and the window
        // last, so each layer goes while the one beneath it still exists.
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    PicturePtr Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        EXPECT_TRUE(p);
        // A capture that fails is recorded as a test failure and gives null without writing a
        // file. Names have to differ between shots, or the later picture replaces the earlier one.
        if (p) Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/" + name + ".png");
        return p;
    }
    // Pixel centre of an element.
    static std::pair<int, int> Centre(const char* name) {
        SceneObject* o = HomeManager::instance->gameObject()->FindDeep(name);
        EXPECT_NE(o, nullptr) << name;
        UiRect r = o->GetComponent<RectTransform>()->CanvasRect();
        auto* canvas = HomeManager::instance->gameObject()->GetComponent<UiCanvas>();
        // CanvasRect is in canvas units, which are not window pixels; the middle of the rectangle
        // is converted and then cut to whole pixels.
        Vector2 c = canvas->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
        return {static_cast<int>(c.x), static_cast<int>(c.y)};
    }
    static bool Near(const Color& c, const Color& want, float tol = 0.15f) {
        // Every channel must be within the tolerance by itself; alpha is left out of the
        // comparison.
        return std::fabs(c.r - want.r) < tol && std::fabs(c.g - want.g) < tol &&
               std::fabs(c.b - want.b) < tol;
    }
    // The share of a box around (x, y) that matches.
    static float Share(const Picture& p, int x, int y, int half,
                       const std::function<bool(const Color&)>& pred) {
        // The box has 2 * half + 1 pixels a side. A half of 6 gives 13 x 13 = 169 pixels, so a
        // share above 0.3 needs at least 51 matches.
        int n = 0, all = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i, ++all) n += pred(p.Get(i, j)) ? 1 : 0;
        return float(n) / all;
    }
};

TEST_F(HomeScreenshotTest, HomeTabAndTheTabsLookRight) {
    PicturePtr home = Shot("home_tab");
    ASSERT_TRUE(home);
    auto [px, py] = Centre("Play");
    // Within 70 pixels of 270, the middle of the window.
    EXPECT_GT(px, 200);
    EXPECT_LT(px, 340);
    EXPECT_GT(Share(*home, px + 60, py - 40, 6, [](const Color& c) { return Near(c, UiArt::kGreen); }), 0.3f)
        << "the big green Play button";
    auto [dx, dy] = Centre("DiskMain");
    EXPECT_NEAR(dx, 270, 2);
    // The theme's medallion: its rim in the tile colour, not the backdrop around it, and the lit ball.
    const UiRect disk = HomeManager::instance->diskMain->gameObject()->GetComponent<RectTransform>()->CanvasRect();
    // The factor 0.75 takes the canvas width to pixels. For a disk 400 units wide that is 300
    // pixels: the rim is sampled 141 pixels left of the centre, just inside the radius of 150, and
    // the backdrop at 210, well outside it.
    const int rimX = dx - static_cast<int>(disk.w * 0.75f * 0.47f);
    EXPECT_FALSE(Near(home->Get(rimX, dy), home->Get(dx - static_cast<int>(disk.w * 0.75f * 0.7f), dy), 0.1f))
        << "the rim at " << rimX;
    float brightest = 0;
    // Takes the brightest pixel of a strip 41 wide and 60 high, from the centre down, so the
    // light's exact place doesn't matter.
    for (int y = dy; y < dy + 60; ++y)
        for (int x = dx - 20; x <= dx + 20; ++x) {
            const Color c = home->Get(x, y);
            brightest = std::max(brightest, (c.r + c.g + c.b) / 3);
        }
    EXPECT_GT(brightest, 0.6f) << "the ball's light";
    EXPECT_TRUE(Near(home->Get(270, 955), {0.1f, 0.09f, 0.24f, 1}, 0.12f)) << "the bottom bar";
    auto [hx, hy] = Centre("Home");
    // Sampled up and to the left of the button's centre. The box has just 25 pixels, so a share
    // above 0.8 needs 21 of them green.
    EXPECT_GT(Share(*home, hx - 38, hy - 38, 2, [](const Color& c) { return Near(c, UiArt::kGreen); }), 0.8f)
        << "the home tab's highlight";

    HomeManager::instance->ShowSettings();
    Engine::RunFrames(30);  // the background cross-fade ends
    PicturePtr settings = Shot("settings_tab");
    auto [mx, my] = Centre("MusicSwitch");
    // Sampled 40 pixels to the left of the switch's centre, where green marks the switch as on.
    EXPECT_GT(Share(*settings, mx - 40, my, 4, [](const Color& c) { return Near(c, UiArt::kGreen); }), 0.7f)
        << "music on";
    // The same pixel on both tabs; a difference of 0.05 in a single channel is enough to pass.
    EXPECT_FALSE(Near(settings->Get(270, 300), home->Get(270, 300), 0.05f)) << "another background";
}

TEST_F(HomeScreenshotTest, DiamondCounterKeepsALongBalanceOnOneLine) {
    UiText* counter = TopBar::instance->diamiondText;
    const UiRect box = counter->gameObject()->GetComponent<RectTransform>()->CanvasRect();
    for (const char* balance : {"123456", "1234567"}) {
        counter->SetText(balance);
        // A separate text with the counter's weight and fitted size is measured, which gives the
        // width the balance needs. The size is fitted anew for each balance, so a longer one may
        // be drawn smaller; the 2 units leave room for rounding.
        UiText drawn;
        drawn.text = balance;
        drawn.bold = counter->bold;
        drawn.fontSize = counter->FittedSize(box.w, box.h);
        EXPECT_LE(drawn.PreferredSize().x, box.w + 2) << balance << " on one line in the counter";
    }
}

TEST_F(HomeScreenshotTest, HomeTabIsDrawnAfterRepeatedTabSwitches) {
    auto* home = HomeManager::instance;
    // Arranged in pairs: each odd switch leaves the home tab and the even one after it comes back.
    const std::function<void()> switches[] = {[home] { home->ShowSettings(); }, [home] { home->ShowHome_Click(); },
                                              [home] { home->ShowThemeList(); }, [home] { home->ShowHome_Click(); },
                                              [home] { home->ShowSettings(); }, [home] { home->ShowHome_Click(); }};
    int n = 0;
    for (const auto& to : switches) {
        to();
        Engine::RunFrames(30);
        // After an odd switch another tab is showing, so only the even ones are checked; n / 2
        // numbers their pictures 1 to 3.
        if (++n % 2) continue;
        PicturePtr shot = Shot("home_after_switch_" + std::to_string(n / 2));
        ASSERT_TRUE(shot);
        auto [px, py] = Centre("Play");
        EXPECT_GT(Share(*shot, px + 60, py - 40, 6, [](const Color& c) { return Near(c, UiArt::kGreen); }), 0.3f)
            << "the Play button is drawn after switch " << n;
        auto [tx, ty] = Centre("GameTitle");
        // The letters fill only part of the 61 x 61 box, so just over 5 % of it, 187 of 3721
        // pixels, has to be near white.
        EXPECT_GT(Share(*shot, tx, ty, 30, [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }),
                  0.05f)
            << "the title's white letters after switch " << n;
    }
}

TEST_F(HomeScreenshotTest, SettingsRowsCarryTheIconsPlayersExpect) {
    SceneObject* tab = HomeManager::instance->contentTabs[HomeManager::SETTINGS];
    ASSERT_TRUE(tab);
    // Pairs each row's object name with the icon expected in it; Dot/Icon is the path to that icon
    // inside the row.
    const std::pair<const char*, UiArt::Icon> rows[] = {{"Music", UiArt::Icon::Note},
                                                        {"Sound", UiArt::Icon::Speaker},
                                                        {"Language", UiArt::Icon::Globe},
                                                        {"Credits", UiArt::Icon::Info},
                                                        {"RateUs", UiArt::Icon::Star}};
    for (const auto& [name, icon] : rows) {
        SceneObject* row = tab->FindDeep(name);
        ASSERT_TRUE(row) << name;
        SceneObject* i = row->Find("Dot/Icon");
        ASSERT_TRUE(i) << name;
        // Compares sprites by identity, which relies on IconSprite giving the same sprite for the
        // same icon each time.
        EXPECT_EQ(i->GetComponent<UiImage>()->sprite, UiArt::IconSprite(icon)) << name << ": " << UiArt::IconName(icon);
    }
    std::vector<UiText*> texts;
    tab->GetComponentsInChildren(texts, true);
    for (UiText* t : texts) EXPECT_NE(t->text, ">") << "a drawn chevron, not a typed one: " << t->gameObject()->name();
}

// The version is never drawn over the settings rows, at the top of the list or scrolled to its
// end, where it shows under the last row (it sat over the list, white on the white cards).
void HomeScreenshotTest::VersionLabelStaysOffTheSettingsRows() {
    HomeManager::instance->ShowSettings();
    Engine::RunFrames(30);
    SceneObject* tab = HomeManager::instance->contentTabs[HomeManager::SETTINGS];
    auto* list = tab->Find("ScrollView")->GetComponent<UiScrollView>();
    UiText* version = SettingList::instance->versionText;
    ASSERT_TRUE(version);
    // An empty label would let the overlap checks below pass without showing anything.
    ASSERT_FALSE(version->text.empty());
    const UiRect view = list->gameObject()->GetComponent<RectTransform>()->CanvasRect();
    for (float at : {1.0f, 0.0f}) {
        // 1 is the top of the list and 0 its end. The frames that follow give the scrolling time
        // to settle before rectangles are read.
        list->SetVerticalNormalizedPosition(at);
        Engine::RunFrames(40);
        Shot(std::string(at == 1 ? "settings_top_" : "settings_scrolled_") + std::to_string(screenWidth()));
        const UiRect v = version->gameObject()->GetComponent<RectTransform>()->CanvasRect();
        SceneObject* content = list->content->gameObject();
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            SceneObject* row = content->child(i);
            // The label is itself a child of the list and would overlap itself; children without
            // an image have no card to cover.
            if (row == version->gameObject() || !row->GetComponent<UiImage>()) continue;
            // Clipped to the visible part of the list, because a row that is scrolled out of view
            // isn't drawn and can't collide with the label.
            UiRect r = row->GetComponent<RectTransform>()->CanvasRect().Intersect(view);
            UiRect over = r.Intersect(v);
            // Rectangles that don't meet leave an intersection with no width or no height, so
            // either one being zero or less is enough.
            EXPECT_TRUE(over.w <= 0 || over.h <= 0) << "over " << row->name() << " at " << at;
        }
        // Only at the end of the list must the label be fully in view; at the top it may lie
        // further down, outside the visible part.
        if (at == 0) {
            EXPECT_GE(v.y, view.y) << "shown inside the list's end";
            EXPECT_LE(v.yMax(), view.yMax());
        }
    }
}

TEST_F(HomeScreenshotTest, VersionLabelStaysOffTheSettingsRows) { VersionLabelStaysOffTheSettingsRows(); }

TEST_F(HomeScreenshotTest, PopupsDimTheScreenAndShowTheirCard) {
    PicturePtr before = Shot("home_before_popup");
    Util::ShowMessage("Something to say", 0);
    Engine::RunFrames(30);
    PicturePtr after = Shot("message_popup");
    // A point near the bottom left corner, away from the card, so it shows the dimming alone. A
    // brightness sum of 1.5 before the popup would have to fall below 0.9.
    const Color b = before->Get(20, 900), a = after->Get(20, 900);
    EXPECT_LT(a.r + a.g + a.b, 0.6f * (b.r + b.g + b.b)) << "dimmed";
    EXPECT_GT(
        Share(*after, 270, 480, 3, [](const Color& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }),
        0.6f)
        << "the white card in the middle";
}

}  // namespace

namespace {
// A landscape window: the five tab buttons share the whole bottom bar.
class HomeLandscapeTest : public HomeScreenshotTest {
  protected:
    // Read by the inherited SetUp, so the home scene is loaded afresh for this window.
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }
};

TEST_F(HomeLandscapeTest, BottomBarButtonsSpreadOverTheWholeWidth) {
    Shot("home_landscape");
    auto* canvas = HomeManager::instance->gameObject()->GetComponent<UiCanvas>();
    for (int i = 0; i < HomeManager::kTabs; ++i) {
        SceneObject* b = HomeManager::instance->bottomButtons[static_cast<std::size_t>(i)];
        ASSERT_TRUE(b);
        UiRect r = b->GetComponent<RectTransform>()->CanvasRect();
        Vector2 c = canvas->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
        // Each tab owns a fifth of the width and its button sits in the middle of it: 128, 384,
        // 640, 896 and 1152 pixels, give or take 3.
        EXPECT_NEAR(c.x, 1280 * (i + 0.5f) / 5, 3) << b->name();
        // Within the lowest 100 of the window's 720 rows.
        EXPECT_GT(c.y, 620) << b->name();
    }
}
}  // namespace

namespace {
// A phone of twice the pixels: the same layout, drawn finer.
class HomeDenseTest : public HomeScreenshotTest {
  protected:
    // Exactly double 540 x 960, so the proportions stay the same. The label check puts the width
    // into its picture names, which keeps these apart from the smaller ones.
    int screenWidth() const override { return 1080; }
    int screenHeight() const override { return 1920; }
};

// Tests of the base fixture are not run again for a derived one, so the shared check is called
// here explicitly.
TEST_F(HomeDenseTest, VersionLabelStaysOffTheSettingsRows) { VersionLabelStaysOffTheSettingsRows(); }
}  // namespace
