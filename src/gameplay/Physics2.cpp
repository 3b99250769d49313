/*
 * Moves the ball forward at a steady speed and times each hop against a running sum of ideal hop
 * lengths, so a small landing error is absorbed by the next hop instead of adding up. Jump is the
 * centre: it updates the glow and the time scale, works out how long the next hop must last, then
 * fits gravity and upward speed to it or refuses. OnEnable restarts the hop clock, and
 * SetEndlessMode restarts it together with the song.
 */
#include "gameplay/Physics2.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "audio/SongClock.h"
#include "content/RemoteVariables.h"
#include "gameplay/Ball.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

namespace {
// The shortest text that reads back as the same float.
std::string F(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

float Physics2::JumpTime() const { return track ? track->jumpTime : 0.6f; }

void Physics2::Awake() {
    rb = gameObject()->GetComponent<Rigidbody>();
    if (!trailParticleSystem) return;
    SceneObject* t = trailParticleSystem->gameObject();
    if (t->childCount() > 0) smokeParticleSystem = t->child(0)->GetComponent<ParticleSystem>();
    if (auto chosen = services->player->BallTrail()) trailGradient = *chosen;
    colorKeys = trailGradient.colorKeys();
    alphaKeys = trailGradient.alphaKeys();
    // A gradient without keys becomes opaque white, so the blends in UpTrailerEffect have keys to
    // write to.
    if (colorKeys.empty()) colorKeys = {{{1, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 1}};
    if (alphaKeys.empty()) alphaKeys = {{1, 0}, {1, 1}};
    trailGradient.SetKeys(colorKeys, alphaKeys);
    mmGradient = &trailParticleSystem->colorOverLifetime.color;
}

void Physics2::UpTrailerEffect(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    const auto& srcColors = trailGradient.colorKeys();
    const auto& srcAlphas = trailGradient.alphaKeys();
    if (trailParticleSystem) {
        trailParticleSystem->emission.rateOverTime = mix(30, 50);
        for (std::size_t i = 0; i < colorKeys.size() && i < srcColors.size(); ++i)
            colorKeys[i].color = Color::Lerp({1, 1, 1, 1}, srcColors[i].color, t);
        // trailGradient stays the unchanged source and the key lists are rewritten from it, so
        // repeated calls do not compound. Alpha grows from a fifteenth to its full value: 0.6
        // starts at 0.04 and reaches 0.32 at t = 0.5.
        for (std::size_t k = 0; k < alphaKeys.size() && k < srcAlphas.size(); ++k)
            alphaKeys[k].alpha = mix(srcAlphas[k].alpha / 15, srcAlphas[k].alpha);
        if (mmGradient) {
            trailParticleSystem->colorOverLifetime.enabled = true;
            mmGradient->AssignKeys(colorKeys, alphaKeys);
        }
    }
    if (smokeParticleSystem) {
        smokeParticleSystem->shape.radius = mix(0.01f, 0.3f);
        smokeParticleSystem->main.startLifetime = mix(0.15f, 0.3f);
    }
    if (roundLight) {
        roundLight->range = mix(minRange, maxRange);
        if (!colorKeys.empty()) roundLight->color = colorKeys.front().color;
    }
    if (ballMaterial && !srcColors.empty())
        ballMaterial->SetColor("_EmissionColor", Color::Lerp({0, 0, 0, 1}, srcColors.back().color, t));
}

void Physics2::UpdateTrail() {
    const auto& keys = trailGradient.colorKeys();
    // In endless mode the trail keeps the full look SetEndlessMode gave it, and only the
    // material's glow is set again.
    if (endlessMode != 0 || !trailParticleSystem) {
        if (ballMaterial && !keys.empty()) ballMaterial->SetColor("_EmissionColor", keys.back().color);
        return;
    }
    float len = SongClock::Length();
    float pos = SongClock::Position();
    UpTrailerEffect(len > 0 ? pos / len : 0);
}

void Physics2::OnDisable() {
    if (trailParticleSystem) trailParticleSystem->Stop();
    if (roundLight) roundLight->range = 0;
}

void Physics2::OnEnable() {
    // With replayCount above 0 the speed, the speed-up and the endless count carry over, and only
    // the trail's particles, the ball's contact state and the hop clock below start afresh.
    if (!session || session->replayCount == 0) {
        UpdateTimeScale(1);
        speedUpTime = 0;
        timeScaleRoot = 1;
        endlessMode = 0;
        if (trailParticleSystem) {
            trailParticleSystem->transform().SetPosition(transform().position());
            UpTrailerEffect(0);
            trailParticleSystem->emission.rateOverDistance = 0;
        }
    }
    if (trailParticleSystem) {
        trailParticleSystem->Clear();
        trailParticleSystem->Play();
    }
    trustTime = 0;
    if (auto* contact = gameObject()->GetComponent<Ball>()) contact->Reset();
    beginTime = static_cast<float>(Time::time);
}

void Physics2::Update() {
    if (!session || session->game == GameStatus::DIE) return;
    if (trailParticleSystem) trailParticleSystem->transform().SetPosition(transform().position());
    if (std::fabs(Time::timeScale - 1.0f) > 1e-6f) return;
    transform().localPosition.z += forwardSpeed * Time::deltaTime;
}

void Physics2::UpdateTimeScale(float s) {
    timeScale = s;
    // One Block_Span per scaled beat: a 0.5 s beat at time scale 1.25 lasts 0.4 s, so the ball
    // covers a span in 0.4 s. The song gets the same factor, which keeps landings on its beat.
    forwardSpeed = RemoteVariables::Block_Span / (JumpTime() / timeScale);
    SongClock::SetSpeed(timeScale);
}

float Physics2::GetTimeScale() const {
    return TimeScaleAt(SongClock::GetMusicTime(), SongClock::Length());
}

float Physics2::TimeScaleAt(float mc, float len) const {
    // Grows linearly with the share of the song played since the speed-up. With root 1, UpSpeedMax
    // 1.5 and 60 s of a 120 s song, the result is 1.25. A clock behind speedUpTime or an unknown
    // length gives the full increase.
    if (mc - speedUpTime >= 0 && len > 0)
        return timeScaleRoot + (mc - speedUpTime) / len * (RemoteVariables::UpSpeedMax - 1);
    return timeScaleRoot + (RemoteVariables::UpSpeedMax - 1);
}

float Physics2::GetJumpTime() const { return JumpTime() / timeScale; }

void Physics2::UpSpeed() { speedUpTime = SongClock::GetMusicTime(); }

bool Physics2::Jump() {
    GameController* gc = session;
    // Comes before the hop is measured, because SetEndlessMode restarts the hop clock; T below is
    // then one full beat.
    if (SongClock::IsStopped() && gc && gc->score > RemoteVariables::Block_Total) SetEndlessMode();
    UpdateTrail();
    if (speedUpTime > 0 || timeScale > 1) UpdateTimeScale(GetTimeScale());

    float a = JumpTime() / timeScale;
    trustTime += a;
    // Time left until the ideal moment of the next landing. With a 0.5 s beat, landing 0.03 s late
    // gives T = 0.47, and the shorter hop brings the ball back on the beat. T from 0.4 to 0.6 is
    // accepted.
    float T = trustTime - (static_cast<float>(Time::time) - beginTime);
    if (T < 0.8f * a) {
        Log::Line("Velkaron Physical2.Jump (num2 < jumpTimeNow * 0.8f) num2:" + F(T) + "/jumpTimeNow * 0.8f:" + F(0.8f * a));
        if (EventLog::IsOpen()) EventLog::Write("hop_refused", {{"T", T}, {"limit", 0.8f * a}, {"score", gc ? gc->score : 0}});
        // A refused hop is taken out again, so the sum holds accepted hops only.
        trustTime -= a;
        return false;
    }
    if (T > 1.2f * a) {
        Log::Line("Velkaron Physical2.Jump (num2 > jumpTimeNow * 1.2f) num2:" + F(T) + "/jumpTimeNow * 1.2f:" + F(1.2f * a));
        if (EventLog::IsOpen()) EventLog::Write("hop_refused", {{"T", T}, {"limit", 1.2f * a}, {"score", gc ? gc->score : 0}});
        trustTime -= a;
        return false;
    }
    Vector3 g = Physics::gravity;
    // Gravity -8h/T² with launch speed T/2 times its size peaks at h halfway and lands after T.
    // For h = 2 and T = 0.5, gravity is -64 and the speed 16.
    g.y = GetGravity(RemoteVariables::JumpHeight, T);
    Physics::gravity = g;
    if (rb) {
        Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, std::fabs(T * 0.5f * g.y), v.z});
    }
    // Spawner::PlayMusic resumes a continued run from this position, the last accepted hop.
    if (track) track->savedMusicTime = SongClock::Position();
    return true;
}

void Physics2::SetEndlessMode() {
    Log::Line("Velkaron Physics2.SetEndlessMode endlessMode:" + std::to_string(endlessMode));
    if (track) track->PlayMusic(false);
    trustTime = 0;
    speedUpTime = 0;
    beginTime = static_cast<float>(Time::time);
    // The speed reached becomes the new base, so the restarted song goes on from it instead of
    // dropping back to 1.
    timeScaleRoot = timeScale;
    endlessMode += 1;
    UpTrailerEffect(1);
    EventLog::Write("endless", {{"endless", endlessMode}});
}
