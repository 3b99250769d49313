#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

Vector3 Physics::gravity{0, -9.81f, 0};

struct PhysicsAccess {
    static Vector3& velocity(Rigidbody* b) { return b->velocity_; }
    static double& since(Rigidbody* b) { return b->since_; }
};

namespace {
constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator==(const PairKey&) const = default;
};
// Pair sets are sorted vectors: they keep their capacity, so a steady step allocates nothing.
bool PairLess(const PairKey& x, const PairKey& y) {
    std::less<const Collider*> less;
    return x.a != y.a ? less(x.a, y.a) : less(x.b, y.b);
}
bool Has(const std::vector<PairKey>& sorted, const PairKey& k) {
    return std::binary_search(sorted.begin(), sorted.end(), k, PairLess);
}

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
struct Event {
    EventKind kind;
    Collider* a;
    Collider* b;
};

bool g_installed = false;
bool g_inStep = false;
double g_frameEnd = 0;  // game time of the frame whose steps are running
std::vector<Collider*> g_colliders;  // registration order: contacts are reported in this order
std::unordered_set<const Collider*> g_live;
// Nodes of unregistered colliders, reused by Register: a diamond shown on a landing must not allocate.
std::vector<std::unordered_set<const Collider*>::node_type> g_spareNodes;
std::vector<Rigidbody*> g_bodies;
std::vector<PairKey> g_contacts;  // overlapping pairs at the last step, in discovery order
std::vector<PairKey> g_contactSet;  // g_contacts, sorted

// Reused between steps: a step allocates nothing once the scene has settled.
std::vector<Collider*> g_active;
std::vector<Rigidbody*> g_attached;
std::vector<std::size_t> g_withBody;  // indices into g_active of the volumes with a body
// World volumes of g_active, taken when a pair first needs them; a push of a body (Resolve)
// moves volumes, so it makes every one be taken again.
std::vector<Collider::Volume> g_volumes;
std::vector<std::uint64_t> g_volumeStamp;
std::uint64_t g_stamp = 0;
std::vector<PairKey> g_now;
std::vector<PairKey> g_nowSet;
std::vector<Event> g_events;

PairKey Key(const Collider* x, const Collider* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

void Integrate() {
    double now = Time::time;
    for (Rigidbody* b : g_bodies) {
        if (!b->isActiveAndEnabled() || b->destroyed()) continue;
        double dt = now - PhysicsAccess::since(b);
        PhysicsAccess::since(b) = now;
        if (b->isKinematic || dt <= 0) continue;
        float t = static_cast<float>(dt);
        Vector3 a = b->useGravity ? Physics::gravity : Vector3{};
        Transform& tr = b->transform();
        tr.SetPosition(tr.position() + PhysicsAccess::velocity(b) * t + a * (0.5f * t * t));
        PhysicsAccess::velocity(b) += a * t;
    }
}

bool Dynamic(const Rigidbody* b) { return b && !b->isKinematic; }

// Smallest push that separates the volumes, pointing from b toward a; zero when they only touch.
Vector3 Separation(const Collider& a, const Collider& b) {
    Vector3 ca = a.WorldCenter(), cb = b.WorldCenter();
    auto boxPush = [](Vector3 c, Vector3 h, Vector3 p, float r, float sign) {
        // p (with radius r) against the box c,h: push along the axis of least penetration.
        Vector3 d = p - c;
        float px = h.x + r - std::fabs(d.x), py = h.y + r - std::fabs(d.y), pz = h.z + r - std::fabs(d.z);
        if (px <= 0 || py <= 0 || pz <= 0) return Vector3{};
        if (px <= py && px <= pz) return Vector3{(d.x >= 0 ? px : -px) * sign, 0, 0};
        if (py <= pz) return Vector3{0, (d.y >= 0 ? py : -py) * sign, 0};
        return Vector3{0, 0, (d.z >= 0 ? pz : -pz) * sign};
    };
    if (a.shape == Collider::Shape::Sphere && b.shape == Collider::Shape::Sphere) {
        Vector3 d = ca - cb;
        float dist = d.Magnitude(), pen = a.WorldRadius() + b.WorldRadius() - dist;
        if (pen <= 0) return {};
        return dist > 1e-6f ? d * (pen / dist) : Vector3{0, pen, 0};
    }
    if (a.shape == Collider::Shape::Box && b.shape == Collider::Shape::Box) {
        Vector3 ha = a.WorldHalfExtents();
        return boxPush(cb, b.WorldHalfExtents() + ha, ca, 0, 1);
    }
    if (a.shape == Collider::Shape::Sphere) return boxPush(cb, b.WorldHalfExtents(), ca, a.WorldRadius(), 1);
    return boxPush(ca, a.WorldHalfExtents(), cb, b.WorldRadius(), -1);
}

const Collider::Volume& VolumeOf(std::size_t i) {
    if (g_volumeStamp[i] != g_stamp) {
        g_volumes[i] = g_active[i]->WorldVolume();
        g_volumeStamp[i] = g_stamp;
    }
    return g_volumes[i];
}

// On the first step of a contact the bodies keep their velocity, so that the collision handlers
// see the approach (a bounce is theirs to make); later steps take out the motion into the surface.
void Resolve(Collider* a, Rigidbody* ra, Collider* b, Rigidbody* rb, bool entering) {
    Vector3 push = Separation(*a, *b);
    float len = push.Magnitude();
    if (len <= 0) return;
    ++g_stamp;  // the pushed bodies' volumes have moved
    Vector3 n = push / len;
    bool da = Dynamic(ra), db = Dynamic(rb);
    float share = (da && db) ? 0.5f : 1.0f;
    auto apply = [&](Rigidbody* body, Vector3 dir) {
        Transform& t = body->transform();
        t.SetPosition(t.position() + dir * (len * share));
        float into = Vector3::Dot(body->velocity(), dir);
        if (into < 0 && !entering) PhysicsAccess::velocity(body) -= dir * into;
    };
    if (da) apply(ra, n);
    if (db) apply(rb, -n);
}

void Deliver(SceneObject* obj, EventKind kind, Collider* other) {
    if (!obj) return;
    // Copy: a handler may add or remove components. One kept buffer per nesting depth (a
    // deque, so deeper ones never move the outer ones), hence no allocation in a steady frame.
    static std::deque<std::vector<Component*>> buffers;
    static std::size_t depth = 0;
    if (buffers.size() <= depth) buffers.emplace_back();
    std::vector<Component*>& comps = buffers[depth];
    comps.clear();
    for (auto& c : obj->components()) comps.push_back(c.get());
    struct Nest {
        Nest() { ++depth; }
        ~Nest() { --depth; }
    } nest;
    for (Component* c : comps) {
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        try {
            switch (kind) {
                case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventKind::TriggerExit: c->OnTriggerExit(other); break;
                case EventKind::CollisionEnter: c->OnCollisionEnter(other); break;
            }
        } catch (const std::exception& e) {
            Log::Line(std::string("Physics.Deliver ex:") + e.what());
        }
    }
}

void DeliverBoth(const Event& e) {
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a : e.b;
        Collider* other = side == 0 ? e.b : e.a;
        // Earlier handlers of this step may have switched either volume off.
        if (!g_live.count(self) || !g_live.count(other)) return;
        SceneObject* obj = self->gameObject();
        Deliver(obj, e.kind, other);
        if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != obj && g_live.count(self))
            Deliver(body->gameObject(), e.kind, other);
    }
}

void RemoveContactsOf(const Collider* c) {
    if (g_contacts.empty()) return;
    std::erase_if(g_contacts, [&](const PairKey& k) {
        if (k.a != c && k.b != c) return false;
        return true;
    });
    std::erase_if(g_contactSet, [&](const PairKey& k) { return k.a == c || k.b == c; });
}
}  // namespace

void Physics::Install() {
    if (g_installed) return;
    g_installed = true;
    // Input pumps run before the steps, when Time::time still holds the previous frame's time.
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { g_frameEnd = Time::time + Time::deltaTime; });
    LoopHooks::AddPump(LoopHooks::Phase::Physics, [] { Step(); });
}

double Physics::StepLag() { return g_inStep ? std::max(0.0, g_frameEnd - Time::time) : 0.0; }
bool Physics::InStep() { return g_inStep; }

void Physics::Step() {
    g_inStep = true;
    struct Leave {
        ~Leave() { g_inStep = false; }
    } leave;
    Integrate();

    g_active.clear();
    g_attached.clear();
    for (Collider* c : g_colliders)
        if (!c->destroyed() && c->isActiveAndEnabled()) {
            g_active.push_back(c);
            g_attached.push_back(c->attachedRigidbody());
        }
    if (g_volumes.size() < g_active.size()) {
        g_volumes.resize(g_active.size());
        g_volumeStamp.resize(g_active.size(), 0);
    }
    ++g_stamp;

    g_now.clear();
    g_nowSet.clear();
    g_events.clear();
    // Pairs in (i, j) order, i < j; two fixed volumes never meet, so a fixed i is paired only
    // with the later volumes that have a body.
    g_withBody.clear();
    for (std::size_t i = 0; i < g_active.size(); ++i)
        if (g_attached[i]) g_withBody.push_back(i);
    auto test = [](std::size_t i, std::size_t j) {
        Collider* a = g_active[i];
        Collider* b = g_active[j];
        Rigidbody* ra = g_attached[i];
        Rigidbody* rb = g_attached[j];
        if (ra == rb || a->gameObject() == b->gameObject()) return;
        if (!Collider::Overlap(VolumeOf(i), VolumeOf(j))) return;
        PairKey k = Key(a, b);
        bool trigger = a->isTrigger || b->isTrigger;
        bool entering = !Has(g_contactSet, k);
        if (!trigger) Resolve(a, ra, b, rb, entering);
        g_now.push_back(k);
        if (entering) g_events.push_back({trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, a, b});
    };
    std::size_t laterBody = 0;  // first entry of g_withBody after i
    for (std::size_t i = 0; i < g_active.size(); ++i) {
        while (laterBody < g_withBody.size() && g_withBody[laterBody] <= i) ++laterBody;
        if (g_attached[i])
            for (std::size_t j = i + 1; j < g_active.size(); ++j) test(i, j);
        else
            for (std::size_t k = laterBody; k < g_withBody.size(); ++k) test(i, g_withBody[k]);
    }
    g_nowSet.assign(g_now.begin(), g_now.end());
    std::sort(g_nowSet.begin(), g_nowSet.end(), PairLess);
    for (const PairKey& k : g_contacts)
        if (!Has(g_nowSet, k) && (k.a->isTrigger || k.b->isTrigger))
            g_events.push_back({EventKind::TriggerExit, const_cast<Collider*>(k.a), const_cast<Collider*>(k.b)});
    g_contacts.swap(g_now);
    g_contactSet.swap(g_nowSet);

    for (const Event& e : g_events) DeliverBoth(e);
}

std::size_t Physics::ColliderCount() { return g_colliders.size(); }
std::size_t Physics::ContactCount() { return g_contacts.size(); }

void Physics::Reset() {
    g_contacts.clear();
    g_contactSet.clear();
    gravity = kDefaultGravity;
    g_frameEnd = 0;
}

void Physics::Register(Collider* c) {
    Install();
    if (g_live.count(c)) return;
    if (!g_spareNodes.empty()) {
        auto node = std::move(g_spareNodes.back());
        g_spareNodes.pop_back();
        node.value() = c;
        g_live.insert(std::move(node));
    } else {
        g_live.insert(c);
    }
    g_colliders.push_back(c);
}

void Physics::Unregister(Collider* c) {
    auto node = g_live.extract(c);
    if (node.empty()) return;
    if (g_spareNodes.capacity() == 0) g_spareNodes.reserve(64);  // grown once, not on a landing
    g_spareNodes.push_back(std::move(node));
    std::erase(g_colliders, c);
    RemoveContactsOf(c);
}

void Physics::Register(Rigidbody* b) {
    Install();
    if (std::find(g_bodies.begin(), g_bodies.end(), b) == g_bodies.end()) g_bodies.push_back(b);
}

void Physics::Unregister(Rigidbody* b) { std::erase(g_bodies, b); }
