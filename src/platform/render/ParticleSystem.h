#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/scene/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderBlend.h"
#include "platform/render/Renderer.h"
#include "platform/core/Vector3.h"

class RenderQueue;

// Particle effects: bursts, continuous emission over time or distance, a maximum count, size and
// colour over each particle's lifetime, emission from a sphere of some radius. Particles live in
// world space (an emitter that moves leaves them behind, as a trail). The simulation runs each
// frame after LateUpdate's movers (in this component's LateUpdate) on game time, whatever the
// backend, from a generator seeded by the game's Random when the system is made, so a run with
// a given seed is repeatable and does not depend on whether anything is drawn.
class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5;  // one emission cycle; bursts repeat each cycle when looping
        bool loop = true;
        float startLifetime = 1;
        float startSpeed = 1;
        float startSize = 0.2f;
        Color startColor{1, 1, 1, 1};
        float gravityModifier = 0;
        int maxParticles = 100;
        bool playOnAwake = true;
    };
    struct Burst {
        float time = 0;
        int count = 10;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;     // particles per second
        float rateOverDistance = 0;  // particles per unit the emitter moves
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        float radius = 0.5f;  // particles start inside this sphere and move away from its centre
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Constant(1);  // factor on startSize, over 0..1 of life
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;  // multiplies startColor, over 0..1 of life
    };
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f;
        Color color;
    };

    ParticleSystem();

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    PicturePtr picture;  // null: a soft disc
    RenderBlend blend = RenderBlend::Additive;

    void Play();
    // Stops emitting; live particles fade out unless cleared.
    void Stop(bool clear = false);
    void Clear();
    // Emits n particles at once (up to the maximum).
    void Emit(int n);
    // Advances by dt seconds (called each frame with the game's frame time).
    void Simulate(float dt);
    void SetSeed(std::uint32_t seed) { rng_.seed(seed); }

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Current look of a particle (colour and size over lifetime applied).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void LateUpdate() override;
    void Collect(RenderQueue& queue, const RenderContext& ctx) override;

private:
    float Uniform();
    void FireBursts(float from, float to);
    Vector3 InsideUnitSphere();

    std::mt19937 rng_;
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0;
    float timeCarry_ = 0, distanceCarry_ = 0;
    std::vector<bool> burstFired_;
    Vector3 lastPosition_;
    bool hasLastPosition_ = false;
};
