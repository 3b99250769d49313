#include "audio/HeardSync.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
class MixerMusic final : public HeardSync::Output {
public:
    bool Real() const override { return AudioOutput::IsOpen() && !AudioOutput::IsVirtual(); }
    bool Playing() const override { return AudioOutput::Music().isPlaying() && !AudioOutput::Music().isPaused(); }
    double Heard() const override { return AudioOutput::Music().time(); }
    double Latency() const override {
        return AudioOutput::LatencyFrames() / std::max(1, AudioOutput::DeviceRate());
    }
    void Seek(double position) override { AudioOutput::SeekFaded(AudioOutput::Music(), position); }
};
MixerMusic g_mixer;
HeardSync::Output* g_out = &g_mixer;

bool g_pump = false;
bool g_active = false;
double g_position = 0;  // song position due at game time g_at
double g_at = 0;
double g_speed = 1;  // song seconds per second of game time from g_at on
double g_settleUntil = 0;  // game time before which a fresh start is still reaching the ear
double g_error = 0, g_filtered = 0;
double g_drift = 0;        // learned rate offset of this card; kept from run to run
double g_lastClock = -1;   // engine clock at the last step's frame: a long gap is a stall
bool g_wasPlaying = false;
int g_realigns = 0;

// Gains of the loop: the proportional part takes up a step in about a seventh of a second
// without overshoot; the integral part learns the card's own pace over a few seconds, slowly
// enough not to carry a step's correction on after it. Beyond kCatchUpFrom the rate may go
// further, up to kMaxCatchUp, so time a loaded device lost is made up within a fraction of a
// second, without the jump of the music that would be heard.
constexpr double kGain = 8.0, kIntegral = 2.0, kFilter = 0.03;
constexpr double kCatchUpFrom = 0.004, kCatchUpGain = 30.0;

HeardSync::Output& Out() { return *g_out; }
// Real seconds since the frame began.
double IntoFrame() { return std::max(0.0, Time::UnscaledNow() - Time::unscaledTime); }
// Landings are dated at the touch itself (not at the physics step that finds it): no hold.
double DueAt(double gameTime) { return g_position + (gameTime - g_at) * g_speed; }

// Moves the music so that what is heard a latency from now is the song at that moment.
void Align() {
    const double lat = Out().Latency();
    const double now = Time::frameTime + IntoFrame() * Time::clockRate;
    Out().Seek(std::max(0.0, DueAt(now + lat)));
    g_settleUntil = now + lat + 0.05;
    g_filtered = 0;
}
}  // namespace

void HeardSync::SetOutput(Output* output) { g_out = output ? output : &g_mixer; }

void HeardSync::Started(double position, double at) {
    if (!Out().Real()) return;
    if (!g_pump) {
        g_pump = true;
        Engine::AddPump(Engine::Phase::Input, [] { Step(); });
    }
    g_active = true;
    g_position = position;
    g_at = at;
    g_speed = AudioOutput::Music().speed();
    g_wasPlaying = true;
    g_lastClock = Time::frameStartClock;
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
    if (!g_active || !g_wasPlaying || !Out().Playing()) return std::nullopt;
    return DueAt(gameTime);
}

void HeardSync::Step() {
    if (!g_active) return;
    // The engine counts a stalled frame as an ordinary one: the music ran on meanwhile.
    const bool stalled = g_lastClock >= 0 && Time::frameStartClock - g_lastClock > Time::kMaxDelta;
    g_lastClock = Time::frameStartClock;
    if (!Out().Playing()) {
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
    if (t < g_settleUntil && !stalled) return;
    // Heard now, carried back to the frame's start (the song moves on at its speed meanwhile),
    // against what is due at the frame's game time.
    const double heard = Out().Heard() - IntoFrame() * g_speed;
    g_error = heard - DueAt(t);
    if (std::fabs(g_error) > (stalled ? kStallRealign : kRealign)) {
        Log::Line(std::string("HeardSync.Realign ") + (stalled ? "after a stall " : "") +
                  "error_ms:" + std::to_string(g_error * 1000));
        ++g_realigns;
        Align();
        return;
    }
    const double dt = std::clamp(static_cast<double>(Time::unscaledDeltaTime), 0.0, 0.1);
    g_filtered += (g_error - g_filtered) * std::min(1.0, dt / kFilter);
    // Time lost at once is taken up at once (beyond kCatchUpFrom, from the unfiltered difference).
    // The pace is learned no faster than a difference of kCatchUpFrom teaches it: a loss taken up
    // within a fraction of a second barely moves it, a pace that changed at once is learned within
    // seconds (frozen beyond kCatchUpFrom, a change of more than kGain * kCatchUpFrom was held
    // as a steady difference instead).
    g_drift = std::clamp(g_drift + kIntegral * std::clamp(g_filtered, -kCatchUpFrom, kCatchUpFrom) * dt, -kMaxPace, kMaxPace);
    const double beyond = std::max(0.0, std::fabs(g_error) - kCatchUpFrom);
    const double limit = kMaxSlew + (kMaxCatchUp - kMaxSlew) * std::min(1.0, beyond / 0.008);
    const double catchUp = std::copysign(beyond * kCatchUpGain, g_error);
    // Never more than kMaxCatchUp off normal time, unless the card's own pace is that far off.
    const double ceiling = std::max(kMaxCatchUp, std::fabs(g_drift) + kMaxSlew);
    Time::clockRate =
        1 + std::clamp(g_drift + std::clamp(kGain * g_filtered + catchUp, -limit, limit), -ceiling, ceiling);
}

double HeardSync::LastError() { return g_error; }
double HeardSync::Rate() { return Time::clockRate; }
int HeardSync::Realigns() { return g_realigns; }

void HeardSync::Reset() {
    g_active = false;
    g_position = g_at = g_settleUntil = g_error = g_filtered = g_drift = 0;
    g_lastClock = -1;
    g_speed = 1;
    g_wasPlaying = false;
    g_realigns = 0;
    Time::clockRate = 1;
}
