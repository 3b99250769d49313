/*
 * Ages, moves and spawns particles, then turns them into billboards. LateUpdate hands the frame
 * time to Simulate, which moves the live particles before it works out how many new ones are due,
 * so a particle made in a step first moves in the next one. Bursts, rates and outside calls all
 * spawn through Emit, which holds the count to main.maxParticles. Collect only reads the
 * particles, so drawing cannot alter the simulation.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Billboard.h"
#include "platform/core/Random.h"
#include "platform/render/RenderContext.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

ParticleSystem::ParticleSystem() : rng_(static_cast<std::uint32_t>(Random::Engine()())) {}

// Keeps the top 24 bits, which a float holds exactly, so the result stays in [0, 1): the highest
// is 16777215 / 16777216.
float ParticleSystem::Uniform() { return (rng_() >> 8) * (1.0f / 16777216.0f); }

Vector3 ParticleSystem::InsideUnitSphere() {
    // Rejection sampling: about 52% of the points in the cube fall inside the ball. Sixteen misses
    // in a row are rare and give a zero vector, which Emit has to allow for.
    for (int i = 0; i < 16; ++i) {
        Vector3 p{Uniform() * 2 - 1, Uniform() * 2 - 1, Uniform() * 2 - 1};
        if (Vector3::Dot(p, p) <= 1) return p;
    }
    return {};
}

void ParticleSystem::Awake() {
    particles_.reserve(static_cast<std::size_t>(std::max(0, main.maxParticles)));
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Only a start or restart resets the cycle; a call while already emitting must not fire the
    // bursts again. Dropping the last position keeps distance travelled while stopped from
    // emitting.
    if (!playing_ || !emitting_) {
        cycleTime_ = 0;
        timeCarry_ = 0;
        distanceCarry_ = 0;
        burstFired_.assign(emission.bursts.size(), false);
        hasLastPosition_ = false;
    }
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
    // With particles still alive, playing_ stays true until Simulate removes the last one.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int n) {
    if (gameObject() == nullptr) return;
    Vector3 origin = transform().position();
    // The limit may have been lowered below the live count, so room is held at 0 or more.
    int room = std::max(0, main.maxParticles - static_cast<int>(particles_.size()));
    n = std::min(n, room);
    for (int i = 0; i < n; ++i) {
        Particle p;
        Vector3 offset = shape.enabled ? InsideUnitSphere() * shape.radius : Vector3{};
        Vector3 dir = offset.Magnitude() > 1e-5f ? offset.Normalized() : InsideUnitSphere().Normalized();
        // A unit vector passes this test; the zero vector left by sixteen misses does not, and
        // goes up instead.
        if (dir.Magnitude() < 0.5f) dir = Vector3::Up();
        p.position = origin + offset;
        p.velocity = dir * main.startSpeed;
        // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
        p.lifetime = std::max(main.startLifetime, 1e-3f);
        p.size = main.startSize;
        p.color = main.startColor;
        particles_.push_back(p);
    }
    if (n > 0) playing_ = true;
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move the live particles; the dead are swapped out.
    Vector3 gravity{0, -9.81f * main.gravityModifier, 0};
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes this slot and i stays put, so it is aged in this step too.
            // The order of the vector is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_ && emission.enabled && gameObject()) {
        // The flags are matched to bursts by index, so a list resized since Play gets a fresh set.
        if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), false);
        float duration = std::max(main.duration, 1e-3f);
        float prev = cycleTime_;
        cycleTime_ += dt;
        // Capped at the cycle's end. With duration 5, a step from 4.9 to 5.1 looks at 4.9 to 5.0
        // here and, when looping, at 0 to 0.1 below.
        FireBursts(prev, std::min(cycleTime_, duration));
        timeCarry_ += emission.rateOverTime * dt;
        Vector3 pos = transform().position();
        if (hasLastPosition_ && emission.rateOverDistance > 0)
            distanceCarry_ += Vector3::Distance(pos, lastPosition_) * emission.rateOverDistance;
        lastPosition_ = pos;
        hasLastPosition_ = true;
        // Whole particles are emitted and fractions wait: at 10 per second and steps of 0.016,
        // each adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
        int n = static_cast<int>(timeCarry_) + static_cast<int>(distanceCarry_);
        timeCarry_ -= std::floor(timeCarry_);
        distanceCarry_ -= std::floor(distanceCarry_);
        if (n > 0) Emit(n);
        if (cycleTime_ >= duration) {
            if (main.loop) {
                // The next cycle starts within this step: its early bursts fire now.
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstFired_.assign(emission.bursts.size(), false);
                FireBursts(0, cycleTime_);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::FireBursts(float from, float to) {
    for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
        float t = emission.bursts[b].time;
        // The margin lets neighbouring windows overlap a little so rounding loses no burst; the
        // flag stops one firing twice.
        if (!burstFired_[b] && t >= from - 1e-6f && t < to + 1e-6f) {
            burstFired_[b] = true;
            Emit(emission.bursts[b].count);
        }
    }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.color;
    if (colorOverLifetime.enabled) {
        Color g = colorOverLifetime.color.Evaluate(p.age / p.lifetime);
        c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
    }
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return sizeOverLifetime.enabled ? p.size * sizeOverLifetime.size.Evaluate(p.age / p.lifetime) : p.size;
}

void ParticleSystem::Collect(RenderQueue& q, const RenderContext& ctx) {
    const Picture* pic = picture ? picture.get() : ctx.softCircle;
    for (const Particle& p : particles_) {
        Color c = ColorOf(p);
        c.a *= alpha;
        float s = SizeOf(p);
        if (s <= 0) continue;
        Billboard::Add(q, ctx, p.position, s, s, c, pic, blend, depthBias);
    }
}
