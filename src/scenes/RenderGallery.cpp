/*
 * Sets up a showcase scene that exercises the renderer: blended backgrounds, lit meshes, flat and
 * camera-facing sprites, 3D text, a trail, a point light and particles. The scene is built once,
 * and its motion then comes from the Animators, the particle systems and the GalleryBall
 * component. Decals and effects find their tile by index through track->child, so the tiles have
 * to be the track's first children. The helpers supply the generated pictures and the clip of the
 * Perfect label.
 */
#include "scenes/RenderGallery.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureGenerator.h"
#include "platform/render/TrailRenderer.h"
#include "progress/BallSkins.h"
#include "scenes/GalleryBall.h"
#include "scenes/ThemeLook.h"

namespace {
// Paints the layers into one picture from back to front: gradient, clouds, dots. The clouds are
// made at the sky's own 270 by 480 and reach at most 0.22 alpha, so the gradient stays visible
// through them.
PicturePtr NightSky() {
    auto sky = TextureGenerator::LinearGradient(
        270, 480, Gradient({{{0.05f, 0.04f, 0.20f}, 0}, {{0.30f, 0.10f, 0.45f}, 0.6f}, {{0.85f, 0.35f, 0.45f}, 1}}, {}));
    auto clouds = TextureGenerator::Noise(270, 480, 60, 7, {1, 1, 1, 0}, {1, 1, 1, 0.22f});
    TextureGenerator::Overlay(*sky, *clouds, 1);
    // Each row is centre x, centre y and radius in pixels.
    const float dots[][3] = {{40, 60, 14}, {210, 110, 22}, {120, 200, 10}, {60, 330, 18}, {230, 380, 12}};
    for (auto& d : dots) TextureGenerator::DrawSoftCircle(*sky, d[0], d[1], d[2], {1, 0.9f, 1, 0.5f});
    return sky;
}

// The same size as NightSky's picture, over which the cross-fade lays it.
PicturePtr Dawn() {
    return TextureGenerator::LinearGradient(
        270, 480, Gradient({{{0.95f, 0.75f, 0.35f}, 0}, {{0.95f, 0.45f, 0.30f}, 1}}, {}));
}

// Alpha rises within 0.25 s, holds until 0.8 s and is back at 0 at 1.2 s. The last key sits at the
// clip's length, so the loop restarts while the label is invisible.
AnimationClip FadeInOut() {
    AnimationClip clip;
    clip.length = 1.2f;
    clip.loop = true;
    clip.Add(AnimationClip::Property::Alpha,
             AnimationCurve({{0, 0, 0, 0}, {0.25f, 1, 0, 0}, {0.8f, 1, 0, 0}, {1.2f, 0, 0, 0}}));
    // The scale jumps from 1.15 back to 0.8 at the restart, which goes unseen because alpha is 0
    // at both ends.
    clip.Add(AnimationClip::Property::Scale, AnimationCurve::EaseInOut(0, 0.8f, 1.2f, 1.15f));
    return clip;
}
}  // namespace

// The camera is made first because the ball's mover takes a pointer to it, and the track before
// whatever lies on a tile.
void BuildRenderGallery() {
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->transform().localPosition = {0, 4.2f, -6.5f};
    // Tilted down by 24 degrees from 4.2 up, the view's centre meets the track 4.2 / tan 24 = 9.4
    // ahead, near z 2.9, close to tile 1 at z 3.
    cam->transform().localRotation = Quaternion::Euler(24, 0, 0);
    cam->AddComponent<Camera>()->fieldOfView = 60;

    // Two backgrounds cross-fading by alpha.
    SceneObject* bg = SceneObject::Create("Backgrounds");
    SceneObject* bg0 = SceneObject::Create("Bg0", bg);
    // Nothing lies behind this layer, so it needs no blending. The dawn comes over it through its
    // sortingOrder.
    bg0->AddComponent<ScreenImage>(NightSky())->opaque = true;
    SceneObject* bg1 = SceneObject::Create("Bg1", bg);
    auto* dawn = bg1->AddComponent<ScreenImage>(Dawn());
    dawn->sortingOrder = 1;
    auto* fade = bg1->AddComponent<Animator>();
    AnimationClip cross;
    cross.length = 8;
    cross.loop = true;
    // Even at the peak, 4 s in, the dawn reaches only 0.6, so the night is never fully covered.
    // Equal values at 0 and 8 s keep the loop free of a jump.
    cross.Add(AnimationClip::Property::Alpha, AnimationCurve({{0, 0, 0, 0}, {4, 0.6f, 0, 0}, {8, 0, 0, 0}}));
    fade->AddState("Cross", cross);
    // Must repeat the name given to AddState, as this string selects the clip.
    fade->defaultState = "Cross";

    // The track: a row of tiles sharing one material, one with its own colour, labels on top.
    auto tileMat = std::make_shared<Material>(Color{0.25f, 0.85f, 0.95f});
    SceneObject* track = SceneObject::Create("Track");
    for (int i = 0; i < 8; ++i) {
        SceneObject* tile = SceneObject::Create("Tile" + std::to_string(i), track);
        // The remainder moves the tiles through left, middle and right: tile 4 gets 4 % 3 - 1 = 0,
        // so x 0 and z 12, and tile 5 gets x 1.2 and z 15.
        tile->transform().localPosition = {(i % 3 - 1) * 1.2f, 0, i * 3.0f};
        SceneObject* square = SceneObject::Create("Square", tile);
        square->transform().localScale = {2.2f, 0.35f, 2.2f};
        // Lowered by half its height of 0.35, so the top face lies at the tile's y 0 and flat
        // things are placed just above that.
        square->transform().localPosition = {0, -0.175f, 0};
        auto* mr = square->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, tileMat);
        if (i == 2) mr->material().color = {0.95f, 0.35f, 0.55f};
        SceneObject* label = SceneObject::Create("Label", tile);
        label->transform().localPosition = {0, 0.01f, 0};
        // Labels count from 1, so track->child(4) is the tile that reads "5". The four-letter word
        // gets a smaller size than the digits to suit the tile.
        auto* tm = label->AddComponent<TextMesh>(i == 3 ? "BEAT" : std::to_string(i + 1), i == 3 ? 0.5f : 0.9f,
                                                 Color{1, 1, 1, 0.85f});
        tm->facing = SpriteRenderer::Facing::Up;
        tm->depthBias = 0.05f;
    }
    // Hit shadow and fire mark lying on tile 1.
    SceneObject* shadow = SceneObject::Create("HitShadow", track->child(1));
    // Parented to the tile and not to its Square, whose uneven scale would distort it.
    shadow->transform().localPosition = {0, 0.02f, 0};
    auto* sh = shadow->AddComponent<SpriteRenderer>(TextureGenerator::SoftCircle(64, 0.4f), 1.6f, 1.6f,
                                                    SpriteRenderer::Facing::Up);
    sh->color = {0, 0, 0, 0.45f};
    // The flat layers are only 0.01 apart in height, so depth biases of 0.04 here, 0.05 for the
    // label and 0.06 for the fire mark help to separate them.
    sh->depthBias = 0.04f;
    SceneObject* fire = SceneObject::Create("TOP-FIRE", track->child(4));
    fire->transform().localPosition = {0, 0.03f, 0};
    auto* fr = fire->AddComponent<SpriteRenderer>(TextureGenerator::RoundedRect(64, 64, 14, {1, 1, 1, 1}), 2.1f, 2.1f,
                                                  SpriteRenderer::Facing::Up);
    fr->color = {1, 0.55f, 0.1f, 0.6f};
    fr->blend = RenderBlend::Additive;
    fr->depthBias = 0.06f;

    // Scenery: tinted sprites standing beside the track, a star facing the camera.
    auto pillar = TextureGenerator::RoundedRect(32, 128, 12, {1, 1, 1, 1}, 3, {0.8f, 0.8f, 1, 1});
    // Side takes only -1 and 1, which keeps the middle free. These sprites join the track after
    // its eight tiles, so the child indexes used below still mean tiles.
    for (int i = 0; i < 4; ++i)
        for (int side = -1; side <= 1; side += 2) {
            SceneObject* p = SceneObject::Create("Scenery", track);
            p->transform().localPosition = {side * 4.2f, 1.2f, 2 + i * 6.0f};
            auto* sr = p->AddComponent<SpriteRenderer>(pillar, 0.8f, 3.2f);
            sr->color = side < 0 ? Color{0.55f, 0.4f, 0.95f, 0.9f} : Color{0.4f, 0.75f, 0.95f, 0.9f};
        }
    SceneObject* star = SceneObject::Create("Star", track);
    star->transform().localPosition = {2.2f, 3.2f, 12};
    auto* st = star->AddComponent<SpriteRenderer>(TextureGenerator::SoftCircle(64, 0.6f), 1.2f, 1.2f,
                                                  SpriteRenderer::Facing::Camera);
    st->color = {1, 0.95f, 0.6f, 1};
    st->blend = RenderBlend::Additive;

    // The ball: glowing sphere with a trail, a light, and a particle trail.
    auto ballMat = std::make_shared<Material>(Color{1, 1, 1}, Color{0.9f, 0.25f, 0.55f});
    SceneObject* ball = SceneObject::Create("Ball");
    ball->transform().localScale = {0.8f, 0.8f, 0.8f};
    ball->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, ballMat);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.35f;
    trail->startWidth = 0.6f;
    // Alpha falls from 0.8 to 0 along the trail, so its tail ends without a visible edge.
    trail->color = Gradient({{{1, 0.9f, 1}, 0}, {{1, 0.3f, 0.6f}, 1}}, {{0.8f, 0}, {0, 1}});
    auto* mover = ball->AddComponent<GalleryBall>();
    mover->cameraObject = cam;
    SceneObject* light = SceneObject::Create("RoundLight", ball);
    auto* pl = light->AddComponent<PointLight>();
    pl->range = 2.2f;
    pl->color = {1, 0.4f, 0.7f};
    pl->intensity = 1.4f;
    // The game's own particle effects, as play makes them: the ball's trail in the first skin's
    // colours, a broken tile's burst on the tile ahead (repeated every 0.6 s here, where play
    // fires it once per landing) and the glitter over a tile.
    ThemeLook::MakeBallTrail(BallSkins::All()[0].trail, ball);
    // The burst comes on an object of its own, so it is moved under the tile afterwards. Loop and
    // duration are set before Play so that they hold from the first burst.
    ParticleSystem* burst = ThemeLook::MakeBreakBurst(0);
    burst->gameObject()->SetParent(track->child(4));
    burst->main.loop = true;
    burst->main.duration = 0.6f;
    burst->Play();
    SceneObject* glitter = SceneObject::Create("PS", track->child(6));
    ThemeLook::AddTileSparkles(glitter)->Play();

    // The Perfect label, fading in and out above the track.
    SceneObject* perfect = SceneObject::Create("Perfect", ball);
    // The ball's scale of 0.8 applies to its children, so the label floats 2.2 * 0.8 = 1.76 above
    // the ball's centre and travels with it.
    perfect->transform().localPosition = {0, 2.2f, 0};
    auto* pt = perfect->AddComponent<TextMesh>("PERFECT", 0.9f, Color{1, 0.95f, 0.4f});
    pt->facing = SpriteRenderer::Facing::Camera;
    auto* anim = perfect->AddComponent<Animator>();
    anim->AddState("FadeInOut", FadeInOut());
    anim->defaultState = "FadeInOut";
}
