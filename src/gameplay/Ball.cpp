/*
 * Turns the ball's trigger contacts into game events while a run is live. On a tile, the physics
 * part cached in Awake must first accept the jump; then the ball is set on the tile, judged by its
 * sideways distance from the tile's centre, and announced through landed() with the updated
 * streak. On a decoy there is no jump: the break effect plays in the decoy's colour and the decoy
 * is hidden. An exception raised on the way, listeners included, is logged here and goes no
 * further.
 */
#include "gameplay/Ball.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "content/RemoteVariables.h"
#include "gameplay/GAMETAG.h"
#include "gameplay/GameController.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Time.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

Signal<const Ball::Landing&>& Ball::landed() {
    static Signal<const Landing&> s;
    return s;
}

// The sign tells which kind of streak is running, and a change of kind restarts it at one: from 3
// a Perfect gives 4 and a miss gives -1; from -2 a miss gives -3 and a Perfect gives 1.
int Ball::NextPerfectCount(int count, bool perfect) {
    if (perfect) return count < 0 ? 1 : count + 1;
    return count <= 0 ? count - 1 : -1;
}

void Ball::Awake() {
    b = this;
    ph = gameObject()->GetComponent<Physics2>();
    cTransform = &transform();
}

void Ball::OnDestroy() {
    // A newer ball may already have taken the pointer in its Awake, so it is cleared only if it is
    // still this one.
    if (b == this) b = nullptr;
}

double Ball::TouchMoment(const Collider& surface) const {
    const double now = Time::time;
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    auto* self = gameObject()->GetComponent<Collider>();
    if (!rb || !self || self->shape != Collider::Shape::Sphere || !Physics::InStep()) return now;
    const double v = rb->velocity().y;
    // How far the ball's lowest point has sunk below the surface's top; zero or less means no
    // overlap to date back from.
    const double depth = surface.WorldCenter().y + surface.WorldHalfExtents().y + self->WorldRadius() -
                         transform().position().y;
    if (v >= 0 || depth <= 0) return now;
    // Back along the fall: depth = |v| d - k d^2, with k = -g / 2 (the fall quickens toward now).
    const double k = rb->useGravity ? -0.5 * Physics::gravity.y : 0.0;
    // With v = -10, gravity -20 (k = 10) and depth 0.9, disc is 64 and the smaller root gives d =
    // (10 - 8) / 20 = 0.1 s. Without gravity k is 0 and the root would divide by zero, so plain
    // depth over speed is used.
    const double disc = v * v - 4 * k * depth;
    double d = k > 1e-9 && disc >= 0 ? (-v - std::sqrt(disc)) / (2 * k) : depth / -v;
    // It did not touch at the step before, which found no contact.
    return now - std::clamp(d, 0.0, static_cast<double>(Time::fixedDeltaTime));
}

void Ball::OnTriggerEnter(Collider* other) {
    GameController* gc = session;
    Spawner* sp = track;
    if (!gc || !sp || gc->game != GameStatus::LIVE) return;
    try {
        SceneObject* o = other->gameObject();
        if (o->CompareTag(GAMETAG::Block)) {
            // Measured before the ball is moved, since the depth comes from its height at contact.
            const double touched = TouchMoment(*other);
            if (!ph || !ph->Jump()) return;
            landedAt = touched;
            Vector3 p = transform().position();
            // x is kept, because the distance from the tile's centre is judged from it below.
            transform().SetPosition({p.x, 0.2f, o->transform().position().z});
            Block& tile = sp->GetBlockByName(o->parent() ? o->parent()->name() : std::string());
            float dx = std::fabs(transform().position().x - o->transform().position().x);
            bool perfect = dx <= RemoteVariables::Block_PerfectSize;
            perfectCount = NextPerfectCount(perfectCount, perfect);
            landedNumber = tile.number;
            // Raised before the reset below, so listeners see the full count: with a trigger of 3,
            // the third miss in a row is sent as -3 and then becomes 0.
            landed().Emit(Landing{tile, *ph, dx, perfect, perfectCount, landedAt});
            // Too many misses in a row: the track has shrunk its tiles, the streak starts over.
            if (RemoteVariables::Block_BadTrigger == -perfectCount) perfectCount = 0;
        } else if (o->CompareTag(GAMETAG::BlockClone)) {
            // The decoy breaks; the ball is not launched and falls on.
            services->sound->PlayDiamond();
            SceneObject* root = o->parent();
            if (brokenEffect) {
                brokenEffect->transform().SetPosition(transform().position());
                brokenEffect->SetActive(true);
                if (auto* p = brokenEffect->GetComponent<ParticleSystem>()) {
                    Color c{0, 0, 0, 1};
                    for (const Block& d : sp->cloneList)
                        if (d.obj == root) c = d.GetColor();
                    p->main.startColor = Color::Lerp(c, Color{1, 1, 1, 1}, 0.6f);
                    p->Play();
                }
            }
            if (EventLog::IsOpen()) EventLog::Write("decoy", {{"score", gc->score}});
            if (root) root->SetActive(false);
        }
    } catch (const std::exception& e) {
        Log::Line(std::string("Velkaron Ball.OnTriggerEnter ex:") + e.what());
    }
}
