/*
 * Follows its target along z and, during a live run, reuses what drops out of its volume: trees
 * and ground parts are shifted forward, and tiles are handed back to the track to be spawned
 * again.
 */
#include "gameplay/Collector.h"

#include "gameplay/GAMETAG.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

void Collector::LateUpdate() {
    if (!target) return;
    Vector3 p = transform().position();
    p.z = target->transform().position().z + offsetZ;
    transform().SetPosition(p);
}

void Collector::OnTriggerExit(Collider* other) {
    Spawner* sp = track;
    if (!session || !sp || session->game != GameStatus::LIVE) return;
    SceneObject* o = other->gameObject();
    if (o->CompareTag(GAMETAG::Tree)) {
        o->transform().localPosition.z += 120;
    } else if (o->CompareTag(GAMETAG::Ground)) {
        o->transform().localPosition.z += Spawner::groundPathLength * static_cast<float>(sp->groundParts.size() - 1);
    } else if (o->CompareTag(GAMETAG::Block)) {
        SceneObject* root = o->parent();
        Block& tile = sp->GetBlockByName(root ? root->name() : std::string());
        // Done before the respawn, so sparkles from the last landing do not show at the tile's new
        // place.
        tile.HideSparkles();
        sp->spawn(tile);
    }
}
