/*
 * Registers a builder for each of the eight play scenes and assembles a scene when its builder
 * runs. BuildThemeScene creates the session object and HUD first, then the camera, ball, template
 * tile, diamond and spawner, and wires them together through raw pointers; the ground, death
 * volume and collector follow. Looks come from ThemeLook once the objects they apply to exist. The
 * session and the spawner are the shared hubs: most play components receive a pointer to one or
 * both. All parts use the same Services object, held by address, so it must outlive the registered
 * builders and the scenes.
 */
#include "scenes/ThemeScenes.h"

#include <string>

#include "gameplay/ThemeTraits.h"
#include "gameplay/Autopilot.h"
#include "gameplay/Ball.h"
#include "gameplay/Collector.h"
#include "gameplay/DeathTrigger.h"
#include "gameplay/Follow.h"
#include "gameplay/Diamond.h"
#include "gameplay/GAMETAG.h"
#include "gameplay/GameController.h"
#include "gameplay/LineBreak.h"
#include "gameplay/PlatformJoker.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "gameplay/TrackFollower.h"
#include "gameplay/UIController.h"
#include "platform/render/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/PlayHud.h"
#include "scenes/PlainLook.h"
#include "scenes/ThemeLook.h"

namespace {
using S = ThemeSizes;

// The dip: down to a full Block_Sag and back to rest at 0, read from 1 down to 0.
AnimationCurve DipCurve() { return AnimationCurve{{0, 0, -5, -5}, {0.6f, -1, 0, 0}, {1, 0, 5, 5}}; }
// The sweep: from -1 to 1, easing at both ends.
AnimationCurve SweepCurve() { return AnimationCurve::EaseInOut(0, -1, 1, 1); }
}  // namespace

// Builds a complete tile on each call and shares nothing between calls, so the template and the
// copies made through the spawner's makeTile have the same structure. The root carries the
// PlatformJoker with its two curves, while the surface and its tag sit on the child "Square".
SceneObject* MakeThemeTile(int theme) {
    SceneObject* tile = SceneObject::Create("Block");
    auto* pj = tile->AddComponent<PlatformJoker>();
    pj->curve = DipCurve();
    pj->curve_moving = SweepCurve();

    SceneObject* sq = SceneObject::Create("Square", tile);
    sq->SetTag(GAMETAG::Block);
    // Top face at 0.2 - radius: the resting ball's bottom.
    sq->transform().localPosition = {0, S::kBallRestY - S::kBallRadius - S::kSquareHeight / 2, 0};
    // The scale carries the size, so the box below stays a unit cube. With the sizes in ThemeSizes
    // the centre is at 0.2 - 0.5 - 0.3 = -0.6 and the top at -0.3.
    sq->transform().localScale = {S::kSquareWidth, S::kSquareHeight, S::kSquareDepth};
    Collider::AddBox(sq, {1, 1, 1}, true);
    SceneObject::Create(GAMETAG::Perfect, sq);
    SceneObject::Create("PS", sq)->SetActive(false);
    SceneObject::Create("TOP-FIRE", sq)->SetActive(false);
    SceneObject::Create("HitShadow", sq)->SetActive(false);
    // These children have to exist before DressTile runs, because it dresses "Obj/Color" and
    // "Obj/Stroke" on outlined tiles.
    if (ThemeTraits::Of(theme).outlinedTile) {
        SceneObject* obj = SceneObject::Create("Obj", sq);
        SceneObject::Create("Color", obj);
        SceneObject::Create("Stroke", obj);
    }
    ThemeLook::DressTile(theme, sq);

    SceneObject* text = SceneObject::Create("Text", tile);
    text->transform().localPosition = {0, 1.5f, -1};
    text->AddComponent<LineBreak>();
    AddPlainLabelLook(text);
    Collider::AddBox(text, {12, 3, 1}, true);
    text->SetActive(false);
    return tile;
}

// Order matters here: the HUD builder takes the session, and the components below copy pointers to
// objects that must already have been made. The session, ball hop and spawner refer to one
// another, so those links are set after creation.
void BuildThemeScene(int theme, const Services& services) {
    SceneObject* ctrlObj = SceneObject::Create("GameController");
    auto* gc = ctrlObj->AddComponent<GameController>();
    UIController* hud = BuildPlayHud(services, gc);
    gc->services = &services;
    gc->hud = hud;

    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->transform().localPosition = {0, 6, -7};
    // Behind and above the ball, looking down at the track ahead.
    cam->transform().localRotation = Quaternion::Euler(30, 0, 0);
    cam->AddComponent<Camera>()->fieldOfView = 60;

    SceneObject* ballObj = SceneObject::Create("Ball");
    ballObj->SetTag(GAMETAG::Ball);
    ballObj->transform().localPosition = {0, S::kBallRestY, 0};
    // The collider radius of 0.5 is in local units, so scaling by twice kBallRadius (1 here) gives
    // a ball of radius kBallRadius.
    ballObj->transform().localScale = {2 * S::kBallRadius, 2 * S::kBallRadius, 2 * S::kBallRadius};
    Collider::AddSphere(ballObj, 0.5f, true);
    auto* rb = ballObj->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // Disabled until the first touch, so that the hop clock starts then.
    auto* hop = ballObj->AddComponent<Physics2>();
    hop->services = &services;
    hop->session = gc;
    hop->SetEnabled(false);
    auto* ballPart = ballObj->AddComponent<Ball>();
    ballPart->services = &services;
    ballPart->session = gc;
    SceneObject* broken = SceneObject::Create("BrokenEffect");
    broken->SetActive(false);
    ballPart->brokenEffect = broken;
    gc->ball = ballObj;
    gc->ballPhysics = hop;
    auto* follow = cam->AddComponent<Follow>();
    follow->aim = ballObj;
    follow->session = gc;

    SceneObject* shadow = SceneObject::Create("ShadowBall");
    shadow->transform().localPosition = {0, 0, 0};
    gc->shadowBall = shadow;

    SceneObject* tile = MakeThemeTile(theme);

    SceneObject* diamond = SceneObject::Create("Diamond");
    diamond->transform().localPosition = {0, 1.2f, 0};
    SceneObject* gem = SceneObject::Create("Gem", diamond);
    Collider::AddSphere(gem, 0.8f, true);
    auto* dia = gem->AddComponent<Diamond>();
    dia->services = &services;
    dia->mesh = SceneObject::Create("Mesh", gem);
    dia->effect = SceneObject::Create("Effect", gem);
    dia->effect->SetActive(false);
    // The whole diamond stays inactive; the spawner receives it below as its diamond object.
    diamond->SetActive(false);

    SceneObject* spawnerObj = SceneObject::Create("Spawner");
    auto* sp = spawnerObj->AddComponent<Spawner>();
    sp->services = &services;
    sp->session = gc;
    gc->track = sp;
    sp->ballPhysics = hop;
    hop->track = sp;
    follow->track = sp;
    sp->block = tile;
    sp->diamond = diamond;
    sp->followCamera = cam;
    sp->ball = ballObj;
    // Captures the theme by value because the spawner keeps this function after the builder has
    // returned.
    sp->makeTile = [theme] { return MakeThemeTile(theme); };
    ballPart->track = sp;
    hud->track = sp;

    // Segments are spaced by exactly their own length, so neighbours meet without a gap or an
    // overlap. Changing the spacing or the box depth alone would break that.
    for (int i = 0; i < 4; ++i) {
        SceneObject* g = SceneObject::Create("Ground" + std::to_string(i));
        g->SetTag(GAMETAG::Ground);
        g->transform().localPosition = {0, -12, Spawner::groundPathLength * static_cast<float>(i)};
        Collider::AddBox(g, {30, 1, Spawner::groundPathLength}, true);
        sp->groundParts.push_back(g);
    }

    // Below the lowest dip of a tile; whatever misses a tile falls into it.
    SceneObject* death = SceneObject::Create("DeathZone");
    // The box is 4 tall around y = -5, so it spans -7 to -3. It is only 60 deep, hence the
    // follower that targets the ball.
    death->transform().localPosition = {0, -5, 0};
    Collider::AddBox(death, {200, 4, 60}, true);
    auto* deathVolume = death->AddComponent<DeathTrigger>();
    deathVolume->services = &services;
    deathVolume->session = gc;
    death->AddComponent<TrackFollower>()->target = ballObj;

    // From 6 units behind the ball to far beyond the fly-in of the newest tile.
    SceneObject* col = SceneObject::Create("Collector");
    constexpr float kLength = 2000;
    Collider::AddBox(col, {400, 200, kLength}, true);
    col->AddComponent<Rigidbody>()->isKinematic = true;
    auto* c = col->AddComponent<Collector>();
    c->target = ballObj;
    c->session = gc;
    c->track = sp;
    // The box is centred on its object, so half its length is added to put the rear face at -6:
    // 994 - 1000 = -6.
    c->offsetZ = -6 + kLength / 2;
    // Starts at the offset already, matching a ball at z = 0, so the volume is in place before its
    // component first runs.
    col->transform().localPosition = {0, 0, c->offsetZ};

    // Comes after the wiring above, since it is handed the spawner, ball and camera as a finished
    // scene.
    ThemeLook::DressScene(theme, sp, ballObj, cam);

    if (Autopilot::Enabled()) {
        auto* pilot = SceneObject::Create("Autopilot")->AddComponent<Autopilot>();
        pilot->session = gc;
        pilot->track = sp;
        pilot->hud = hud;
        pilot->ball = ballPart;
    }
}

void RegisterThemeScenes(const Services& services) {
    ThemeLook::RegisterResources();
    // The builder runs later, so the loop index is captured by value, while the services are
    // captured by reference and must still exist then. The count has to match ThemeLook::kThemes.
    for (int i = 0; i < 8; ++i)
        SceneManager::Register("Theme" + std::to_string(i), [i, &services] { BuildThemeScene(i, services); });
}
