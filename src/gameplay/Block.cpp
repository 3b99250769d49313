/*
 * Paints all surface materials of a tile alike, which is why reading the first one back is enough,
 * and switches its sparkles off.
 */
#include "gameplay/Block.h"

#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

void Block::SetColor(const Color& c) {
    for (Material* m : ma) m->color = c;
}

void Block::HideSparkles() {
    if (psSystem) psSystem->Stop(true);
    if (ps) ps->SetActive(false);
}

Color Block::GetColor() const { return ma.empty() ? Color{0, 0, 0, 1} : ma.front()->color; }
