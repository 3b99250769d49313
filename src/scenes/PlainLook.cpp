/*
 * Attaches visuals to objects the caller already made: a sphere, a box, or 3D text with its
 * LabelText. The ball's call also creates the scene-wide "Background" object, so calling it twice
 * would add a second sky.
 */
#include "scenes/PlainLook.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureGenerator.h"
#include "scenes/LabelText.h"

void AddPlainLook(SceneObject* ball) {
    SceneObject* bg = SceneObject::Create("Background");
    auto* sky = bg->AddComponent<ScreenImage>(TextureGenerator::LinearGradient(
        180, 320, Gradient({{{0.10f, 0.12f, 0.30f}, 0}, {{0.45f, 0.30f, 0.55f}, 1}}, {})));
    sky->opaque = true;
    ball->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, std::make_shared<Material>(Color{1, 1, 1}));
}

void AddPlainTileLook(SceneObject* square) {
    // The Material is made anew per call, so tiles do not share one.
    square->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, std::make_shared<Material>(Color{0.3f, 0.8f, 0.95f}));
}

void AddPlainLabelLook(SceneObject* text) {
    text->AddComponent<TextMesh>("", 1.2f, Color{1, 1, 1});
    text->AddComponent<LabelText>();
}
