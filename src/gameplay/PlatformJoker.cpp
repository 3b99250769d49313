/*
 * Positions one tile each frame by the effect in progress: a fly-in takes over entirely, otherwise
 * the sweep sets x and the dip sets y. Moving, SinkEffect and FlyEffect set the state, and Update
 * plays it out.
 */
#include "gameplay/ThemeTraits.h"
#include "gameplay/PlatformJoker.h"

#include <cmath>

#include "content/RemoteVariables.h"
#include "gameplay/GameController.h"
#include "gameplay/Physics2.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

void PlatformJoker::Moving(bool moving, bool fwd, bool /*isPingPong*/) {
    isMoving = moving;
    forward = fwd;
    t = Random::Range(0.0f, 100.0f) / 100.0f;
    center = 0;
    movingTime = RemoteVariables::Block_MovingTime / (ballPhysics ? ballPhysics->timeScale : 1.0f);
    distance = RemoteVariables::Block_MaxDistance;
    if (isMoving) {
        Vector3 p = transform().localPosition;
        p.x = curve_moving.Evaluate(t) * distance + center;
        transform().localPosition = p;
    }
}

void PlatformJoker::SinkEffect() { sinkTime = 1; }

void PlatformJoker::FlyEffect() {
    // A track rebuilt between runs stands in place at once.
    if (!session || session->game == GameStatus::DIE) return;
    flyTime = 1;
    // The current position becomes the landing point, so the tile must be placed, and Moving
    // called, before this.
    flyEndPosition = transform().localPosition;
    Vector3 p = flyEndPosition;
    if (ThemeTraits::Of(themeId).tilesRiseFromBelow)
        p.y -= 10;
    else
        p.z += 50;
    transform().localPosition = p;
}

float PlatformJoker::SweepX(const PlatformJoker& pj, float dt, bool* forwardOut, float* tOut) {
    bool fwd = pj.forward;
    float tt = pj.t;
    // The phase may pass an end by one step; the turn comes on the next call. Going back reads the
    // curve mirrored: at phase 0.75, x is center minus curve(0.25) times distance.
    if (fwd && tt > 1) fwd = false;
    if (!fwd && tt < 0) fwd = true;
    float d = pj.movingTime > 0 ? dt / pj.movingTime : 0;
    float x;
    if (fwd) {
        tt += d;
        x = pj.curve_moving.Evaluate(tt) * pj.distance + pj.center;
    } else {
        tt -= d;
        x = pj.center - pj.curve_moving.Evaluate(1 - tt) * pj.distance;
    }
    if (forwardOut) *forwardOut = fwd;
    if (tOut) *tOut = tt;
    return x;
}

void PlatformJoker::Update() {
    if (std::fabs(Time::timeScale - 1.0f) > 1e-6f) return;
    float dt = Time::deltaTime;
    Transform& tr = transform();
    if (flyTime > 0) {
        const bool below = ThemeTraits::Of(themeId).tilesRiseFromBelow;
        flyTime -= dt * (below ? 3.0f : 5.0f);
        float c = services->settings->DefaultCurve().Evaluate(flyTime);
        tr.localPosition = below ? flyEndPosition + Vector3{0, -10, 0} * c : flyEndPosition + Vector3{0, 0, 40} * c;
        return;
    }
    // A negative value means the fly-in has just run out: this frame snaps to the exact end, and 0
    // then lets sweep and dip run from the next.
    if (flyTime < 0) {
        tr.localPosition = flyEndPosition;
        flyTime = 0;
        return;
    }
    Vector3 p = tr.localPosition;
    if (isMoving) p.x = SweepX(*this, dt, &forward, &t);
    if (sinkTime > 0) {
        sinkTime -= dt * 7;
        p.y = curve.Evaluate(sinkTime) * RemoteVariables::Block_Sag;
    }
    tr.localPosition = p;
}

void PlatformJoker::OnDisable() {
    // Cancels running effects, so a tile enabled again does not resume them halfway.
    sinkTime = 0;
    flyTime = 0;
}
