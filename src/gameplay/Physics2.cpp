#include "gameplay/Physics2.h"

#include <charconv>
#include <cmath>
#include <string>

#include "audio/SuperpoweredSDK.h"
#include "content/RemoteVariables.h"
#include "gameplay/Ball.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace {
// The shortest text that reads back as the same float.
std::string F(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
float JumpTime() { return Spawner::Intance ? Spawner::Intance->jumpTime : 0.6f; }
float MusicLength() { return SuperpoweredSDK::instance ? SuperpoweredSDK::instance->musicLength : 0; }
}  // namespace

void Physics2::Awake() { rb = gameObject()->GetComponent<Rigidbody>(); }

void Physics2::OnEnable() {
    auto* gc = GameController::controller;
    if (!gc || gc->replayCount == 0) {
        UpdateTimeScale(1);
        speedUpTime = 0;
        timeScaleRoot = 1;
        endlessMode = 0;
    }
    trustTime = 0;
    if (Ball::b) Ball::b->Reset();
    beginTime = static_cast<float>(Time::time);
}

void Physics2::Update() {
    auto* gc = GameController::controller;
    if (!gc || gc->game == GameStatus::DIE) return;
    if (std::fabs(Time::timeScale - 1.0f) > 1e-6f) return;
    transform().localPosition.z += forwardSpeed * Time::deltaTime;
}

void Physics2::UpdateTimeScale(float s) {
    timeScale = s;
    forwardSpeed = RemoteVariables::Block_Span / (JumpTime() / timeScale);
    if (SuperpoweredSDK::instance) SuperpoweredSDK::instance->SetSpeed(timeScale);
}

float Physics2::GetTimeScale() const {
    return TimeScaleAt(Spawner::Intance ? Spawner::Intance->GetMusicTime() : 0, MusicLength());
}

float Physics2::TimeScaleAt(float mc, float len) const {
    if (mc - speedUpTime >= 0 && len > 0)
        return timeScaleRoot + (mc - speedUpTime) / len * (RemoteVariables::UpSpeedMax - 1);
    return timeScaleRoot + (RemoteVariables::UpSpeedMax - 1);
}

float Physics2::GetJumpTime() const { return JumpTime() / timeScale; }

void Physics2::UpSpeed() { speedUpTime = Spawner::Intance ? Spawner::Intance->GetMusicTime() : 0; }

bool Physics2::Jump() {
    auto* gc = GameController::controller;
    auto* music = SuperpoweredSDK::instance;
    if (music && !music->IsPlaying() && gc && gc->score > RemoteVariables::Block_Total) SetEndlessMode();
    // The trail and the glow that follow the song's progress belong to the track effects.
    if (speedUpTime > 0 || timeScale > 1) UpdateTimeScale(GetTimeScale());

    float a = JumpTime() / timeScale;
    trustTime += a;
    float T = trustTime - (static_cast<float>(Time::time) - beginTime);
    if (T < 0.8f * a) {
        Log::Line("Velkaron Physical2.Jump (num2 < jumpTimeNow * 0.8f) num2:" + F(T) + "/jumpTimeNow * 0.8f:" + F(0.8f * a));
        EventLog::Write("hop_refused", {{"T", T}, {"limit", 0.8f * a}, {"score", gc ? gc->score : 0}});
        trustTime -= a;
        return false;
    }
    if (T > 1.2f * a) {
        Log::Line("Velkaron Physical2.Jump (num2 > jumpTimeNow * 1.2f) num2:" + F(T) + "/jumpTimeNow * 1.2f:" + F(1.2f * a));
        EventLog::Write("hop_refused", {{"T", T}, {"limit", 1.2f * a}, {"score", gc ? gc->score : 0}});
        trustTime -= a;
        return false;
    }
    Vector3 g = Physics::gravity;
    g.y = GetGravity(RemoteVariables::JumpHeight, T);
    Physics::gravity = g;
    if (rb) {
        Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, std::fabs(T * 0.5f * g.y), v.z});
    }
    if (Spawner::Intance) Spawner::Intance->savedMusicTime = Spawner::Intance->GetMusicPosition();
    return true;
}

void Physics2::SetEndlessMode() {
    Log::Line("Velkaron Physics2.SetEndlessMode endlessMode:" + std::to_string(endlessMode));
    if (Spawner::Intance) Spawner::Intance->PlayMusic(false);
    trustTime = 0;
    speedUpTime = 0;
    beginTime = static_cast<float>(Time::time);
    timeScaleRoot = timeScale;
    endlessMode += 1;
    EventLog::Write("endless", {{"endless", endlessMode}});
}
