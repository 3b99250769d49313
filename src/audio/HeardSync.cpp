#include "audio/HeardSync.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
bool g_pump = false;
bool g_active = false;
double g_position = 0;  // song position due at game time g_at
double g_at = 0;
double g_speed = 1;  // song seconds per second of game time from g_at on
double g_settleUntil = 0;  // game time before which a fresh start is still reaching the ear
double g_error = 0, g_filtered = 0;
double g_drift = 0;        // learned rate offset of this card; kept from run to run
bool g_wasPlaying = false;
int g_realigns = 0;

// Gains of the loop (per second): a fifth of a second to take up a step, no overshoot; quick
// enough to follow a device whose pace wanders from buffer to buffer.
constexpr double kGain = 10.0, kIntegral = 25.0, kFilter = 0.05, kCatchUpGain = 30.0;

AudioChannel& Music() { return AudioOutput::Music(); }
double LatencySeconds() { return AudioOutput::LatencyFrames() / std::max(1, AudioOutput::DeviceRate()); }
// Real seconds since the frame began.
double IntoFrame() { return std::max(0.0, Time::UnscaledNow() - Time::unscaledTime); }
// Landings are dated at the touch itself (not at the physics step that finds it): no hold.
double DueAt(double gameTime) { return g_position + (gameTime - g_at) * g_speed; }

// Moves the music so that what is heard a latency from now is the song at that moment.
void Align() {
    const double lat = LatencySeconds();
    const double now = Time::frameTime + IntoFrame() * Time::clockRate;
    Music().SetTime(std::max(0.0, DueAt(now + lat)));
    g_settleUntil = now + lat + 0.05;
    g_filtered = 0;
}
}  // namespace

void HeardSync::Started(double position, double at) {
    if (AudioOutput::IsVirtual() || !AudioOutput::IsOpen()) return;
    if (!g_pump) {
        g_pump = true;
        Engine::AddPump(Engine::Phase::Input, [] { Step(); });
    }
    g_active = true;
    g_position = position;
    g_at = at;
    g_speed = AudioOutput::Music().speed();
    g_wasPlaying = true;
    Align();
    Time::clockRate = 1 + g_drift;
}

void HeardSync::Stopped() {
    g_active = false;
    Time::clockRate = 1;
}

void HeardSync::SpeedChanged(double speed, double at) {
    if (speed == g_speed) return;
    // Re-anchored where the old speed had brought the song.
    g_position += (at - g_at) * g_speed;
    g_at = at;
    g_speed = speed;
}

bool HeardSync::Active() { return g_active; }

std::optional<double> HeardSync::Due(double gameTime) {
    if (!g_active || !g_wasPlaying || !Music().isPlaying() || Music().isPaused()) return std::nullopt;
    return DueAt(gameTime);
}

void HeardSync::Step() {
    if (!g_active) return;
    const bool playing = Music().isPlaying() && !Music().isPaused();
    if (!playing) {
        // Paused with the game, or the song ran out: game time runs free meanwhile.
        g_wasPlaying = false;
        Time::clockRate = 1;
        return;
    }
    if (!g_wasPlaying) {
        // Resumed: the queue holds silence; bring the music back in step, latency included.
        g_wasPlaying = true;
        Align();
        return;
    }
    const double t = Time::frameTime;
    if (t < g_settleUntil) return;
    // Heard now, carried back to the frame's start, against what is due at the frame's game time.
    const double heard = Music().time() - IntoFrame();
    g_error = heard - DueAt(t);
    if (std::fabs(g_error) > kRealign) {
        Log::Line("HeardSync.Realign error_ms:" + std::to_string(g_error * 1000));
        ++g_realigns;
        Align();
        return;
    }
    const double dt = std::clamp(static_cast<double>(Time::unscaledDeltaTime), 0.0, 0.1);
    g_filtered += (g_error - g_filtered) * std::min(1.0, dt / kFilter);
    g_drift = std::clamp(g_drift + kIntegral * g_filtered * dt, -kMaxSlew, kMaxSlew);
    // A device that lost a few buffers' time at once (an underrun) is caught up within a few
    // frames, still without a jump: beyond 4 ms the rate may go up to kMaxCatchUp off.
    const double beyond = std::max(0.0, std::fabs(g_error) - 0.004);
    const double limit = kMaxSlew + (kMaxCatchUp - kMaxSlew) * std::min(1.0, beyond / 0.008);
    const double catchUp = std::copysign(beyond * kCatchUpGain, g_error);
    Time::clockRate = 1 + std::clamp(g_drift + kGain * g_filtered + catchUp, -limit, limit);
}

double HeardSync::LastError() { return g_error; }
double HeardSync::Rate() { return Time::clockRate; }
int HeardSync::Realigns() { return g_realigns; }

void HeardSync::Reset() {
    g_active = false;
    g_position = g_at = g_settleUntil = g_error = g_filtered = g_drift = 0;
    g_speed = 1;
    g_wasPlaying = false;
    g_realigns = 0;
    Time::clockRate = 1;
}
