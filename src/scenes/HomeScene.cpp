/*
 * Builds the home screen as one tree of UI objects under a canvas and fills the component fields
 * that later drive it. BuildHomeScene adds the HomeManager first, then the backdrops, the tab
 * areas and the two bars; the builders store the objects they make in HomeManager, TopBar or
 * SettingList, and taps come back through onClick handlers that capture those component pointers.
 * Creation order matters, since later siblings are drawn over earlier ones and some steps read
 * fields that earlier ones filled. The home tab alone starts visible, in step with the first
 * backdrop and the lit first button. PrepareHomeArt paints the screen's pictures ahead of the
 * build, one step a call, with the position kept by the caller.
 */
#include "scenes/HomeScene.h"

#include "platform/ads/BannerRoom.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/GroundMusic.h"
#include "gameplay/ItweenShakeEffect.h"
#include "content/LocalizedText.h"
#include "menus/HomeManager.h"
#include "menus/SettingList.h"
#include "menus/TopBar.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "progress/BallSkins.h"
#include "progress/CoreData.h"
#include "scenes/CollectionArt.h"
#include "scenes/ThemeLook.h"
#include "scenes/CloudScreens.h"
#include "scenes/CollectionTabs.h"
#include "scenes/SelectedBallIcon.h"
#include "scenes/ShellStyle.h"
#include "scenes/SongListScene.h"
#include "menus/SongList.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

// The tabs' backgrounds: top and bottom colours.
constexpr std::array<std::pair<Color, Color>, 5> kBackdrops = {{
    {Color::FromRGBA8(0x6A, 0x3F, 0xE0), Color::FromRGBA8(0x2D, 0x9C, 0xFF)},
    {Color::FromRGBA8(0xFF, 0x4F, 0x8B), Color::FromRGBA8(0xFF, 0x9F, 0x1C)},
    {Color::FromRGBA8(0x13, 0xB5, 0xA6), Color::FromRGBA8(0x2D, 0x6C, 0xFF)},
    {Color::FromRGBA8(0xFF, 0x8A, 0x3D), Color::FromRGBA8(0xD9, 0x3F, 0x9B)},
    {Color::FromRGBA8(0x3A, 0x2F, 0x8F), Color::FromRGBA8(0x8B, 0x5C, 0xF6)},
}};
// i must be below 5, as the array index is unchecked. The last argument is i + 1, so tab 0 asks
// for the same colours and number 1 as the loading screen does in LoadingScene.cpp; change both
// together, or the backdrop will jump when the home screen replaces the loading screen.
UiSpritePtr Backdrop(unsigned i) { return S::Backdrop(kBackdrops[i].first, kBackdrops[i].second, i + 1); }

// Both heights are used twice, for the bar itself and for the inset in TabArea, so changing one
// here moves the tabs' content along with the bar.
constexpr float kTopBar = 130;     // height of the top strip
constexpr float kBottomBar = 150;  // height of the bottom buttons

// A tab's area between the two bars.
SceneObject* TabArea(SceneObject* parent, const std::string& name) {
    RectTransform* r = F::Element(parent, name);
    // The insets run left, bottom, right, top, so the area gives up 150 units below and 130 above
    // and follows the parent's size in between.
    r->Stretch(0, kBottomBar, 0, kTopBar);
    return r->gameObject();
}

// The handlers capture the TopBar component, which lives on the bar itself, so it has to be added
// before the buttons that call it. The fields set on it are the counter, its texts and the two
// score labels.
void BuildTopBar(SceneObject* root, HomeManager* home) {
    RectTransform* bar = F::Element(root, "TopBar");
    // With x anchors at 0 and 1, a sizeDelta x of 0 means the full width of the parent; with both
    // y anchors and the pivot at 1, the strip hangs from the top edge and is kTopBar high.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {0, kTopBar};
    bar->anchoredPosition = {0, 0};
    auto* top = bar->gameObject()->AddComponent<TopBar>();

    // The diamond counter with the shop's plus.
    RectTransform* box = F::Element(bar->gameObject(), "DiamondContainer");
    box->SetPoint({0, 0.5f}, {160, -6}, {260, 76});
    top->diamondContainer = box->gameObject();
    // The pill is made before the gem, the number and the plus button, so it lies behind them.
    UiImage* pill = F::Image(box->gameObject(), "Pill", {0.06f, 0.04f, 0.2f, 0.45f}, UiArt::Pill());
    F::Rt(pill)->Stretch();
    UiImage* gem =
        F::Image(box->gameObject(), "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
    F::Rt(gem)->SetPoint({0, 0.5f}, {30, 2}, {70, 70});
    top->diamiondText = S::Label(box->gameObject(), "DiamondText", "", "0", 40, {1, 1, 1, 1}, true,
                                 {0.5f, 0.5f}, {-2, 0}, {130, 64});
    top->diamiondText->bestFit = true;  // a long balance shrinks instead of breaking in two
    UiButton* plus =
        F::Button(box->gameObject(), "Shop", UiArt::Button(UiArt::kGreen), "+", {1, 1, 1, 1}, 50);
    F::Rt(plus)->SetPoint({1, 0.5f}, {-30, 2}, {64, 64});
    if (SceneObject* t = plus->gameObject()->Find("Text")) {
        F::Rt(t)->Stretch(4, 2, 4, 2);  // the glyph's line is taller than the default inset left
        t->GetComponent<UiText>()->fontSize = 46;
    }
    plus->onClick.Connect([top] { top->ShowShop(); });
    // Starts empty and hangs 30 units below the counter's lower edge, outside the pill.
    top->diamondPlusText = S::Label(box->gameObject(), "DiamondPlus", "", "", 40, UiArt::kYellow, true,
                                    {0.5f, 0}, {0, -30}, {200, 56});

    // The two round buttons are 92 wide and centred 170 and 62 from the right edge, so they cover
    // 216 to 124 and 108 to 16, with 16 units between them.
    UiButton* gift = S::IconButton(bar->gameObject(), "FreeGift", UiArt::kOrange,
                                   UiArt::IconSprite(UiArt::Icon::Gift), {1, 0.5f}, {-170, -6}, 92);
    gift->onClick.Connect([top] { top->ShowFreeVideo(); });
    // The hourly gift's badge; the button shakes while the gift is due.
    UiImage* giftBadge = F::Image(bar->gameObject(), "Badge", UiArt::kRed, UiArt::Circle());
    // The badge sits on the gift button's upper right corner but is a child of the bar, not of the
    // button, so its position must be changed by hand when the button moves.
    F::Rt(giftBadge)->SetPoint({1, 0.5f}, {-134, 30}, {30, 30});
    // It overlaps the button, so it must let touches through or that corner would stop responding.
    giftBadge->raycastTarget = false;
    giftBadge->gameObject()->SetActive(false);
    gift->gameObject()->AddComponent<ItweenShakeEffect>();
    UiButton* board = S::IconButton(bar->gameObject(), "LeaderBoard", UiArt::kPurple,
                                    UiArt::IconSprite(UiArt::Icon::Trophy), {1, 0.5f}, {-62, -6}, 92);
    board->onClick.Connect([top] { top->ShowLeaderBoard(); });

    // The black label is the white one's shadow: 3 units to the right, 6 lower, and made first so
    // that it lies underneath. They are separate texts, so whoever changes the score has to set
    // both, and show or hide both.
    top->scoreTextBlack = S::Label(bar->gameObject(), "ScoreBlack", "", "0", 96, {0, 0, 0, 0.3f}, true,
                                   {0.5f, 0}, {3, -64}, {400, 120});
    top->scoreTextWhite = S::Label(bar->gameObject(), "ScoreWhite", "", "0", 96, {1, 1, 1, 1}, true,
                                   {0.5f, 0}, {0, -58}, {400, 120});
    top->scoreTextBlack->gameObject()->SetActive(false);
    top->scoreTextWhite->gameObject()->SetActive(false);
    (void)home;
}

// The visible content goes into HomeContainer, one level below the tab, so that the song list can
// be a sibling of it inside the same tab. Unlike the other tabs this one is left active, because
// it is the first to be shown.
void BuildHomeTab(SceneObject* tabs, HomeManager* home) {
    SceneObject* tab = TabArea(tabs, "HomeTab");
    home->contentTabs[HomeManager::HOME] = tab;
    RectTransform* c = F::Element(tab, "HomeContainer");
    c->Stretch();
    SceneObject* box = c->gameObject();
    home->homeContainer = box;

    S::Title(box, "GameTitle", "", "BEAT BOUNCE", 86, {0.5f, 1}, {0, -70}, {660, 110});
    UiText* sub = S::Label(box, "Tagline", "TAP_TO_PLAY", "", 30, {1, 1, 1, 0.75f}, false, {0.5f, 1},
                           {0, -140}, {600, 44});
    sub->gameObject()->SetActive(false);  // the Play button says it

    UiImage* glow = F::Image(box, "DiskGlow", {1, 1, 1, 0.16f}, UiArt::Circle());
    F::Rt(glow)->SetPoint({0.5f, 0.5f}, {0, 150}, {520, 520});
    // The disk has no picture yet; it is set later through home->diskMain, and preserveAspect
    // keeps it undistorted in the square. The glow behind has the same centre and is 520 against
    // 440 wide, so a ring of 40 shows around it.
    UiImage* disk = F::Image(box, "DiskMain", {1, 1, 1, 1});
    disk->preserveAspect = true;
    F::Rt(disk)->SetPoint({0.5f, 0.5f}, {0, 150}, {440, 440});
    home->diskMain = disk;

    // Round buttons at the disk's sides.
    UiButton* tips = S::IconButton(box, "Tips", UiArt::kCyan, UiArt::IconSprite(UiArt::Icon::Play), {0, 0.5f},
                                   {70, 330}, 96);
    tips->onClick.Connect([home] { home->ShowTips(1); });
    UiButton* daily = S::IconButton(box, "DailyGift", UiArt::kPink, UiArt::IconSprite(UiArt::Icon::Gift),
                                    {0, 0.5f}, {70, 200}, 96);
    daily->onClick.Connect([home] { home->ShowDailyGift(); });
    UiButton* board = S::IconButton(box, "LeaderBoard", UiArt::kYellow,
                                    UiArt::IconSprite(UiArt::Icon::Trophy), {1, 0.5f}, {-70, 330}, 96);
    board->onClick.Connect([home] { home->ShowLeaderBoard(); });
    UiButton* event = S::IconButton(box, "Event", UiArt::kGreen, UiArt::IconSprite(UiArt::Icon::Star),
                                    {1, 0.5f}, {-70, 200}, 96);
    event->onClick.Connect([home] { home->Event_Click(); });

    UiText* name = S::Title(box, "SongName", "", "", 54, {0.5f, 0.5f}, {0, -122}, {620, 80});
    home->songName = name;
    home->bestScore =
        S::Label(box, "BestScore", "", "", 32, {1, 1, 1, 0.8f}, false, {0.5f, 0.5f}, {0, -172}, {500, 44});

    // Play, with the song list's button beside it: the row below is the player's card, which
    // needs the whole width for its texts in every language.
    UiButton* play = S::Button(box, "Play", UiArt::kGreen, "PLAY", {0.5f, 0.5f}, {-62, -300}, {366, 150}, 66);
    // The left inset of 118 keeps the word clear of the triangle, which is 72 wide, centred at 66,
    // and so ends at 102.
    if (SceneObject* t = play->gameObject()->Find("Text")) F::Rt(t)->Stretch(118, 18, 22, 4);
    UiImage* tri = F::Image(play->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Play));
    tri->raycastTarget = false;
    F::Rt(tri)->SetPoint({0, 0.5f}, {66, 6}, {72, 72});
    play->onClick.Connect([home] { home->Play(); });
    BuildLeaderBoardPanel(box);

    // The song list opens over the home tab.
    SongList* list = BuildSongList(tab, box);
    // The handler needs the list, so the list is built first. Play is centred at -62 and 366 wide,
    // ending at 121; this button starts at 238 - 108 = 130, which leaves 9 units between them.
    // Widening either one means moving the other.
    UiButton* songs = S::Button(box, "SongList", UiArt::kBlue, "SONGS", {0.5f, 0.5f}, {238, -300}, {216, 130}, 40);
    songs->onClick.Connect([list] { list->Show(); });
}

// Themes, balls and achievements: a titled list area; their lists fill it.
void BuildListTab(SceneObject* tabs, HomeManager* home, int index, const std::string& name, const char* key) {
    SceneObject* tab = TabArea(tabs, name);
    home->contentTabs[index] = tab;
    S::Title(tab, "Title", key, "", 64, {0.5f, 1}, {0, -60}, {600, 90});
    UiScrollView* list = F::ScrollView(tab, "ScrollView");
    // The title is 90 high and centred 60 below the top, so it ends at 105; the top inset of 130
    // leaves 25 units before the list.
    F::Rt(list)->Stretch(30, 20, 30, 130);
    // The tab is hidden before its rows exist: BuildHomeScene calls BuildAchievementsList on it
    // afterwards, so whatever that adds joins an inactive object.
    tab->SetActive(false);
}

// A green button with a grey plate of the same size over it: hiding "Off" reveals the green one.
// The text is made last so that it stays above both. The saved setting isn't read here, so the
// look has to be set once the switch is stored in its SettingList field.
SceneObject* Switch(SceneObject* parent, const std::string& name) {
    UiButton* b = F::Button(parent, name, UiArt::Button(UiArt::kGreen));
    F::Rt(b)->SetPoint({1, 0.5f}, {-110, 0}, {170, 80});
    UiImage* off =
        F::Image(b->gameObject(), "Off", Color::FromRGBA8(0xB8, 0xBC, 0xD6), UiArt::Button(UiArt::kWhite));
    F::Rt(off)->Stretch();
    UiText* t = F::Text(b->gameObject(), "Text", "ON", 36, {1, 1, 1, 1}, true);
    F::Rt(t)->Stretch(8, 12, 8, 4);
    t->bestFit = true;
    return b->gameObject();
}

// The rows come from one table, and the index i decides what stands at the right of each.
// SettingList is added before them because the row handlers capture it; its text and switch fields
// are filled as the pieces are made.
void BuildSettingsTab(SceneObject* tabs, HomeManager* home) {
    SceneObject* tab = TabArea(tabs, "SettingsTab");
    home->contentTabs[HomeManager::SETTINGS] = tab;
    auto* settings = tab->AddComponent<SettingList>();
    S::Title(tab, "Title", "SETTINGS", "", 64, {0.5f, 1}, {0, -60}, {600, 90});

    UiScrollView* list = F::ScrollView(tab, "ScrollView");
    F::Rt(list)->Stretch(40, 80, 40, 130);
    SceneObject* content = list->content->gameObject();
    // A row takes 124 + 20 = 144 units, so the scrolled content is 8 * 144 + 70 = 1222 high. kRows
    // must equal the number of entries in rows: a larger value reads past the table, a smaller one
    // drops the last rows.
    const float rowH = 124, gap = 20, versionH = 70;
    constexpr int kRows = 8;
    list->content->sizeDelta = {0, kRows * (rowH + gap) + versionH};

    struct Row {
        const char* name;
        const char* key;
        Color color;
        UiArt::Icon icon;
    };
    // Both the order and the names matter. The loop picks the right-hand part and the handler by
    // index, 2 for the language, 3 for credits, 4 for rating and 5 for calibration, while the
    // switches look up their rows by name after the loop.
    const Row rows[] = {{"Music", "MUSIC", UiArt::kPink, UiArt::Icon::Note},
                        {"Sound", "SOUND", UiArt::kOrange, UiArt::Icon::Speaker},
                        {"Language", "LANGUAGE", UiArt::kBlue, UiArt::Icon::Globe},
                        {"Credits", "CREDITS", UiArt::kPurple, UiArt::Icon::Info},
                        {"RateUs", "RATE_US", UiArt::kGreen, UiArt::Icon::Star},
                        {"Calibrate", "CALIBRATE", UiArt::kCyan, UiArt::Icon::Play},
                        {"BeatDetection", "FIND_THE_BEAT", UiArt::kYellow, UiArt::Icon::Play},
                        {"MusicSpeed", "MUSIC_FOLLOWS_SPEED", UiArt::kPink, UiArt::Icon::Note}};
    for (int i = 0; i < kRows; ++i) {
        UiImage* row = F::Image(content, rows[i].name, {1, 1, 1, 1}, UiArt::Card());
        // Positions are row centres measured down from the content's top: row 0 is at -62, row 1
        // at -206 and row 7 at -1070, whose lower edge is at -1132.
        F::Rt(row)->SetPoint({0.5f, 1}, {0, -rowH / 2 - i * (rowH + gap)}, {640, rowH});
        SceneObject* r = row->gameObject();
        UiImage* dot = F::Image(r, "Dot", rows[i].color, UiArt::Circle());
        F::Rt(dot)->SetPoint({0, 0.5f}, {62, 0}, {76, 76});
        UiImage* icon = F::Image(dot->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(rows[i].icon));
        F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {44, 44});
        UiText* label =
            S::Label(r, "Label", rows[i].key, "", 40, S::kInk, true, {0, 0.5f}, {250, 0}, {260, 80});
        label->alignment = TextAnchor::MiddleLeft;
        label->bestFit = true;
        // Rows 0, 1, 6 and 7 are done here; they are not buttons themselves, and their switches
        // are added below the loop.
        if (i < 2 || i >= 6) continue;
        // Rows 2 to 5 are whole-row buttons with a value or an arrow at the right; the others
        // have a switch.
        auto* b = r->AddComponent<UiButton>();
        b->targetGraphic = row;
        if (i == 2) {
            UiImage* pill = F::Image(r, "LanguagePill", Color::FromRGBA8(0xEE, 0xF0, 0xFA), UiArt::Pill());
            F::Rt(pill)->SetPoint({1, 0.5f}, {-130, 0}, {220, 70});
            settings->languageText = S::Label(pill->gameObject(), "LanguageText", "", "", 32, UiArt::kBlue,
                                              true, {0.5f, 0.5f}, {0, 0}, {200, 60});
            settings->languageText->bestFit = true;
            b->onClick.Connect([settings] { settings->ShowLanguageSelection(); });
        } else {
            UiImage* arrow = F::Image(r, "Arrow", S::kMuted, UiArt::IconSprite(UiArt::Icon::Chevron));
            // The arrow is only a sign, so touches on it must reach the row's button.
            arrow->raycastTarget = false;
            F::Rt(arrow)->SetPoint({1, 0.5f}, {-50, 0}, {40, 40});
            if (i == 3)
                b->onClick.Connect([settings] { settings->ShowCredit(); });
            else if (i == 4)
                b->onClick.Connect([settings] { settings->RateUs(); });
            else
                b->onClick.Connect([settings] { settings->ShowCalibration(); });
        }
    }
    // Find looks the row up by the name given in rows, so renaming an entry there means changing
    // it here too. Switch returns the object, and the handler is attached to the button component
    // on it.
    settings->musicButton = Switch(content->Find("Music"), "MusicSwitch");
    settings->musicButton->GetComponent<UiButton>()->onClick.Connect([settings] { settings->MusicToggle(); });
    settings->soundButton = Switch(content->Find("Sound"), "SoundSwitch");
    settings->soundButton->GetComponent<UiButton>()->onClick.Connect([settings] { settings->SoundToggle(); });
    // The names differ on purpose of lookup: the BeatDetection row carries the tempo switch, and
    // the MusicSpeed row below carries the speed switch.
    settings->tempoButton = Switch(content->Find("BeatDetection"), "TempoSwitch");
    settings->tempoButton->GetComponent<UiButton>()->onClick.Connect([settings] { settings->TempoToggle(); });
    settings->speedButton = Switch(content->Find("MusicSpeed"), "SpeedSwitch");
    settings->speedButton->GetComponent<UiButton>()->onClick.Connect([settings] { settings->SpeedToggle(); });

    // At the end of the list, under the last row: the list reaches the bottom bar, so a label
    // at the tab's foot was drawn over the rows.
    settings->versionText = S::Label(content, "Version", "", "", 28, {1, 1, 1, 0.8f}, false, {0.5f, 1},
                                     {0, -kRows * (rowH + gap) - versionH / 2 + gap / 2}, {400, 44});
    tab->SetActive(false);
}

// Each tab button is an invisible touch area holding a highlight, an icon and a label, and is
// stored in home->bottomButtons under its tab's index. The handlers and the badge come after the
// loop because they need those entries.
void BuildBottomBar(SceneObject* root, HomeManager* home) {
    RectTransform* bar = F::Element(root, "BottomBar");
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->sizeDelta = {0, kBottomBar};
    bar->anchoredPosition = {0, 0};
    // The bar is a sibling of the Tabs element, not a child, so the BannerRoom there does not act
    // on it and it needs its own.
    bar->gameObject()->AddComponent<BannerRoom>()->mode = BannerRoom::Mode::Lift;
    UiImage* panel = F::Image(bar->gameObject(), "Panel", {0.07f, 0.06f, 0.2f, 0.88f});
    F::Rt(panel)->Stretch();
    UiImage* edge = F::Image(bar->gameObject(), "Edge", {1, 1, 1, 0.12f});
    RectTransform* edgeRt = F::Rt(edge);
    edgeRt->anchorMin = {0, 1};
    edgeRt->anchorMax = {1, 1};
    edgeRt->pivot = {0.5f, 1};
    edgeRt->sizeDelta = {0, 2};
    edgeRt->anchoredPosition = {0, 0};

    struct Tab {
        const char* name;
        const char* key;
        UiSpritePtr icon;
        Color color;
    };
    // The order must follow HomeManager's tab indices: the loop compares i with
    // HomeManager::BALLS, and the handlers and the badge below use the literal numbers 0 to 4. The
    // ball's picture is the one chosen at build time.
    const Tab tabs[] = {
        {"Home", "HOME", UiArt::IconSprite(UiArt::Icon::Play), UiArt::kGreen},
        {"Themes", "THEMES", UiArt::IconSprite(UiArt::Icon::Star), UiArt::kPink},
        {"Balls", "BALLS", SelectedBallIcon::Sprite(SelectedBallIcon::Chosen()), UiArt::kOrange},
        {"Achievements", "ACHIEVEMENTS", UiArt::IconSprite(UiArt::Icon::Trophy), UiArt::kYellow},
        {"Settings", "SETTINGS", UiArt::IconSprite(UiArt::Icon::Settings), UiArt::kCyan}};
    for (int i = 0; i < HomeManager::kTabs; ++i) {
        // Fully transparent but still a touch target, so the whole fifth of the bar responds and
        // not just the icon.
        UiImage* hit = F::Image(bar->gameObject(), tabs[i].name, {1, 1, 1, 0});
        // Spread over the bar's width, whatever the window's shape.
        RectTransform* hitRt = F::Rt(hit);
        // The cast is needed because i / kTabs in whole numbers would be 0 for every tab. With
        // five tabs, tab 2 runs from 0.4 to 0.6 of the width, which is 288 to 432 on a bar 720
        // wide.
        hitRt->anchorMin = {static_cast<float>(i) / HomeManager::kTabs, 0};
        hitRt->anchorMax = {static_cast<float>(i + 1) / HomeManager::kTabs, 1};
        hitRt->sizeDelta = {0, 0};
        hitRt->anchoredPosition = {0, 0};
        SceneObject* b = hit->gameObject();
        // First child: the highlight of the visible tab.
        UiImage* hl = F::Image(b, "Highlight", tabs[i].color, UiArt::Pill());
        F::Rt(hl)->SetPoint({0.5f, 0.5f}, {0, 4}, {136, 124});
        hl->raycastTarget = false;
        hl->gameObject()->SetActive(false);
        UiImage* icon = F::Image(b, "Icon", {1, 1, 1, 1}, tabs[i].icon);
        icon->raycastTarget = false;
        F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 20}, {60, 60});
        if (i == HomeManager::BALLS) {
            // The chosen ball, a little larger: its picture carries the trail's room.
            F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 20}, {76, 76});
            icon->gameObject()->AddComponent<SelectedBallIcon>();
        }
        UiText* label = S::Label(b, "Label", tabs[i].key, "", 22, {1, 1, 1, 0.9f}, true, {0.5f, 0.5f},
                                 {0, -34}, {136, 36});
        label->bestFit = true;
        label->minSize = 16;  // 12 px on a 540-wide window
        // Within the highlight, whose pill the visible tab's label is drawn on ("Einstellungen").
        RectTransform* labelRt = F::Rt(label);
        // This replaces the fixed 136 width with the tab's own width less 20; the height of 36 and
        // the offset of -34 stay. On a bar 720 wide a tab is 144, so the label gets 124 and fits
        // inside the 136 of the highlight.
        labelRt->anchorMin = {0, 0.5f};
        labelRt->anchorMax = {1, 0.5f};
        labelRt->sizeDelta = {-20, 36};
        auto* button = b->AddComponent<UiButton>();
        // The touch image is transparent, so the icon is the graphic the button works on.
        button->targetGraphic = icon;
        home->bottomButtons[i] = b;
    }
    // Wired one by one because each tab calls a different method of HomeManager.
    home->bottomButtons[0]->GetComponent<UiButton>()->onClick.Connect([home] { home->ShowHome_Click(); });
    home->bottomButtons[1]->GetComponent<UiButton>()->onClick.Connect([home] { home->ShowThemeList(); });
    home->bottomButtons[2]->GetComponent<UiButton>()->onClick.Connect([home] { home->ShowBallList(); });
    home->bottomButtons[3]->GetComponent<UiButton>()->onClick.Connect([home] { home->ShowAchievement(); });
    home->bottomButtons[4]->GetComponent<UiButton>()->onClick.Connect([home] { home->ShowSettings(); });
    // The achievements badge.
    UiImage* badge = F::Image(home->bottomButtons[3], "Badge", UiArt::kRed, UiArt::Circle());
    // The icon is 60 wide and centred at 20, so its upper right corner is at (30, 50) and the
    // badge sits on it. Being added last, it leaves the highlight as the first child.
    F::Rt(badge)->SetPoint({0.5f, 0.5f}, {30, 48}, {26, 26});
    badge->raycastTarget = false;
    badge->gameObject()->SetActive(false);
    home->achievementBadge = badge->gameObject();
}
}  // namespace

// HomeManager must exist before the builders run, since they write into it. The backdrops are made
// first to lie behind everything, and the bars after the tabs to lie in front of them.
void BuildHomeScene(const Services& services) {
    UiCanvas* canvas = F::Canvas("Canvas");
    SceneObject* root = canvas->gameObject();
    auto* home = root->AddComponent<HomeManager>();

    // Adding a tab without a colour pair stops the build here, before the loop could leave a tab
    // with no backdrop.
    static_assert(kBackdrops.size() == HomeManager::kTabs);
    for (unsigned i = 0; i < kBackdrops.size(); ++i) home->bgs[i] = Backdrop(i);
    home->bg1 = F::Image(root, "bg1", {1, 1, 1, 1}, home->bgs[0]);
    F::Rt(home->bg1)->Stretch();
    // Two full-screen layers, both starting with the first backdrop; the second lies above the
    // first and stays hidden until it is switched on.
    home->bg2 = F::Image(root, "bg2", {1, 1, 1, 1}, home->bgs[0]);
    F::Rt(home->bg2)->Stretch();
    home->bg2->gameObject()->SetActive(false);
    // They cover the whole screen and would otherwise count as touch targets.
    home->bg1->raycastTarget = home->bg2->raycastTarget = false;

    RectTransform* tabs = F::Element(root, "Tabs");
    tabs->Stretch();
    // A banner at the bottom never covers the tabs' content or their buttons.
    tabs->gameObject()->AddComponent<BannerRoom>()->mode = BannerRoom::Mode::Fit;
    BuildHomeTab(tabs->gameObject(), home);
    for (auto [index, name] : {std::pair{HomeManager::THEMES, "ThemesTab"}, std::pair{HomeManager::BALLS, "BallsTab"}}) {
        SceneObject* tab = TabArea(tabs->gameObject(), name);
        home->contentTabs[index] = tab;
        // The else takes any index other than THEMES, so a further entry in the loop's list would
        // be built as the balls tab unless it gets its own branch.
        if (index == HomeManager::THEMES) BuildThemesTab(tab); else BuildBallsTab(tab);
        tab->SetActive(false);
    }
    BuildListTab(tabs->gameObject(), home, HomeManager::ACHIEVEMENTS, "AchievementsTab", "ACHIEVEMENTS");
    // Reads the entry that BuildListTab has just stored, so the two calls cannot be swapped.
    BuildAchievementsList(home->contentTabs[HomeManager::ACHIEVEMENTS]);
    BuildSettingsTab(tabs->gameObject(), home);
    BuildTopBar(root, home);
    BuildBottomBar(root, home);
    // The starting tab is expressed in several places that must agree: this index, the highlight
    // below, the backdrop in bg1 and the one content tab left active.
    home->activeId = HomeManager::HOME;
    // Relies on the highlight being the first child made in BuildBottomBar; anything created
    // before it there would be shown instead.
    home->bottomButtons[0]->child(0)->SetActive(true);

    // The menu music, with the preview voice of the home scene.
    SceneObject* music = SceneObject::Create("GroundMusic");
    // The audio source goes on first, so it is already on the object when GroundMusic is added.
    music->AddComponent<AudioSource>(AudioOutput::Line::Preview);
    home->groundMusic = music->AddComponent<GroundMusic>();
    // Only the address is kept, so the caller's Services must outlive its use by the music. It is
    // set after AddComponent returns, so nothing that runs during that call can use it.
    home->groundMusic->services = &services;
}

// The step list is built once, on the first call, and shared by later calls; only next belongs to
// the caller, who starts it at 0 as the loading scene does. The pictures returned are dropped, so
// the gain comes from the art functions keeping what they painted.
bool PrepareHomeArt(std::size_t& next) {
    // One picture a call, the costly ones first: what the screen's tabs show.
    static const std::vector<std::function<void()>> steps = [] {
        std::vector<std::function<void()>> out;
        // The loop variable is captured by value because the steps run long after the loop has
        // ended. The same holds for the loops below.
        for (int t = 0; t < ThemeLook::kThemes; ++t) out.push_back([t] { CollectionArt::ThemeCard(t); });
        // The medallions of the home disk and the song rows.
        for (int t = 0; t < ThemeLook::kThemes; ++t) out.push_back([t] { CollectionArt::ThemeDisk(t); });
        // The number of balls is read when the list is built, on the first call, and stays fixed
        // afterwards.
        for (int b = 0; b < BallSkins::Count(); ++b) out.push_back([b] { CollectionArt::BallIcon(b); });
        for (unsigned i = 0; i < kBackdrops.size(); ++i) out.push_back([i] { Backdrop(i); });
        for (int i = 0; i < UiArt::kIcons; ++i)
            out.push_back([i] { UiArt::IconSprite(static_cast<UiArt::Icon>(i)); });
        for (Color c : {UiArt::kGreen, UiArt::kBlue, UiArt::kPink, UiArt::kOrange, UiArt::kPurple, UiArt::kYellow,
                        UiArt::kCyan, UiArt::kWhite})
            out.push_back([c] { UiArt::Button(c); });
        // These shapes share a single step, so this one call paints six pictures.
        out.push_back([] {
            UiArt::Panel();
            UiArt::Card();
            UiArt::Pill();
            UiArt::Circle();
            UiArt::Disc();
            UiArt::Ring();
        });
        return out;
    }();
    // Calling again after the end is harmless: nothing is painted and the answer stays false.
    if (next >= steps.size()) return false;
    // next moves on before the step runs. With n steps, the call that finds next at n - 1 paints
    // the last picture, leaves next at n and already returns false, so the caller needs no extra
    // empty call to learn that it is done.
    steps[next++]();
    return next < steps.size();
}
