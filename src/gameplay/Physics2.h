#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/render/Gradient.h"
#include "services/Services.h"

class Material;
class ParticleSystem;
class PointLight;
class Ball;
class GameController;
class Rigidbody;
class Spawner;

// The ball's flight: forward at one tile spacing per beat, up and down in one parabolic hop per
// beat fitted to an internal hop clock; a landing too far from the clock is refused and the ball
// falls. Also the ball's time scale (the speed-up) and the endless mode that restarts the song.
class Physics2 : public Component {
public:
    float timeScale = 1;
    float timeScaleRoot = 1;
    float trustTime = 0;   // sum of the ideal durations of the hops accepted since the clock started
    float beginTime = 0;   // game time at which the hop clock started
    float speedUpTime = 0; // music clock when the speed-up began; 0 while it has not
    int endlessMode = 0;   // restarts of the song in this run
    float forwardSpeed = 0;
    Rigidbody* rb = nullptr;
    // Set by the scene builder: the services, and the session and track the ball hops in.
    const Services* services = &Services::Null();
    GameController* session = nullptr;
    Spawner* track = nullptr;

    // --- trail and glow (scene data: the trail, its light and the ball's material) ---
    ParticleSystem* trailParticleSystem = nullptr;  // optional; its first child's effect is the smoke
    ParticleSystem* smokeParticleSystem = nullptr;
    Gradient trailGradient;  // the selected ball's
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    Gradient* mmGradient = nullptr;  // the trail's colour over lifetime
    PointLight* roundLight = nullptr;
    Material* ballMaterial = nullptr;
    float minRange = 1.6f;
    float maxRange = 2.2f;
    // The trail and glow for the song's progress t (0 start, 1 end): brighter, denser, wider.
    void UpTrailerEffect(float t);
    // The trail's update at a hop: the song's progress, or full glow in endless mode.
    void UpdateTrail();
    // --- end trail and glow ---

    bool Jump();
    void UpSpeed();
    void SetEndlessMode();
    void UpdateTimeScale(float s);
    float GetTimeScale() const;
    // The speed-up formula for a given music clock and song length.
    float TimeScaleAt(float musicClock, float musicLength) const;
    float GetJumpTime() const;
    float JumpTime() const;  // the track's beat, or 0.6 s without a track
    static float GetGravity(float height, float t) { return -8 * height / (t * t); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
