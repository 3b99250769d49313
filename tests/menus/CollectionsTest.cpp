#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameServices.h"
#include "menus/BallList.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupTemplates.h"
#include "menus/Shop.h"
#include "menus/ThemeItem.h"
#include "menus/ThemeList.h"
#include "menus/Util.h"
#include "platform/ads/AdKit.h"
#include "platform/render/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "scenes/AdsScreens.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "services/AdsManager.h"

namespace {

// The home scene with its balls and themes tabs, over the long-lived services.
class CollectionsTest : public MenuTestBase {
  protected:
    HomeManager* home = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        RemoteVariables::BallPrice = 20;
        RemoteVariables::ThemePrice = 20;
        RemoteVariables::DefaultTheme = 4;
        SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "OPEN"}});
        RegisterShellPopups();
        RegisterAdsScreens();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneManager::LoadSceneNow("Home");
        home = HomeManager::instance;
        ASSERT_NE(home, nullptr);
        Engine::RunFrames(2);
    }
    void TearDown() override {
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    BallList* Balls() {
        home->ShowBallList();
        Engine::RunFrames(2);
        return BallList::instance;
    }
    ThemeList* Themes() {
        home->ShowThemeList();
        Engine::RunFrames(2);
        return ThemeList::instance;
    }
    static bool Shown(SceneObject* o) { return o && o->activeInHierarchy(); }
    static bool Locked(BallList* list, int id) { return Shown(list->balls[static_cast<std::size_t>(id)]->Find("Lock")); }
    static void Settle() { Engine::RunFrames(40); }
};

TEST_F(CollectionsTest, BallClicksSelectCloseOrOfferTheRightUnlock) {
    BallList* list = Balls();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->balls.size(), 24u);
    EXPECT_FALSE(Locked(list, 0));
    EXPECT_TRUE(Locked(list, 3));
    EXPECT_EQ(list->balls[0]->GetComponent<UiImage>()->sprite, list->selected);
    EXPECT_EQ(list->balls[6]->Find("Lock/Glyph")->GetComponent<UiImage>()->sprite, list->lockVideo);
    EXPECT_NE(list->balls[3]->Find("Lock/Glyph")->GetComponent<UiImage>()->sprite, list->lockVideo);

    // Locked: the video set offers only the video, every other ball only diamonds.
    for (int id = 1; id < 24; ++id) {
        list->Click(id);
        const bool video = id == 6 || id == 7 || id == 10 || id == 15 || id == 20;
        SCOPED_TRACE(id);
        EXPECT_EQ(Shown(list->videoBtn), video);
        EXPECT_EQ(Shown(list->purchaseBtn), !video);
        EXPECT_FALSE(Shown(list->selectedBtn));
        EXPECT_EQ(list->selectedid, id);
    }
    EXPECT_EQ(core->GetSelectedBall(), 0);  // highlighting buys and selects nothing

    // Another open ball is selected without closing; the selected one closes the list.
    SettingsStore::SetString(CONFIG_STRING::Balls, ",5,");
    list->Click(5);
    EXPECT_EQ(core->GetSelectedBall(), 5);
    EXPECT_TRUE(home->TabVisible(HomeManager::BALLS));
    EXPECT_FALSE(Shown(list->purchaseBtn));
    list->Click(5);
    EXPECT_TRUE(home->TabVisible(HomeManager::HOME));
}

TEST_F(CollectionsTest, BuyingABallDebitsThePriceOrAsksTheShopForTheMissingDiamonds) {
    BallList* list = Balls();
    core->SetDiamonds(19);
    list->Click(3);
    list->PayDiamonds();
    Settle();
    EXPECT_EQ(core->GetDiamonds(), 19);
    EXPECT_FALSE(core->IsOpenBall(3));
    ASSERT_NE(Shop::instance, nullptr);
    EXPECT_EQ(Shop::instance->title->text, "You need 1 more diamonds");
    Shop::instance->Close();
    Settle();

    core->SetDiamonds(20);
    list->PayDiamonds();
    EXPECT_EQ(core->GetDiamonds(), 0);
    EXPECT_TRUE(core->IsOpenBall(3));
    EXPECT_EQ(core->GetSelectedBall(), 3);
    EXPECT_FALSE(Locked(list, 3));
    EXPECT_EQ(Util::GetBallMaterial(), Resources::LoadMaterial("BallMaterials/4"));
    // Unlocking an open ball again adds nothing.
    list->UnlockBall();
    EXPECT_EQ(SettingsStore::GetString(CONFIG_STRING::Balls, ""), ",3,");
}

// A price is paid from exactly the price on: one short asks the shop, the price and one more buy.
TEST_F(CollectionsTest, BallsAndThemesAreBoughtFromExactlyTheirPrice) {
    struct Case {
        int diamonds, ball, theme;
    } cases[] = {{19, 3, 1}, {20, 5, 2}, {21, 8, 3}};
    for (const Case& c : cases) {
        const bool enough = c.diamonds >= 20;
        BallList* balls = Balls();
        core->SetDiamonds(c.diamonds);
        balls->Click(c.ball);
        balls->PayDiamonds();
        Settle();
        EXPECT_EQ(core->IsOpenBall(c.ball), enough) << c.diamonds;
        EXPECT_EQ(core->GetDiamonds(), enough ? c.diamonds - 20 : c.diamonds) << c.diamonds;
        EXPECT_EQ(Shop::instance != nullptr, !enough) << c.diamonds;
        if (Shop::instance) Shop::instance->Close();
        Settle();

        ThemeList* themes = Themes();
        core->SetDiamonds(c.diamonds);
        for (int i = 0; i < static_cast<int>(themes->bttn.size()); ++i)
            if (themes->bttn[static_cast<std::size_t>(i)]->id == c.theme) themes->SetSelectedItem(i, false);
        Engine::RunFrames(2);
        ASSERT_EQ(themes->CenterCard()->id, c.theme);
        themes->CenterCard()->PayDiamonds();
        Settle();
        EXPECT_EQ(core->IsOpenTheme(c.theme), enough) << c.diamonds;
        EXPECT_EQ(core->GetDiamonds(), enough ? c.diamonds - 20 : c.diamonds) << c.diamonds;
        EXPECT_EQ(Shop::instance != nullptr, !enough) << c.diamonds;
        if (Shop::instance) Shop::instance->Close();
        Settle();
    }
}

TEST_F(CollectionsTest, AWatchedVideoUnlocksTheHighlightedVideoBall) {
    BallList* list = Balls();
    list->Click(7);
    ASSERT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKBALL, nullptr));  // what a watched video does
    EXPECT_TRUE(core->IsOpenBall(7));
    EXPECT_EQ(core->GetSelectedBall(), 7);
    EXPECT_FALSE(Locked(list, 7));
    EXPECT_FALSE(Shown(list->videoBtn));
}

TEST_F(CollectionsTest, CarouselSnapsFlicksAndOvershoots) {
    ThemeList* list = Themes();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->bttn.size(), 8u);
    EXPECT_EQ(list->bttnDistance, 260);
    EXPECT_EQ(list->bttn[0]->id, 4);  // the default theme first
    EXPECT_EQ(list->minButtonNum, 0);

    // A short quick drag goes one card on; a long or slow one snaps to the nearest card.
    struct Case {
        float drag;
        double seconds;
        int from, to;
    };
    const Case cases[] = {{-40, 0.1, 2, 3}, {40, 0.1, 2, 1}, {-40, 0.3, 2, 2}, {-130, 0.1, 2, 3}, {-120, 0.1, 2, 3}, {-100, 0.5, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drag) + " in " + std::to_string(c.seconds));
        list->SetSelectedItem(c.from, false);
        Engine::RunFrames(2);
        list->StartDrag();
        list->panel->anchoredPosition.x += c.drag;
        list->startDragTime -= c.seconds;  // the drag began that long ago
        list->EndDrag();
        Settle();
        EXPECT_EQ(list->minButtonNum, c.to);
        EXPECT_FLOAT_EQ(list->panel->anchoredPosition.x, -260.0f * c.to);
    }

    // The next arrow at the last card overshoots by a quarter and settles back.
    list->SetSelectedItem(7, false);
    Engine::RunFrames(2);
    list->NextBtn();
    float furthest = 0;
    for (int f = 0; f < 30; ++f) {
        Engine::RunFrames(1);
        furthest = std::min(furthest, list->panel->anchoredPosition.x);
    }
    // 65 units past it (the strip's elastic edge already pulls a little against the move)
    EXPECT_LT(furthest, -260.0f * 7 - 50);
    EXPECT_GE(furthest, -260.0f * 7 - 65);
    Settle();
    EXPECT_FLOAT_EQ(list->panel->anchoredPosition.x, -260.0f * 7);
    EXPECT_EQ(list->minButtonNum, 7);
}

TEST_F(CollectionsTest, CardLooksAndTiesFollowTheDistanceFromTheCentre) {
    ThemeList* list = Themes();
    list->SetSelectedItem(3, false);
    list->panel->anchoredPosition.x = -260.0f * 3 - 130;  // exactly between cards 3 and 4
    list->allowScroll = true;
    list->dragging = true;  // hold it there
    Engine::RunFrames(1);
    EXPECT_EQ(list->minButtonNum, 4);
    const Vector2 s = list->bttn[4]->gameObject()->GetComponent<RectTransform>()->localScale();
    EXPECT_NEAR(s.x, 1 - 0.5f / 3, 1e-4);
    EXPECT_NEAR(list->bttn[4]->graphics[0]->rendererAlpha(), 0.5f, 1e-4);
}

TEST_F(CollectionsTest, ThemesUnlockByDiamondsAndSelectionGivesEverySongThatTheme) {
    core->SetDiamonds(25);
    ThemeList* list = Themes();
    // Theme 0 and the default one are open; the rest locked.
    for (ThemeItem* card : list->bttn)
        EXPECT_EQ(card->status == THEME_STATUS::LOCKED, card->id != 0 && card->id != 4) << card->id;
    const int songTheme = core->GetSelectedTheme("a.mp3");
    list->SetSelectedItem(3, false);  // some locked card at the centre
    Engine::RunFrames(2);
    ThemeItem* card = list->CenterCard();
    ASSERT_EQ(card->status, THEME_STATUS::LOCKED);
    EXPECT_TRUE(Shown(list->buyDiamondsBtn));
    EXPECT_TRUE(Shown(list->buyVideoBtn));
    card->Active();  // a locked card does nothing
    EXPECT_NE(core->GetSelectedTheme(""), card->id);

    card->PayDiamonds();
    EXPECT_EQ(core->GetDiamonds(), 5);
    EXPECT_TRUE(core->IsOpenTheme(card->id));
    EXPECT_EQ(core->GetSelectedTheme(""), card->id);
    EXPECT_TRUE(Shown(card->selectedIcons[0]));
    EXPECT_FALSE(Shown(card->lockedIcons[0]));
    EXPECT_EQ(core->GetSelectedTheme("a.mp3"), card->id) << "was " << songTheme;
    EXPECT_EQ(core->GetSelectedTheme("b.mp3"), card->id);

    // Too few diamonds for the next: the shop asks for the rest.
    list->SetSelectedItem(4, false);
    Engine::RunFrames(2);
    list->CenterCard()->PayDiamonds();
    Settle();
    EXPECT_EQ(core->GetDiamonds(), 5);
    ASSERT_NE(Shop::instance, nullptr);
    EXPECT_EQ(Shop::instance->title->text, "You need 15 more diamonds");
}

TEST_F(CollectionsTest, ClickingTheOpenCentreCardFreezesTheCarousel) {
    ThemeList* list = Themes();
    list->CardClicked(2);  // a side card comes to the centre
    Settle();
    EXPECT_EQ(list->minButtonNum, 2);
    EXPECT_TRUE(list->allowScroll);
    list->CardClicked(0);
    Settle();
    list->CardClicked(0);  // the open default theme at the centre
    EXPECT_FALSE(list->allowScroll);
    ThemeItem* shown = list->CenterCard();
    list->NextBtn();
    list->NextBtn();
    list->PrevBtn();
    list->SetSelectedItem(2, true);
    Settle();
    EXPECT_FLOAT_EQ(list->panel->anchoredPosition.x, 0);
    // The buttons under the strip act on the card the player sees: nothing to buy there.
    EXPECT_EQ(list->CenterCard(), shown);
    EXPECT_FALSE(Shown(list->buyDiamondsBtn));
    EXPECT_FALSE(Shown(list->buyVideoBtn));
}

// Before any choice the carousel starts at the default card but marks no card as the player's
// (each song opens in its own theme); once chosen, the tab marks that card and every song
// opens in it.
TEST_F(CollectionsTest, FreshInstallMarksNoThemeUntilThePlayerChooses) {
    EXPECT_EQ(core->GetSelectedTheme(""), 4);
    EXPECT_FALSE(SettingsStore::HasKey(CONFIG_STRING::SelectedTheme));  // no draw stored
    SettingsStore::SetInt(std::string("a.mp3") + CONFIG_STRING::SelectedTheme, 0);  // the song's own theme
    ThemeList* list = Themes();
    EXPECT_EQ(list->CenterCard()->id, 4);
    for (ThemeItem* card : list->bttn) {
        EXPECT_FALSE(card->IsSelected()) << card->id;
        for (SceneObject* icon : card->selectedIcons) EXPECT_FALSE(Shown(icon)) << card->id;
    }
    EXPECT_TRUE(Shown(list->selectBtn)) << "the open centre card offers to choose it";
    EXPECT_FALSE(SettingsStore::HasKey(CONFIG_STRING::ThemeChosen));  // showing the tab is no choice
    EXPECT_EQ(core->GetSelectedTheme("a.mp3"), 0) << "the song keeps its own theme";

    list->CenterCard()->Active();  // choosing the default card
    EXPECT_TRUE(list->CenterCard()->IsSelected());
    EXPECT_TRUE(Shown(list->CenterCard()->selectedIcons[0]));
    EXPECT_EQ(core->GetSelectedTheme("a.mp3"), 4) << "play agrees with the tab";
    Engine::RunFrames(2);
    EXPECT_FALSE(Shown(list->selectBtn));
}

}  // namespace
