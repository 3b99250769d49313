/*
 * Copies the target's z plus an offset, leaving x and y alone.
 */
#include "gameplay/TrackFollower.h"

#include "platform/scene/SceneObject.h"

void TrackFollower::LateUpdate() {
    if (!target) return;
    Vector3 p = transform().position();
    p.z = target->transform().position().z + offsetZ;
    transform().SetPosition(p);
}
