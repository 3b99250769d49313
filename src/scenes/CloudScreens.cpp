/*
 * Builds the widgets of the account, leaderboard and achievement screens and ties them to the
 * components that run them. A builder makes the object tree, stores the parts that change later in
 * the component's fields and connects the clicks to its methods; from then on the component fills
 * in texts and switches parts on and off. RegisterCloudPopups must run before one of its popups is
 * asked for by name. BuildAchievementsList and BuildLeaderBoardPanel instead add to scene objects
 * that already exist.
 */
#include "scenes/CloudScreens.h"

#include "content/LocalizedText.h"
#include "menus/AchievementItem.h"
#include "menus/AchievementPopUp.h"
#include "menus/Achievements.h"
#include "menus/BoardItem.h"
#include "menus/BoardManager.h"
#include "menus/FriendCodeDialog.h"
#include "menus/HomeManager.h"
#include "menus/PopupTemplates.h"
#include "menus/SignInDialog.h"
#include "menus/Util.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextField.h"
#include "progress/AchievementObj.h"
#include "progress/CoreUser.h"
#include "scenes/SelectedBallIcon.h"
#include "scenes/ShellStyle.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;
constexpr int kSlide = static_cast<int>(PopUpAnimate::SLIDEDOWN);
constexpr int kFade = static_cast<int>(PopUpAnimate::FADEIN);

// Finds the card by its name, so the popup builders here rely on S::Popup calling it "Window".
SceneObject* Win(PopupUI* p) { return p->gameObject()->Find("Window"); }

// Multiplies every pixel by the tint into a new picture, so the base sprite keeps its colours for
// its other users. White takes on the tint itself and black stays black; a channel of 0.5 under a
// tint of 0.8 becomes 0.4. The border and scale are carried over so that the copy stretches like
// the original. The base and its picture must not be null, and each call walks the whole picture.
UiSpritePtr Tinted(UiSpritePtr base, Color c) {
    const Picture& src = *base->picture();
    auto pic = std::make_shared<Picture>(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Color p = src.Get(x, y);
            pic->Set(x, y, {p.r * c.r, p.g * c.g, p.b * c.b, p.a * c.a});
        }
    return UiSprite::Make(pic, base->border, base->pixelsPerUnit);
}

// A one-line text field on a light pill.
UiTextField* Field(SceneObject* parent, const std::string& name, Vector2 pos, bool upper, std::size_t maxChars) {
    UiImage* pill = F::Image(parent, name, Color::FromRGBA8(0xEE, 0xF0, 0xFA), UiArt::Pill());
    F::Rt(pill)->SetPoint({0.5f, 0.5f}, pos, {480, 92});
    UiText* t = F::Text(pill->gameObject(), "Text", "", 42, S::kInk, true);
    t->richText = false;  // a typed name is shown as it is
    t->bestFit = true;
    // The insets leave a box of 480 - 48 = 432 by 92 - 16 = 76, and bestFit shrinks a long entry
    // to stay inside it.
    F::Rt(t)->Stretch(24, 8, 24, 8);
    auto* f = pill->gameObject()->AddComponent<UiTextField>();
    f->label = t;
    f->upperCase = upper;
    f->maxChars = maxChars;
    return f;
}

SceneObject* BuildSignIn(SceneObject* parent) {
    auto* p = S::Popup<SignInDialog>(parent, "SignInDialog", kSlide, {620, 620});
    SceneObject* w = Win(p);
    S::Label(w, "Title", "LOGIN", "", 56, S::kInk, true, {0.5f, 1}, {0, -70}, {540, 80})->bestFit = true;
    UiText* hint = S::Label(w, "Hint", "YOUR_NAME", "", 32, S::kMuted, false, {0.5f, 1}, {0, -150}, {540, 60});
    hint->bestFit = true;
    // A name keeps the case it was typed in and is limited to 24 characters; the friend code field
    // further down turns upper case on and stops at 8.
    p->field = Field(w, "NameField", {0, 60}, false, 24);
    p->status = S::Label(w, "Status", "", "", 28, UiArt::kPink, false, {0.5f, 0.5f}, {0, -30}, {540, 60});
    p->status->bestFit = true;
    // The two buttons sit at -130 and 130 and are 230 wide, so their inner edges are at -15 and 15
    // with a gap of 30. A wider button needs its centre moved as well.
    p->ok = S::Button(w, "SignInOk", UiArt::kGreen, "OK", {0.5f, 0}, {-130, 90}, {230, 106});
    p->ok->onClick.Connect([p] { p->Ok(); });
    UiButton* close = S::Button(w, "Close", UiArt::kBlue, "CLOSE", {0.5f, 0}, {130, 90}, {230, 106}, 38);
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

SceneObject* BuildFriendCode(SceneObject* parent) {
    auto* p = S::Popup<FriendCodeDialog>(parent, "FriendCode", kSlide, {620, 660});
    SceneObject* w = Win(p);
    S::Label(w, "Title", "FRIENDS", "", 56, S::kInk, true, {0.5f, 1}, {0, -70}, {540, 80})->bestFit = true;
    p->myCode = S::Label(w, "MyCode", "", "", 40, UiArt::kPurple, true, {0.5f, 1}, {0, -150}, {540, 64});
    // The code is shown character by character, with no markup read out of it.
    p->myCode->richText = false;
    UiText* hint = S::Label(w, "Hint", "FRIEND_CODE_HINT", "", 30, S::kMuted, false, {0.5f, 1}, {0, -220}, {540, 60});
    hint->bestFit = true;
    p->field = Field(w, "CodeField", {0, 20}, true, 8);
    p->status = S::Label(w, "Status", "", "", 28, UiArt::kPink, false, {0.5f, 0.5f}, {0, -70}, {540, 60});
    p->status->bestFit = true;
    p->add = S::Button(w, "AddFriend", UiArt::kGreen, "ADD_FRIEND", {0.5f, 0}, {-130, 90}, {230, 106}, 34);
    p->add->onClick.Connect([p] { p->AddFriend(); });
    UiButton* close = S::Button(w, "Close", UiArt::kBlue, "CLOSE", {0.5f, 0}, {130, 90}, {230, 106}, 38);
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

// Serves both the scrolling list and the player's fixed row, which differ in anchor, position and
// pivot. The texts start empty and the pictures neutral; whoever asks for the row fills them
// through the BoardItem fields set here.
BoardItem* BuildRow(SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 pivot) {
    RectTransform* r = F::Element(parent, name);
    r->SetPoint(anchor, pos, {600, 96}, pivot);
    SceneObject* row = r->gameObject();
    auto* item = row->AddComponent<BoardItem>();
    item->bg = F::Image(row, "Bg", {1, 1, 1, 1}, UiArt::Card());
    F::Rt(item->bg)->Stretch();
    item->rankBg = F::Image(row, "RankBg", {1, 1, 1, 1}, UiArt::Circle());
    item->rankBg->preserveAspect = true;
    F::Rt(item->rankBg)->SetPoint({0, 0.5f}, {50, 0}, {74, 74});
    item->rankText = F::Text(item->rankBg->gameObject(), "RankText", "", 30, S::kInk, true);
    F::Rt(item->rankText)->Stretch();
    item->avatarImage = F::Image(row, "Avatar", {1, 1, 1, 1}, UiArt::Disc());
    F::Rt(item->avatarImage)->SetPoint({0, 0.5f}, {130, 0}, {72, 72});
    // The initials are a child of the avatar picture, so they move and hide with it. The white
    // letters get a thin dark outline to stand out from light avatar colours, and bestFit may not
    // shrink them below 20.
    item->initialsText = F::Text(item->avatarImage->gameObject(), "Initials", "", 30, {1, 1, 1, 1}, true);
    item->initialsText->richText = false;  // from a player's name
    item->initialsText->bestFit = true;
    item->initialsText->minSize = 20;
    item->initialsText->outlineWidth = 1.5f;
    item->initialsText->outlineColor = {0, 0, 0, 0.25f};
    F::Rt(item->initialsText)->Stretch(8, 10, 8, 10);
    item->nameText = F::Text(row, "Name", "", 34, S::kInk, true);
    item->nameText->richText = false;  // other players' names, shown as they are
    item->nameText->alignment = TextAnchor::MiddleLeft;
    item->nameText->bestFit = true;
    F::Rt(item->nameText)->SetPoint({0, 0.5f}, {320, 0}, {240, 70});
    item->scoreText = F::Text(row, "Score", "", 30, S::kInk, false);
    item->scoreText->alignment = TextAnchor::MiddleRight;
    item->scoreText->bestFit = true;
    F::Rt(item->scoreText)->SetPoint({1, 0.5f}, {-100, 0}, {170, 60});
    return item;
}

// Builds the parts for all states of the board at once: the tabs with the list, the loading text,
// the offline text and the sign-in offer. The last three start hidden and BoardManager holds a
// pointer to each, so changing state means switching objects on and off, not rebuilding them.
SceneObject* BuildLeaderBoard(SceneObject* parent) {
    auto* p = S::Popup<BoardManager>(parent, "LeaderBoard", kSlide, {660, 1060});
    SceneObject* w = Win(p);
    // The highlight is a sprite of its own, so the player's row is marked by swapping the sprite,
    // with no need to change the image's colour.
    p->bgMe = Tinted(UiArt::Card(), UiArt::kPurple);
    p->bgDefault = UiArt::Card();
    // Players without a picture: their initials on a disc of their colour.
    p->avatarDefault = UiArt::Disc();
    p->rankBgDefault = Tinted(UiArt::Circle(), Color::FromRGBA8(0xEE, 0xF0, 0xFA));
    p->song_rank1 = UiArt::Medal(1, false);
    p->song_rank2 = UiArt::Medal(2, false);
    p->song_rank3 = UiArt::Medal(3, false);
    p->total_rank1 = UiArt::Medal(1, true);
    p->total_rank2 = UiArt::Medal(2, true);
    p->total_rank3 = UiArt::Medal(3, true);

    p->titleText = S::Label(w, "Title", "", "", 50, S::kInk, true, {0.5f, 1}, {0, -60}, {520, 76});
    p->titleText->bestFit = true;
    UiButton* close = S::IconButton(w, "Close", UiArt::kPink, UiArt::IconSprite(UiArt::Icon::Back), {1, 1}, {-50, -50}, 76);
    close->onClick.Connect([p] { p->Close(); });

    // The two tabs with their markers.
    RectTransform* tabs = F::Element(w, "Tabs");
    // This element covers the whole card and holds the tab buttons, the list, the friend code
    // button and the player's row, so hiding it takes them all away together while the title and
    // the close button stay.
    tabs->Stretch();
    p->tabs = tabs->gameObject();
    UiButton* friends = S::Button(p->tabs, "Friends", UiArt::kBlue, "FRIENDS", {0.5f, 1}, {-150, -150}, {280, 84}, 34);
    friends->onClick.Connect([p] { p->ShowFriendsBoard(); });
    UiButton* global = S::Button(p->tabs, "Global", UiArt::kBlue, "GLOBAL", {0.5f, 1}, {150, -150}, {280, 84}, 34);
    global->onClick.Connect([p] { p->ShowGlobalBoard(); });
    // Adds the strip under a tab button and returns its object, so that BoardManager can show it
    // for the open tab. The strip ignores raycasts because it lies partly over the button and
    // would otherwise catch presses meant for it.
    auto marker = [](UiButton* b) {
        UiImage* m = F::Image(b->gameObject(), "Marker", UiArt::kYellow, UiArt::Pill());
        F::Rt(m)->SetPoint({0.5f, 0}, {0, -8}, {200, 12});
        m->raycastTarget = false;
        return m->gameObject();
    };
    p->friendButton = marker(friends);
    p->globalButton = marker(global);
    UiButton* code = S::Button(p->tabs, "FriendCode", UiArt::kGreen, "ADD_FRIEND", {0.5f, 0}, {0, 190}, {300, 76}, 30);
    code->onClick.Connect([p] { p->ShowFriendCode(); });
    p->friendCodeButton = code->gameObject();

    UiScrollView* list = F::ScrollView(p->tabs, "ScrollView");
    // The insets keep the list clear of its neighbours. The tab buttons end 150 + 42 = 192 below
    // the top edge, within the 210 left there, and the friend code button ends 190 + 38 = 228
    // above the bottom edge, within the 240. The width left, 660 - 60 = 600, is exactly that of a
    // row.
    F::Rt(list)->Stretch(30, 240, 30, 210);
    p->scroll = list;
    p->container = list->content;
    // List rows have their pivot on the top edge and are all built at position 0, so the caller of
    // makeRow has to place each one; a row's y is then its top, not its middle.
    p->makeRow = [](SceneObject* content) { return BuildRow(content, "BoardRow", {0.5f, 1}, {0, 0}, {0.5f, 1}); };
    p->boardItemMe = BuildRow(p->tabs, "BoardItemMe", {0.5f, 0}, {0, 110}, {0.5f, 0.5f});
    // BuildRow gives dark texts for a light card, so on the purple card the name and score are
    // turned white. The name label is driven by the YOU key here instead of by the player's name.
    p->boardItemMe->bg->sprite = p->bgMe;
    p->boardItemMe->nameText->color = {1, 1, 1, 1};
    p->boardItemMe->scoreText->color = {1, 1, 1, 1};
    p->boardItemMe->nameText->SetText("");
    p->boardItemMe->nameText->gameObject()->AddComponent<LocalizedText>("YOU");
    p->boardItemMe->gameObject()->SetActive(false);

    p->loading = S::Label(w, "Loading", "LOADING", "", 40, S::kMuted, true, {0.5f, 0.5f}, {0, 0}, {500, 70})->gameObject();
    p->loading->SetActive(false);
    UiText* off = S::Label(w, "Offline", "OFFLINE", "", 34, S::kMuted, false, {0.5f, 0.5f}, {0, 0}, {520, 140});
    off->bestFit = true;
    p->offline = off->gameObject();
    p->offline->SetActive(false);

    // Signed out: the sign-in offer alone.
    RectTransform* login = F::Element(w, "FacebookLogin");
    // The offer leaves the top 120 of the card free. The title ends at 60 + 38 = 98 and the close
    // button at 50 + 38 = 88, so both stay visible and the popup can be closed while signed out.
    login->Stretch(0, 0, 0, 120);
    p->facebookLogin = login->gameObject();
    UiImage* trophy = F::Image(p->facebookLogin, "Trophy", UiArt::kYellow, UiArt::IconSprite(UiArt::Icon::Trophy));
    F::Rt(trophy)->SetPoint({0.5f, 0.5f}, {0, 200}, {180, 180});
    UiText* desc = S::Label(p->facebookLogin, "Description", "", "", 38, S::kInk, false, {0.5f, 0.5f},
                            {0, 10}, {540, 150});
    desc->bestFit = true;
    p->loginText = desc;
    UiButton* signIn = S::Button(p->facebookLogin, "SignIn", UiArt::kGreen, "LOGIN", {0.5f, 0.5f}, {0, -160}, {380, 120});
    signIn->onClick.Connect([p] { p->FacebookLogin_Click(); });
    p->facebookLogin->SetActive(false);
    p->gameObject()->SetActive(false);  // SetupBoard shows it
    return p->gameObject();
}

SceneObject* BuildAchievementPopUp(SceneObject* parent) {
    auto* p = S::Popup<AchievementPopUp>(parent, "AchievementPopUp", kFade, {600, 560});
    SceneObject* w = Win(p);
    UiImage* ring = F::Image(w, "Badge", UiArt::kYellow, UiArt::Circle());
    // The badge is centred on the card's top edge, so its lower half reaches 75 into the card. The
    // title starts at 130 - 35 = 95, which leaves 20 between them.
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* icon = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Trophy));
    F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {80, 80});
    S::Label(w, "Title", "ACHIEVEMENTS", "", 46, S::kInk, true, {0.5f, 1}, {0, -130}, {520, 70})->bestFit = true;
    p->nameLabel = S::Label(w, "Name", "", "", 40, UiArt::kPurple, true, {0.5f, 1}, {0, -210}, {520, 70});
    p->nameLabel->bestFit = true;
    UiImage* gem = F::Image(w, "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
    F::Rt(gem)->SetPoint({0.5f, 0.5f}, {-50, -20}, {70, 70});
    p->diamondLabel = S::Label(w, "Diamonds", "", "", 54, S::kInk, true, {0.5f, 0.5f}, {40, -20}, {140, 70});
    UiButton* claim = S::Button(w, "Claim", UiArt::kGreen, "CLAIM", {0.5f, 0}, {0, 80}, {320, 110});
    claim->onClick.Connect([p] { p->Claim(); });
    // The popup gets the button's object, not the button, so that it can hide the whole thing
    // including its label.
    p->claimButton = claim->gameObject();
    return p->gameObject();
}

SceneObject* BuildChallenge(SceneObject* parent) {
    auto* p = S::Popup<ChallengePopUp>(parent, "Challenge", kFade, {600, 560});
    SceneObject* w = Win(p);
    UiImage* ring = F::Image(w, "Badge", UiArt::kPink, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    UiImage* icon = F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Star));
    F::Rt(icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {80, 80});
    S::Label(w, "Title", "NEW_CHALLENGE", "", 50, S::kInk, true, {0.5f, 1}, {0, -140}, {520, 76})->bestFit = true;
    p->description = S::Label(w, "Description", "", "", 36, S::kMuted, false, {0.5f, 0.5f}, {0, 0}, {520, 150});
    p->description->bestFit = true;
    UiButton* ok = S::Button(w, "ChallengeOk", UiArt::kGreen, "OK", {0.5f, 0}, {0, 80}, {300, 110});
    // Nothing is claimed here: the button just closes the popup.
    ok->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

// Kinds of the same family share a picture. The ball goals take the ball chosen at the time of the
// call, so their sprite can go out of date when the player picks another one. A kind not listed,
// including one added to the enum later, gets the star.
UiSpritePtr AchievementIcon(AchievementType t) {
    using A = AchievementType;
    switch (t) {
        case A::LOGIN_1ST:
        case A::HIGHEST_SCORE: return UiArt::IconSprite(UiArt::Icon::Trophy);
        case A::UNLOCK_SONG_5:
        case A::UNLOCK_SONG_10:
        case A::UNLOCK_SONG_ALL:
        case A::UNLOCK_THEME_2:
        case A::UNLOCK_THEME_ALL: return UiArt::IconSprite(UiArt::Icon::Lock);
        case A::UNLOCK_BALL_5:
        case A::UNLOCK_BALL_10:
        case A::UNLOCK_BALL_ALL: return SelectedBallIcon::Sprite(SelectedBallIcon::Chosen());
        case A::RETRY_50:
        case A::RETRY_100:
        case A::REVIVE_20:
        case A::REVIVE_50: return UiArt::IconSprite(UiArt::Icon::Back);
        case A::FB_SHARE:
        case A::TWITTER_SHARE: return UiArt::IconSprite(UiArt::Icon::Gift);
        case A::PERFECT_10: return UiArt::IconSprite(UiArt::Icon::Diamond);
        default: return UiArt::IconSprite(UiArt::Icon::Star);
    }
}

// The index only goes into the object's name; what the row shows is set later through the item's
// fields. Every row is built at position 0 and has to be placed by its user. Two spots are shared:
// the sub label and the progress bar lie on the same strip under the title, and the claim button
// and the received label lie on the right, so the item must show one of each pair.
AchievementItem* BuildAchievementItem(SceneObject* content, int index) {
    RectTransform* r = F::Element(content, "Achievement" + std::to_string(index));
    r->SetPoint({0.5f, 1}, {0, 0}, {640, 94});
    SceneObject* row = r->gameObject();
    auto* item = row->AddComponent<AchievementItem>();
    UiImage* card = F::Image(row, "Card", {1, 1, 1, 1}, UiArt::Card());
    F::Rt(card)->Stretch();
    UiImage* dot = F::Image(row, "Dot", UiArt::kPurple, UiArt::Circle());
    F::Rt(dot)->SetPoint({0, 0.5f}, {52, 0}, {70, 70});
    item->icon = F::Image(dot->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Star));
    F::Rt(item->icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {42, 42});
    item->title = F::Text(row, "Title", "", 30, S::kInk, true);
    item->title->alignment = TextAnchor::MiddleLeft;
    item->title->bestFit = true;
    item->title->minSize = 17;  // long goals take two lines rather than shrinking below 12 px
    item->title->lineSpacing = 0.9f;
    // The title spans 240 - 134 = 106 to 240 + 134 = 374. The reward begins at 640 - 210 - 55 =
    // 375, so a wider title would run into it.
    F::Rt(item->title)->SetPoint({0, 1}, {240, -34}, {268, 58});
    item->subLabel = F::Text(row, "SubLabel", "", 24, S::kMuted, false);
    item->subLabel->alignment = TextAnchor::MiddleLeft;
    F::Rt(item->subLabel)->SetPoint({0, 0}, {240, 26}, {260, 36});
    RectTransform* prog = F::Element(row, "Progress");
    prog->SetPoint({0, 0}, {235, 26}, {250, 30});
    item->progress = prog->gameObject();
    UiImage* track = F::Image(item->progress, "Track", {1, 1, 1, 1}, UiArt::BarTrack());
    F::Rt(track)->Stretch();
    item->progressBar = F::Image(item->progress, "Fill", UiArt::kPurple, UiArt::BarFill());
    // A filled image draws a share of its sprite, so progress changes the fill amount and the
    // rectangle stays as wide as the track.
    item->progressBar->type = UiImage::Type::Filled;
    F::Rt(item->progressBar)->Stretch();
    item->progressLabel = F::Text(item->progress, "Label", "", 22, {1, 1, 1, 1}, true);
    F::Rt(item->progressLabel)->Stretch();
    RectTransform* reward = F::Element(row, "Reward");
    reward->SetPoint({1, 0.5f}, {-210, 0}, {110, 60});
    item->reward = reward->gameObject();
    UiImage* gem = F::Image(item->reward, "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
    F::Rt(gem)->SetPoint({0, 0.5f}, {22, 0}, {40, 40});
    item->diamondLabel = F::Text(item->reward, "Diamonds", "", 30, S::kInk, true);
    F::Rt(item->diamondLabel)->SetPoint({1, 0.5f}, {-30, 0}, {60, 50});
    UiButton* claim = F::Button(row, "Claim", UiArt::Button(UiArt::kGreen));
    F::Rt(claim)->SetPoint({1, 0.5f}, {-70, 0}, {110, 74});
    // The mark is the claim button's own object, so hiding it also removes the click, not just the
    // picture.
    item->statusMark = claim->gameObject();
    item->statusIcon = F::Image(item->statusMark, "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Lock));
    // Presses on the icon must fall through to the claim button beneath it.
    item->statusIcon->raycastTarget = false;
    F::Rt(item->statusIcon)->SetPoint({0.5f, 0.5f}, {0, 2}, {44, 44});
    claim->onClick.Connect([item] { item->Claim(); });
    UiText* got = S::Label(row, "Received", "RECEIVED", "", 24, UiArt::kGreen, true, {1, 0.5f}, {-70, 0}, {130, 50});
    got->bestFit = true;
    item->receivedMark = got->gameObject();
    // The received label takes the claim button's place, so it starts hidden.
    item->receivedMark->SetActive(false);
    return item;
}
}  // namespace

void RegisterCloudPopups() {
    // The palette is static and shared by all board rows, so it is set once here, before the
    // leaderboard template can be used.
    BoardItem::avatarColors = {UiArt::kPink,   UiArt::kOrange, UiArt::kPurple, UiArt::kBlue,
                               Color::FromRGBA8(0x1F, 0xB8, 0x63), Color::FromRGBA8(0x13, 0xA8, 0xC8),
                               UiArt::kRed,    Color::FromRGBA8(0x5B, 0x6B, 0xD9)};
    PopupTemplates::Register("SignInDialog", BuildSignIn);
    PopupTemplates::Register("FriendCode", BuildFriendCode);
    PopupTemplates::Register("LeaderBoard", BuildLeaderBoard);
    PopupTemplates::Register("AchievementPopUp", BuildAchievementPopUp);
    PopupTemplates::Register("Challenge", BuildChallenge);
}

void BuildAchievementsList(SceneObject* tab) {
    SceneObject* view = tab->Find("ScrollView");
    auto* list = view ? view->GetComponent<UiScrollView>() : nullptr;
    // The tab must already have a child named ScrollView with a scroll view on it; otherwise the
    // tab is left untouched and gets no achievement list.
    if (!list) return;
    auto* a = tab->AddComponent<Achievements>();
    a->content = list->content;
    a->unlockIcon = UiArt::IconSprite(UiArt::Icon::Gift);
    a->lockIcon = UiArt::IconSprite(UiArt::Icon::Lock);
    // makeItem outlives this function and may be copied as a function object, so the count lives
    // on the heap and all copies share it. The first call builds the row of record 0, the second
    // that of record 1, so makeItem must be called once per record and in list order.
    auto counter = std::make_shared<int>(0);
    a->makeItem = [counter](SceneObject* content) {
        AchievementItem* item = BuildAchievementItem(content, *counter);
        // The claim button is named after its record's kind, for scripted clicks.
        auto& records = AchievementObj::List();
        if (*counter < static_cast<int>(records.size())) {
            // A reference, not a copy: the icon chosen below has to be stored in the shared list.
            AchievementObj& rec = records[static_cast<std::size_t>(*counter)];
            item->statusMark->SetName(std::string("Claim") + ToName(rec.type));
            // An icon that the record already has is kept.
            if (!rec.icon) rec.icon = AchievementIcon(rec.type);
            if (rec.type == AchievementType::UNLOCK_BALL_5 || rec.type == AchievementType::UNLOCK_BALL_10 ||
                rec.type == AchievementType::UNLOCK_BALL_ALL) {
                // The ball goals also get the component that follows the selected ball. Their icon
                // grows from 42 to 58, which still leaves (70 - 58) / 2 = 6 of the dot on each
                // side.
                item->icon->gameObject()->AddComponent<SelectedBallIcon>();
                F::Rt(item->icon)->SetPoint({0.5f, 0.5f}, {0, 0}, {58, 58});
            }
        }
        ++*counter;
        return item;
    };
}

void BuildLeaderBoardPanel(SceneObject* box) {
    // A row beside the song list's button: the player's card on the left with the picture standing
    // on it (the event egg under the picture), the sign-in (or the friend code) on the right.
    RectTransform* row = F::Element(box, "LeaderBoardPanel");
    row->SetPoint({0.5f, 0.5f}, {0, -438}, {720, 90});
    SceneObject* p = row->gameObject();
    auto* ui = p->AddComponent<LeaderBoardUI>();
    UiImage* chip = F::Image(p, "Chip", {1, 1, 1, 0.94f}, UiArt::Pill());
    // In the 720 wide row the chip is centred at 360 - 95 = 265 and spans 10 to 520. The button on
    // the right is centred at 622 and spans 534 to 710, so 14 stays free between them.
    F::Rt(chip)->SetPoint({0.5f, 0.5f}, {-95, 0}, {510, 84});
    SceneObject* c = chip->gameObject();

    // Backing, frame, then the picture with the egg as its sibling.
    UiImage* back = F::Image(c, "PictureBack", UiArt::kPurple, UiArt::Circle());
    F::Rt(back)->SetPoint({0, 0.5f}, {48, LeaderBoardUI::kEggBelow}, {88, 88});
    back->raycastTarget = false;
    UiImage* frame = F::Image(back->gameObject(), "PictureFrame", UiArt::kYellow, UiArt::Ring());
    F::Rt(frame)->Stretch();
    frame->raycastTarget = false;
    // Only the image is disabled, not its object: the picture and the egg are children of the
    // frame and would vanish with it if the object were made inactive.
    frame->SetEnabled(false);  // shown around a fetched picture
    ui->avatar = F::Image(frame->gameObject(), "Picture", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Person));
    F::Rt(ui->avatar)->SetPoint({0.5f, 0.5f}, {0, 0}, {76, 76});
    // Two fallback pictures: the disc lies behind the initials of a player without a photo, the
    // person icon is for nobody signed in. The panel is built in the signed-out state, which is
    // why the initials start hidden.
    ui->avatarDefault = UiArt::Disc();
    ui->signedOutPicture = UiArt::IconSprite(UiArt::Icon::Person);
    ui->initials = F::Text(ui->avatar->gameObject(), "Initials", "", 32, {1, 1, 1, 1}, true);
    ui->initials->richText = false;
    ui->initials->bestFit = true;
    ui->initials->minSize = 20;
    F::Rt(ui->initials)->Stretch(8, 10, 8, 10);
    ui->initials->gameObject()->SetActive(false);
    // The egg opens the seasonal event.
    UiButton* egg = F::Button(frame->gameObject(), "EventEgg", UiArt::IconSprite(UiArt::Icon::Egg));
    // The picture's backing is raised by kEggBelow and the egg lowered by the same amount from its
    // centre, so the two cancel out and the egg sits on the chip's middle line whatever the
    // constant is.
    F::Rt(egg)->SetPoint({0.5f, 0.5f}, {0, -LeaderBoardUI::kEggBelow}, {60, 60});
    egg->onClick.Connect([] {
        // The manager is looked up at the click, so the panel can be built before it exists; until
        // then a press does nothing.
        if (HomeManager::instance) HomeManager::instance->Event_Click();
    });

    // Makes a left-aligned line on the chip, where pos is the centre of its box and not its left
    // edge: the title at 305 with a width of 390 runs from 110 to 500, clear of the picture
    // backing, which ends at 48 + 44 = 92.
    auto text = [c](const std::string& name, float size, Color color, Vector2 pos, Vector2 wh) {
        UiText* t = F::Text(c, name, "", size, color, true);
        t->alignment = TextAnchor::MiddleLeft;
        t->bestFit = true;
        t->minSize = 17;  // 12.75 px on a 540-wide window
        t->lineSpacing = 0.9f;
        F::Rt(t)->SetPoint({0, 0.5f}, pos, wh);
        return t;
    };
    ui->titleText = text("Title", 22, S::kInk, {305, 13}, {390, 52});
    ui->diamondText = text("DiamondLine", 19, UiArt::kPurple, {305, -25}, {390, 26});
    // The profile line has the same place as the diamond line, so the two must not be filled and
    // shown together.
    ui->profileText = text("Profile", 22, UiArt::kPurple, {305, -25}, {390, 28});
    ui->profileText->richText = false;
    UiButton* signIn = S::Button(p, "SignIn", UiArt::kPink, "LOGIN", {0.5f, 0.5f}, {262, 0}, {176, 84}, 32);
    signIn->onClick.Connect([] {
        // This call only asks for the sign-in; the account is opened later, with the name typed in
        // the dialog.
        if (CoreUser::instance) CoreUser::instance->FacebookLogin();
    });
    ui->signInButton = signIn->gameObject();
    // Shares its position and size with the sign-in button, so the panel has to hide one of the
    // two, depending on whether a player is signed in.
    UiButton* code = S::Button(p, "FriendCode", UiArt::kPurple, "ADD_FRIEND", {0.5f, 0.5f}, {262, 0}, {176, 84}, 28);
    code->onClick.Connect([] {
        // The check keeps a second press from stacking another dialog on the open one.
        if (!Util::FindPopUp("FriendCode")) Util::ShowPopUp("FriendCode");
    });
    ui->friendCodeButton = code->gameObject();
}
