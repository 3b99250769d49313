/*
 * Eases the camera toward its aim during a live run, and keeps the overlay at its starting z
 * distance from the camera in any state.
 */
#include "gameplay/Follow.h"

#include <algorithm>

#include "content/RemoteVariables.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

// The share of the sideways gap closed each frame: a speed of 1.25 closes half, 2.5 or more all of
// it.
float Follow::SidewaysGain() { return std::clamp(RemoteVariables::CameraFollowSpeed / 2.5f, 0.0f, 1.0f); }

float Follow::ForwardGain(float bmp) {
    float fps = Time::targetFrameRate > 0 ? static_cast<float>(Time::targetFrameRate) : 60.0f;
    // Scaled by the target frame rate: a bmp of 125 gives 0.05 per frame at 60 and 0.025 at 120.
    return std::clamp(bmp / 2500.0f * 60.0f / fps, 0.0f, 1.0f);
}

void Follow::Awake() {
    y = transform().position().y;
    if (overlay) zOverlay = overlay->transform().position().z - transform().position().z;
}

void Follow::LateUpdate() {
    if (aim && session && session->game == GameStatus::LIVE) {
        Vector3 a = aim->transform().position();
        if (Time::timeScale == 0) a.z -= 4;
        Vector3 p = transform().position();
        p.x += (a.x - p.x) * SidewaysGain();
        // The height from Awake is kept, so the camera does not bob with the aim.
        p.y = y;
        deltaZ = a.z - p.z;
        float bmp = track ? track->bmp : 0;
        p.z += ForwardGain(bmp) * deltaZ;
        transform().SetPosition(p);
    }
    if (overlay) {
        Vector3 o = overlay->transform().position();
        o.z = transform().position().z + zOverlay;
        overlay->transform().SetPosition(o);
    }
}
