/*
 * Puts together the overlays a run passes through and hands their widgets to the components that
 * drive them. Each screen builder makes a full-stretch object under the hub's root, adds its
 * component, lays out the widgets, stores the ones that change later in the component's fields,
 * switches the object off and records it on the hub. Pointers such as the services are copied
 * while building, so a later change on the hub doesn't reach the screens. Positions are offsets
 * from an anchor given as a fraction of the parent: {0.5, 1} with a negative y hangs from the top
 * edge, {0.5, 0} with a positive y stands on the bottom one.
 */
#include "scenes/PlayFlowScreens.h"

#include "content/LocalizedText.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/GameCompletedUI.h"
#include "gameplay/GameUI.h"
#include "gameplay/HandEffect.h"
#include "gameplay/PauseUI.h"
#include "gameplay/UIController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/ShellStyle.h"
#include "scenes/UiArt.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

// Default tint of Backdrop: at 0.8 alpha a fifth of the track still shows through. The pause
// screen passes the same hue at 0.62 to show more.
constexpr Color kDim{0.05f, 0.03f, 0.16f, 0.8f};
// The results' bottom row sits clear of a banner ad along the bottom edge.
constexpr float kBottomRow = 205;

// The object comes back active, so that components and children can be added to it; each builder
// switches it off as one of its last steps.
SceneObject* Screen(SceneObject* root, const std::string& name) {
    RectTransform* r = F::Element(root, name);
    r->Stretch();
    return r->gameObject();
}

// Call it before the screen's other widgets are made, since later siblings draw over earlier ones.
// A screen that must let touches past the tint clears raycastTarget on the returned image.
UiImage* Backdrop(SceneObject* screen, Color c = kDim) {
    UiImage* bg = F::Image(screen, "bg", c);
    F::Rt(bg)->Stretch();
    return bg;
}

// Raycasts are off so that an icon on a button doesn't take the touch meant for the button. The
// box is square, and preserveAspect fits a sprite of another shape inside it instead of stretching
// it.
UiImage* Icon(SceneObject* parent, const std::string& name, UiSpritePtr sprite, Vector2 anchor, Vector2 pos,
              float size, Color c = {1, 1, 1, 1}) {
    UiImage* i = F::Image(parent, name, c, std::move(sprite));
    i->raycastTarget = false;
    i->preserveAspect = true;
    F::Rt(i)->SetPoint(anchor, pos, {size, size});
    return i;
}

// A candy button with an icon at the left of its label: localized by key, else the text given
// (a price, "x2") that the screen may change.
UiButton* IconLabelButton(SceneObject* parent, const std::string& name, Color color, UiSpritePtr icon,
                          const std::string& key, Vector2 anchor, Vector2 pos, Vector2 size, float labelSize = 44,
                          const std::string& text = "") {
    UiButton* b = S::Button(parent, name, color, key.empty() ? text : key, anchor, pos, size, labelSize);
    // The left inset clears the icon. On a button 116 high the label starts at 110, while the
    // icon, 65 wide and centred at 64, ends near 96. Without a key the text is a literal such as
    // "x2", so the localizing component is taken off and the screen alone decides what the label
    // says.
    if (SceneObject* t = b->gameObject()->Find("Text")) {
        F::Rt(t)->Stretch(size.y * 0.95f, 14, 24, 4);
        if (key.empty())
            if (auto* loc = t->GetComponent<LocalizedText>()) loc->Destroy();
    }
    // The 5 puts the icon on the label's centre line: the label's insets, 14 below and 4 above,
    // lift its centre by (14 - 4) / 2 = 5 too.
    Icon(b->gameObject(), "Icon", std::move(icon), {0, 0.5f}, {size.y * 0.55f, 5}, size.y * 0.56f);
    return b;
}

// Only for a button with a "Text" child that holds a UiText, as neither lookup is tested. The
// callers pass buttons made by IconLabelButton without a key, whose text the screens rewrite.
UiText* Label(UiButton* b) { return b->gameObject()->Find("Text")->GetComponent<UiText>(); }

UiSpritePtr TouchSprite() {
    // A fingertip: a soft white disc in a ring.
    auto pic = TextureGenerator::SoftCircle(128, 0.9f);
    TextureGenerator::DrawSoftCircle(*pic, 64, 64, 40, {1, 1, 1, 0}, 1);
    auto out = std::make_shared<Picture>(128, 128);
    // The faint disc of radius 62 goes first and the solid one of 40 over it, so a band 22 wide
    // stays visible as the ring. In a picture 128 wide, 62 leaves 2 pixels free at each edge, so
    // the circle isn't cut.
    TextureGenerator::DrawSoftCircle(*out, 64, 64, 62, {1, 1, 1, 0.35f}, 0.9f);
    TextureGenerator::DrawSoftCircle(*out, 64, 64, 40, {1, 1, 1, 1}, 0.95f);
    return UiSprite::Make(out, {}, 2);
}

// Makes two separate things: the hint screen under the hub's root, and a sparkle object without a
// parent. Only the first is switched off at the end.
void BuildPrepare(SceneObject* root, UIController* ui) {
    SceneObject* s = Screen(root, "GameUI");
    auto* game = s->AddComponent<GameUI>();
    game->services = ui->services;
    S::Title(s, "TapToPlay", "TAP_TO_PLAY", "", 70, {0.5f, 0}, {0, 205}, {640, 100});
    UiText* hint = S::Label(s, "Hint", "DRAG_TO_MOVE", "", 34, {1, 1, 1, 0.85f}, false, {0.5f, 0}, {0, 135}, {600, 60});
    hint->bestFit = true;
    UiImage* track = F::Image(s, "HandTrack", {1, 1, 1, 0.22f}, UiArt::Pill());
    track->raycastTarget = false;
    // The width follows GameUI::kSweep, so a changed sweep resizes the bar with it. The extra 90
    // adds 45 beyond the sweep at each end, about half of the 96 wide hand, and both share the
    // centre at y 318.
    F::Rt(track)->SetPoint({0.5f, 0}, {0, 318}, {2 * GameUI::kSweep + 90, 22});
    UiImage* hand = Icon(s, "Hand", TouchSprite(), {0.5f, 0}, {0, 318}, 96);
    game->hand = F::Rt(hand);

    // The sparkles trail in the world, beside the ball.
    SceneObject* fx = SceneObject::Create("HandEffect");
    auto* he = fx->AddComponent<HandEffect>();
    for (int side = 0; side < 2; ++side) {
        SceneObject* o = SceneObject::Create(side ? "right" : "left", fx);
        auto* ps = o->AddComponent<ParticleSystem>();
        // The sparkle object stays active while the hint screen is off, so emitters that started
        // on awake would sparkle before the hint is shown.
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 1.2f;
        ps->main.startSpeed = 0.4f;
        ps->main.startSize = 0.35f;
        ps->main.startColor = side ? Color{1, 0.9f, 0.45f, 1} : Color{0.6f, 0.9f, 1, 1};
        ps->shape.radius = 0.2f;
        ps->sizeOverLifetime.enabled = true;
        // The size shrinks to nothing over the 1.2 s of life, so a sparkle fades out instead of
        // popping: 0.35 at birth, 0.175 after 0.6 s, 0 at the end.
        ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
        (side ? he->right : he->left) = ps;
    }
    game->handEffect = he;
    s->SetActive(false);
    ui->gameui = s;
}

// No click handler is connected here, unlike in the pause and results screens: the three buttons
// are handed to ContinueUI as fields. The widgets hang from the card's top edge, apart from the
// refusal, which stands on the bottom one.
void BuildContinue(SceneObject* root, UIController* ui) {
    SceneObject* s = Screen(root, "ContinueUI");
    Backdrop(s);
    RectTransform* w = F::Element(s, "Window");
    w->SetPoint({0.5f, 0.5f}, {0, -10}, {600, 720});
    SceneObject* win = w->gameObject();
    // Made before the card, which then covers all but its rim. Negative insets push the shadow 6
    // out at the sides and 14 below, and the 2 keeps it from showing above the card.
    UiImage* shadow = F::Image(win, "Shadow", {0.05f, 0.02f, 0.2f, 0.35f}, UiArt::Panel());
    F::Rt(shadow)->Stretch(-6, -14, -6, 2);
    shadow->raycastTarget = false;
    F::Rt(F::Image(win, "Card", {1, 1, 1, 1}, UiArt::Panel()))->Stretch();

    // The countdown in a ring over the card's top edge.
    UiImage* ring = F::Image(win, "Ring", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {200, 200});
    // A disc of 172 centred in the ring of 200 leaves a white rim 14 wide. Disc and number are
    // children of the ring, so they move with it.
    UiImage* disc = F::Image(ring->gameObject(), "Disc", UiArt::kPink, UiArt::Circle());
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {172, 172});
    auto* offer = s->AddComponent<ContinueUI>();
    offer->services = ui->services;
    offer->hub = ui;
    offer->countDownText = S::Label(ring->gameObject(), "CountDown", "", "3", 110, {1, 1, 1, 1}, true,
                                    {0.5f, 0.5f}, {0, 4}, {170, 150});

    S::Label(win, "Title", "CONTINUE", "", 58, S::kInk, true, {0.5f, 1}, {0, -165}, {520, 80})->bestFit = true;
    UiText* prompt = S::Label(win, "Prompt", "", "", 34, S::kMuted, false, {0.5f, 1}, {0, -265}, {520, 110});
    prompt->bestFit = true;
    offer->continueText = prompt;

    offer->continueButton = IconLabelButton(win, "continueButton", UiArt::kPurple, UiArt::IconSprite(UiArt::Icon::Play),
                                            "REVIVE", {0.5f, 1}, {0, -405}, {470, 116});
    // The empty key leaves the label free for a price; "20" only stands there until priceText is
    // written. The two buttons are 135 apart and 116 high, which leaves a gap of 19.
    UiButton* pay = IconLabelButton(win, "continueButtonDiamond", UiArt::kGreen,
                                    UiArt::IconSprite(UiArt::Icon::Diamond), "", {0.5f, 1}, {0, -540}, {470, 116}, 48,
                                    "20");
    offer->continueButtonDiamond = pay;
    offer->priceText = Label(pay);

    // Looks like plain text: there is no sprite and the tint has zero alpha, yet the button keeps
    // a rect of 360 by 64.
    UiButton* no = F::Button(win, "cancelButton", nullptr, "NO_THANKS", {1, 1, 1, 0}, 32);
    F::Rt(no)->SetPoint({0.5f, 0}, {0, 52}, {360, 64});
    // This button comes from the plain factory and not from ShellStyle, so its colour and its
    // localizing component are added by hand.
    if (SceneObject* t = no->gameObject()->Find("Text")) {
        t->GetComponent<UiText>()->color = S::kMuted;
        t->AddComponent<LocalizedText>("NO_THANKS");
    }
    offer->cancelButton = no;
    s->SetActive(false);
    ui->continueui = s;
}

// The prompt and the countdown number are siblings, and the prompt's widgets sit in one group
// handed over as pauseText. The group can thus be hidden in one step while the number stays in
// view; a number moved into the group would vanish with it.
void BuildPause(SceneObject* root, UIController* ui) {
    SceneObject* s = Screen(root, "PauseUI");
    auto* pause = s->AddComponent<PauseUI>();
    pause->services = ui->services;
    pause->session = ui->session;
    UiImage* overlay = Backdrop(s, {0.05f, 0.03f, 0.16f, 0.62f});
    overlay->raycastTarget = false;  // a touch anywhere resumes
    pause->overlay = overlay;

    RectTransform* prompt = F::Element(s, "PausePrompt");
    prompt->Stretch();
    SceneObject* p = prompt->gameObject();
    UiImage* badge = F::Image(p, "Badge", {1, 1, 1, 0.95f}, UiArt::Circle());
    badge->raycastTarget = false;
    F::Rt(badge)->SetPoint({0.5f, 0.5f}, {0, 250}, {150, 150});
    Icon(badge->gameObject(), "Icon", UiArt::IconSprite(UiArt::Icon::Pause), {0.5f, 0.5f}, {0, 0}, 80, UiArt::kBlue);
    S::Title(p, "Paused", "PAUSED", "", 96, {0.5f, 0.5f}, {0, 105}, {640, 120});
    S::Label(p, "TapToResume", "TAP_TO_RESUME", "", 38, {1, 1, 1, 0.85f}, false, {0.5f, 0.5f}, {0, 25}, {620, 60})
        ->bestFit = true;
    UiButton* resume = S::IconButton(p, "PauseCountDown", UiArt::kGreen, UiArt::IconSprite(UiArt::Icon::Play),
                                     {0.5f, 0.5f}, {0, -130}, 170);
    // The handler holds a bare pointer to the component. The button sits below the object that
    // carries the component, so they share a lifetime; the handlers of the results screen rely on
    // the same.
    resume->onClick.Connect([pause] { pause->CountDown(); });
    S::Label(p, "ResumeLabel", "RESUME", "", 34, {1, 1, 1, 0.9f}, true, {0.5f, 0.5f}, {0, -250}, {400, 50});
    pause->pauseText = p;

    pause->countDownText = S::Label(s, "CountDown", "", "2", 260, {1, 1, 1, 1}, true, {0.5f, 0.5f}, {0, 60}, {500, 320});
    s->SetActive(false);
    ui->pauseui = s;
}

// The upper part is laid out from the top edge and the song panel and button row from the bottom
// edge, so a taller screen opens the gap between them. The diamonds row ends 784 below the top and
// the panel starts 490 above the bottom, so they meet if the height falls under 784 + 490 = 1274
// units.
void BuildResults(SceneObject* root, UIController* ui) {
    SceneObject* s = Screen(root, "GameOver");
    auto* res = s->AddComponent<GameCompletedUI>();
    res->services = ui->services;
    res->hub = ui;
    // The home shell's sky over the track, a little see-through.
    UiImage* sky = F::Image(s, "bg", {1, 1, 1, 0.95f},
                            S::Backdrop(Color::FromRGBA8(0x6A, 0x3F, 0xE0), Color::FromRGBA8(0x2D, 0x9C, 0xFF), 7));
    F::Rt(sky)->Stretch();
    // The other widgets go under this body, which is also the shake target. The sky stays outside
    // it, so a shake can't pull the sky's edges into view.
    RectTransform* bodyRt = F::Element(s, "Body");
    bodyRt->Stretch();
    SceneObject* b = bodyRt->gameObject();
    res->shakeTarget = bodyRt;

    res->songName = S::Title(b, "SongName", "", "", 52, {0.5f, 1}, {0, -185}, {640, 76});

    // Three star slots; the earned stars land on them.
    const float starX[3] = {-170, 0, 170}, starY[3] = {-330, -300, -330}, starSize[3] = {130, 170, 130};
    // Addresses of the fields, so the loop can fill them by index. Their order has to match starX:
    // left, middle, right.
    SceneObject** stars[3] = {&res->star1, &res->star2, &res->star3};
    for (int i = 0; i < 3; ++i) {
        Icon(b, "StarSlot" + std::to_string(i + 1), UiArt::IconSprite(UiArt::Icon::Star), {0.5f, 1},
             {starX[i], starY[i]}, starSize[i], {0.05f, 0.03f, 0.2f, 0.45f});
        UiImage* star = Icon(b, "Star" + std::to_string(i + 1), UiArt::IconSprite(UiArt::Icon::Star), {0.5f, 1},
                             {starX[i], starY[i]}, starSize[i]);
        // Hidden until earned. The dark slot made just before it has the same place and size, so
        // it shows meanwhile and is covered once the star is switched on.
        star->gameObject()->SetActive(false);
        *stars[i] = star->gameObject();
    }

    S::Label(b, "ScoreLabel", "SCORE", "", 34, {1, 1, 1, 0.7f}, true, {0.5f, 1}, {0, -438}, {400, 50});
    // A second text made before the score so that it lies behind, 4 to the right and 7 lower. Both
    // must be given the same string whenever the score changes.
    UiText* scoreShadow = S::Label(b, "ScoreShadow", "", "", 150, {0.08f, 0.05f, 0.25f, 0.35f}, true, {0.5f, 1},
                                   {4, -534}, {640, 170});
    res->scoreText = S::Label(b, "Score", "", "0", 150, {1, 1, 1, 1}, true, {0.5f, 1}, {0, -527}, {640, 170});
    res->scoreShadow = scoreShadow;

    // The best score, and beside it the board button with the rank written inside it.
    UiImage* best = F::Image(b, "BestPill", {0.06f, 0.04f, 0.2f, 0.45f}, UiArt::Pill());
    F::Rt(best)->SetPoint({0.5f, 1}, {-80, -650}, {330, 70});
    Icon(best->gameObject(), "Trophy", UiArt::IconSprite(UiArt::Icon::Trophy), {0, 0.5f}, {42, 2}, 48);
    UiText* bestLabel = S::Label(best->gameObject(), "BestLabel", "BEST", "", 30, {1, 1, 1, 0.75f}, true,
                                 {0, 0.5f}, {150, 0}, {110, 50});
    bestLabel->alignment = TextAnchor::MiddleLeft;
    bestLabel->bestFit = true;  // "Bestwert" shrinks a little rather than breaking in two
    res->bestScoreText = S::Label(best->gameObject(), "BestScore", "", "0", 36, UiArt::kYellow, true, {1, 0.5f},
                                  {-70, 0}, {130, 56});

    // The pill before it ends at -80 + 165 = 85 and this button starts at 200 - 90 = 110, so 25
    // stays free between them.
    UiButton* rank = IconLabelButton(b, "Rank", UiArt::kPurple, UiArt::IconSprite(UiArt::Icon::Trophy), "",
                                     {0.5f, 1}, {200, -650}, {180, 88}, 34, "--");
    rank->onClick.Connect([res] { res->Rank_Click(); });
    res->rankText = Label(rank);
    res->rankText->bestFit = true;  // a long global rank shrinks inside the button
    res->rankText->minSize = 22;
    res->rankButton = rank->gameObject();

    // The run's diamonds, and doubling them by a video.
    RectTransform* gems = F::Element(b, "Diamonds");
    gems->SetPoint({0.5f, 1}, {0, -742}, {560, 84});
    res->diamondText = S::Label(gems->gameObject(), "DiamondText", "", "+0", 54, UiArt::kYellow, true,
                                {0.5f, 0.5f}, {40, 0}, {160, 80});
    // Left aligned, so a longer number grows away from the gem, which hangs at the label's left
    // edge.
    res->diamondText->alignment = TextAnchor::MiddleLeft;
    // The gem goes with the number: both hidden for a run without track diamonds.
    Icon(res->diamondText->gameObject(), "Diamond", UiArt::IconSprite(UiArt::Icon::Diamond), {0, 0.5f}, {-30, 0}, 70);
    UiButton* x2 = IconLabelButton(gems->gameObject(), "X2Diamond", UiArt::kPink, UiArt::IconSprite(UiArt::Icon::Play),
                                   "", {0.5f, 0.5f}, {215, 0}, {170, 78}, 40, "x2");
    x2->onClick.Connect([res] { res->X2Diamond_Click(); });
    res->x2Diamond = x2->gameObject();

    // The next song: to unlock with diamonds or a video, or to play.
    UiImage* panel = F::Image(b, "UnlockSongPanel", {1, 1, 1, 1}, UiArt::Card());
    F::Rt(panel)->SetPoint({0.5f, 0}, {0, 390}, {640, 200});
    SceneObject* pn = panel->gameObject();
    UiImage* disk = F::Image(pn, "Disk", {1, 1, 1, 1});
    disk->raycastTarget = false;
    disk->preserveAspect = true;
    F::Rt(disk)->SetPoint({0, 0.5f}, {90, 0}, {140, 140});
    res->unlockSongDisk = disk;
    // Both captions start at 298 - 128 = 170, 10 past the disk's edge, and end at 426, just short
    // of the buttons, which start at 640 - 112 - 100 = 428.
    res->unlockSongDesc = S::Label(pn, "Caption", "", "", 26, S::kMuted, false, {0, 1}, {298, -42}, {256, 50});
    res->unlockSongDesc->bestFit = true;
    res->unlockSongDesc->alignment = TextAnchor::MiddleLeft;
    res->unlockSongName = S::Label(pn, "SongTitle", "", "", 40, S::kInk, true, {0, 0.5f}, {298, -22}, {256, 60});
    res->unlockSongName->bestFit = true;
    res->unlockSongName->alignment = TextAnchor::MiddleLeft;
    // Wide enough for "Бесплатно" beside the play mark at a readable size.
    const Vector2 btnPos{-112, -50}, btnSize{200, 86};
    // The price, video and play buttons share one rect and are built active. Which of them shows
    // is not settled here: GameCompletedUI gets the video and play objects and the price label.
    UiButton* payB = IconLabelButton(pn, "UnlockSong", UiArt::kOrange, UiArt::IconSprite(UiArt::Icon::Diamond), "",
                                     {1, 0.5f}, btnPos, btnSize, 38, "0");
    res->unlockSongPrice = Label(payB);
    payB->onClick.Connect([res] { res->UnlockNextSong(); });
    UiButton* videoB = IconLabelButton(pn, "UnlockVideo", UiArt::kPurple, UiArt::IconSprite(UiArt::Icon::Play),
                                       "FREE", {1, 0.5f}, btnPos, btnSize, 34);
    // The same call as on the price button, without an argument, so the handler doesn't tell which
    // of the two was tapped.
    videoB->onClick.Connect([res] { res->UnlockNextSong(); });
    res->unlockVideo = videoB->gameObject();
    UiButton* playB = S::Button(pn, "PlayNext", UiArt::kGreen, "PLAY", {1, 0.5f}, btnPos, btnSize, 38);
    playB->onClick.Connect([res] { res->PlayNextSong(); });
    res->unlockSongPlay = playB->gameObject();
    res->unlockSong = pn;

    // Home, replay and share along the bottom.
    UiButton* home = S::IconButton(b, "Home", UiArt::kBlue, UiArt::IconSprite(UiArt::Icon::Back), {0.5f, 0},
                                   {-200, kBottomRow}, 120);
    home->onClick.Connect([res] { res->Back(); });
    // Spans -100 to 240, which leaves 40 to the home button and 10 to share. Widening it by more
    // than 20 makes it overlap share.
    UiButton* replay = S::Button(b, "Replay", UiArt::kGreen, "RETRY", {0.5f, 0}, {70, kBottomRow}, {340, 130}, 58);
    replay->onClick.Connect([res] { res->Replay(); });
    UiButton* share = S::IconButton(b, "Share", UiArt::kOrange, UiArt::IconSprite(UiArt::Icon::Star), {0.5f, 0},
                                    {300, kBottomRow}, 100);
    share->onClick.Connect([res] { res->Share(); });
    res->shareButton = share->gameObject();
    s->SetActive(false);
    ui->gameover = s;
}
}  // namespace

// The order is also the drawing order among siblings, so the results lie over the other screens.
// BuildPlayHud then raises the top bar above them.
void BuildPlayFlowScreens(SceneObject* root, UIController* ui) {
    BuildPrepare(root, ui);
    BuildContinue(root, ui);
    BuildPause(root, ui);
    BuildResults(root, ui);
}
