#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/audio/MusicStretch.h"
#include "platform/audio/WavFile.h"
#include "platform/physics/Physics.h"

namespace {
// Sends standard error to /dev/null until restored (or destroyed).
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

private:
    int saved_ = -1;
};

std::mutex g_mutex;
std::array<AudioChannel, 3> g_channels;

bool g_open = false;
bool g_virtual = true;
int g_rate = 44100;
SDL_AudioDeviceID g_device = 0;
bool g_sdlAudioInit = false;
LoopHooks::PumpId g_pump = 0;
double g_carry = 0;  // fraction of a frame owed by the virtual device
std::vector<std::int16_t> g_pumpBuffer;

std::atomic<std::int64_t> g_mixed{0};
std::atomic<int> g_bufferFrames{0};
// SDL's disk and dummy drivers hand each buffer over and then wait out its length: one buffer
// queued, not two.
bool g_singleBuffer = false;
std::atomic<std::uint64_t> g_lastCallback{0};

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
std::unique_ptr<FILE, FileCloser> g_record;
std::uint64_t g_recordBytes = 0;

inline float At(const AudioClip& c, std::int64_t j, int ch, bool loop) {
    const std::int64_t n = c.samples();
    if (loop) {
        j %= n;
        if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
        return 0.0f;
    }
    const int cc = c.channels();
    return c.data()[j * cc + (ch < cc ? ch : cc - 1)];
}

// 4-point, 3rd-order Hermite between x1 and x2.
inline float Hermite(float x0, float x1, float x2, float x3, float t) {
    float c1 = 0.5f * (x2 - x0);
    float c2 = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
    float c3 = 0.5f * (x3 - x0) + 1.5f * (x1 - x2);
    return ((c3 * t + c2) * t + c1) * t + x1;
}

// Adds n device frames of the clip from cur into out with a volume ramp v0 -> v1, and advances
// cur by exactly n * srcRate / devRate source frames. Past the end of a clip that does not loop
// the cursor runs on over silence, so the heard position can catch up with it.
void Render(const AudioClip& c, std::int64_t& curFrame, std::int64_t& curFrac, bool loop, float v0, float v1, float* out, int n,
            std::int64_t devRate) {
    const std::int64_t srcRate = c.frequency();
    const std::int64_t len = c.samples();
    if (len <= 0 || srcRate <= 0) return;
    const bool same = srcRate == devRate;
    const float dv = (v1 - v0) / static_cast<float>(n);
    const bool stereoExact = same && c.channels() == 2;
    const std::int16_t* pcm = c.data();
    std::int64_t frame = curFrame, frac = curFrac;
    // A loop may start at or past its end (a seek to the end, or a clip that ran on over silence
    // before the loop was set): the direct stereo read below needs it inside the clip.
    if (loop && frame >= len) frame %= len;
    for (int i = 0; i < n; ++i) {
        const float v = v0 + dv * static_cast<float>(i + 1);
        if (loop || frame < len) {
            float l, r;
            if (stereoExact) {
                l = pcm[frame * 2];
                r = pcm[frame * 2 + 1];
            } else if (same) {
                l = At(c, frame, 0, loop);
                r = At(c, frame, 1, loop);
            } else {
                const float t = static_cast<float>(frac) / static_cast<float>(devRate);
                const std::int64_t f = frame;
                l = Hermite(At(c, f - 1, 0, loop), At(c, f, 0, loop), At(c, f + 1, 0, loop), At(c, f + 2, 0, loop), t);
                r = c.channels() == 1 ? l
                                      : Hermite(At(c, f - 1, 1, loop), At(c, f, 1, loop), At(c, f + 1, 1, loop),
                                                At(c, f + 2, 1, loop), t);
            }
            out[2 * i] += l * v;
            out[2 * i + 1] += r * v;
        }
        frac += srcRate;
        if (frac >= devRate) {
            frame += frac / devRate;
            frac %= devRate;
        }
        if (loop && frame >= len) frame %= len;
    }
    curFrame = frame;
    curFrac = frac;
}

// Moves the cursor exactly as Render does over n frames (n > 0), without reading a sample.
void Advance(const AudioClip& c, std::int64_t& curFrame, std::int64_t& curFrac, bool loop, int n, std::int64_t devRate) {
    const std::int64_t srcRate = c.frequency();
    const std::int64_t len = c.samples();
    if (len <= 0 || srcRate <= 0) return;
    std::int64_t frame = curFrame;
    if (loop && frame >= len) frame %= len;
    const std::int64_t total = curFrac + static_cast<std::int64_t>(n) * srcRate;
    frame += total / devRate;
    if (loop && frame >= len) frame %= len;
    curFrame = frame;
    curFrac = total % devRate;
}

void Callback(void*, Uint8* stream, int len) {
    const int frames = len / static_cast<int>(sizeof(std::int16_t) * AudioOutput::kDeviceChannels);
    std::lock_guard lock(g_mutex);
    AudioOutput::MixLocked(reinterpret_cast<std::int16_t*>(stream), frames);
    g_bufferFrames = frames;
    g_lastCallback = SDL_GetPerformanceCounter();
}

void VirtualPump() {
    g_carry += static_cast<double>(Time::unscaledDeltaTime) * g_rate;
    auto frames = static_cast<std::int64_t>(std::floor(g_carry));
    g_carry -= static_cast<double>(frames);
    constexpr int kChunk = 4096;
    std::lock_guard lock(g_mutex);
    // Nothing hears the virtual device unless it is recorded: then the outputs only move on,
    // to the same positions the mixing would have left them at.
    if (g_record) g_pumpBuffer.resize(kChunk * AudioOutput::kDeviceChannels);
    while (frames > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(frames, kChunk));
        AudioOutput::MixLocked(g_record ? g_pumpBuffer.data() : nullptr, n);
        frames -= n;
    }
}

void CloseRecording() {
    if (!g_record) return;
    // The header was written with a zero size; now the sizes are known.
    std::string header = WavFile::Header(g_rate, AudioOutput::kDeviceChannels,
                                         static_cast<std::uint32_t>(std::min<std::uint64_t>(g_recordBytes, 0xFFFFFFF0u)));
    std::fflush(g_record.get());
    std::fseek(g_record.get(), 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), g_record.get());
    g_record.reset();
}
}  // namespace

std::mutex& AudioOutput::Mutex() { return g_mutex; }

AudioChannel& AudioOutput::Get(Line line) { return g_channels[static_cast<std::size_t>(line)]; }

bool AudioOutput::IsOpen() { return g_open; }
bool AudioOutput::IsVirtual() { return g_virtual; }
int AudioOutput::DeviceRate() { return g_rate; }
std::int64_t AudioOutput::MixedFrames() { return g_mixed; }

bool AudioOutput::Init(const Options& options) {
    if (g_open) Shutdown();
    bool ok = true;
    g_virtual = true;
    g_rate = options.virtualRate > 0 ? options.virtualRate : 44100;
    if (!options.headless) {
        // The sound libraries print their own attempts (nine ALSA lines on a machine without a
        // card); the player gets our one line instead.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            quiet.Restore();
            Log::Line(std::string("AudioOutput.Init no audio device (") + SDL_GetError() +
                      "): the game runs without sound, using the virtual device");
        } else {
            g_sdlAudioInit = true;
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = kDeviceChannels;
            want.samples = 1024;
            want.callback = Callback;
            // We resample ourselves (exact positions), so take the device's own rate.
            g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
            if (g_device == 0) {
                quiet.Restore();
                Log::Line(std::string("AudioOutput.Init no audio device (") + SDL_GetError() +
                          "): the game runs without sound, using the virtual device");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                g_sdlAudioInit = false;
            } else {
                g_virtual = false;
                g_rate = have.freq;
                g_bufferFrames = have.samples;
                const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
                g_singleBuffer = driver == "disk" || driver == "dummy";
                quiet.Restore();
                Log::Line("AudioOutput.Init device " + std::string(SDL_GetCurrentAudioDriver()) + " " +
                          std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " frames");
            }
        }
    }
    if (g_virtual && options.headless) Log::Line("AudioOutput.Init virtual device " + std::to_string(g_rate) + " Hz");
    if (!options.recordPath.empty()) {
        g_record.reset(std::fopen(options.recordPath.c_str(), "wb"));
        g_recordBytes = 0;
        if (!g_record) {
            Log::Line("AudioOutput.Init cannot write " + options.recordPath);
            ok = false;
        } else {
            std::string header = WavFile::Header(g_rate, kDeviceChannels, 0);
            std::fwrite(header.data(), 1, header.size(), g_record.get());
        }
    }
    g_mixed = 0;
    g_carry = 0;
    g_open = true;
    {
        std::lock_guard lock(g_mutex);
        for (auto& c : g_channels) c.cursor_.frac = 0;  // the ratio's denominator may have changed
    }
    if (g_virtual)
        g_pump = LoopHooks::AddPump(LoopHooks::Phase::Input, VirtualPump);
    else
        SDL_PauseAudioDevice(g_device, 0);
    return ok;
}

void AudioOutput::Shutdown() {
    if (g_device) {
        SDL_CloseAudioDevice(g_device);  // waits for a running callback
        g_device = 0;
    }
    if (g_sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_sdlAudioInit = false;
    }
    if (g_pump) {
        LoopHooks::RemovePump(g_pump);
        g_pump = 0;
    }
    {
        std::lock_guard lock(g_mutex);
        CloseRecording();
    }
    for (auto& c : g_channels) c.Reset();
    g_open = false;
    g_virtual = true;
}

double AudioOutput::LatencyFrames() {
    if (g_virtual || !g_open) return 0;
    // SDL2 does not report the hardware queue; we count the buffer just handed over plus what
    // is left of the one playing, estimated from the time since the last callback.
    const double buffer = g_bufferFrames;
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - g_lastCallback.load()) /
                           static_cast<double>(SDL_GetPerformanceFrequency()) * g_rate;
    if (g_singleBuffer) return std::max(0.0, buffer - elapsed);
    return buffer + std::max(0.0, buffer - elapsed);
}

namespace {
std::atomic<float> g_masterGain{1.0f};
float g_appliedMasterGain = 1.0f;  // ramped to the new gain over one block: no click
}  // namespace

void AudioOutput::SetMasterGain(float gain) { g_masterGain = std::clamp(gain, 0.0f, 1.0f); }
float AudioOutput::masterGain() { return g_masterGain; }

void AudioOutput::Mix(std::int16_t* out, int frames) {
    std::lock_guard lock(g_mutex);
    MixLocked(out, frames);
}

void AudioOutput::MixLocked(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    static thread_local std::vector<float> acc;
    if (out) acc.assign(static_cast<std::size_t>(frames) * kDeviceChannels, 0.0f);
    const std::int64_t devRate = g_rate;
    for (auto& ch : g_channels) {
        // Nothing sounded in the last block: no click to smooth, so a volume set before (or just
        // after) the start applies from the first frame instead of ramping down from the old one.
        const bool audible = (ch.state_ == AudioChannel::State::Playing && ch.clip_) ||
                             (ch.state_ != AudioChannel::State::Paused && !ch.voices_.empty());
        const float v1 = ch.volume_, v0 = ch.audible_ ? ch.appliedVolume_ : v1;
        ch.audible_ = audible;
        if (ch.state_ == AudioChannel::State::Playing && ch.clip_) {
            if (ch.speedChanged_) StartRamp(ch);
            if (ch.stretching_ || ch.speedNow_ != 1.0 || ch.rampAt_ < ch.rampLen_ || ch.tailAt_ < static_cast<int>(ch.tail_.size()) / 2)
                MixStretched(ch, out ? acc.data() : nullptr, frames, v0, v1);
            else if (out)
                Render(*ch.clip_, ch.cursor_.frame, ch.cursor_.frac, ch.loop_, v0, v1, acc.data(), frames, devRate);
            else
                Advance(*ch.clip_, ch.cursor_.frame, ch.cursor_.frac, ch.loop_, frames, devRate);
            ch.playedFrames_ += frames;
            if (!ch.loop_) {
                // Ended once the last frame has left the device too.
                const double ratio = static_cast<double>(ch.clip_->frequency()) / devRate * ch.speedNow_;
                const double heard = ch.cursor_.frame + static_cast<double>(ch.cursor_.frac) / devRate -
                                     std::min<double>(LatencyFrames(), ch.playedFrames_) * ratio;
                if (heard >= static_cast<double>(ch.clip_->samples())) {
                    ch.state_ = AudioChannel::State::Stopped;
                    ch.cursor_ = {};
                    ch.playedFrames_ = 0;
                    ch.lastHeard_ = -1;
                    ch.reprime_ = true;
                    ch.primed_ = false;
                }
            }
        }
        if (ch.state_ != AudioChannel::State::Paused) {
            for (auto& voice : ch.voices_)
                if (out)
                    Render(*voice.clip, voice.cursor.frame, voice.cursor.frac, false, v0 * voice.scale, v1 * voice.scale,
                           acc.data(), frames, devRate);
                else
                    Advance(*voice.clip, voice.cursor.frame, voice.cursor.frac, false, frames, devRate);
            std::erase_if(ch.voices_, [](const AudioChannel::Voice& v) { return v.cursor.frame >= v.clip->samples(); });
        }
        ch.appliedVolume_ = v1;
    }
    const float g0 = g_appliedMasterGain, g1 = g_masterGain;
    g_appliedMasterGain = g1;
    if (!out) {
        g_mixed += frames;
        return;
    }
    if (g0 != 1.0f || g1 != 1.0f)
        for (std::size_t i = 0; i < acc.size(); ++i) {
            const float t = static_cast<float>(i / kDeviceChannels) / static_cast<float>(frames);
            acc[i] *= g0 + (g1 - g0) * t;
        }
    for (std::size_t i = 0; i < acc.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(acc[i], -32768.0f, 32767.0f)));
    g_mixed += frames;
    if (g_record) {
        std::size_t bytes = acc.size() * sizeof(std::int16_t);
        if (std::fwrite(out, 1, bytes, g_record.get()) == bytes) g_recordBytes += bytes;
    }
}

namespace {
// Frames of the crossfade at a switch into or out of the stretch and at a seek while stretching:
// long enough to hide the seam, short against a beat.
constexpr int kFade = 256;
// Frames per speed step inside a block: a ramp moves in steps this small.
constexpr int kSpeedStep = 64;
constexpr double kPi = 3.14159265358979323846;

template <class C>
C CursorAt(double pos, std::int64_t devRate) {
    auto frame = static_cast<std::int64_t>(std::floor(pos));
    auto frac = static_cast<std::int64_t>(std::llround((pos - static_cast<double>(frame)) * static_cast<double>(devRate)));
    if (frac >= devRate) ++frame, frac -= devRate;
    return {frame, frac};
}
template <class C>
double PosOf(const C& c, std::int64_t devRate) {
    return static_cast<double>(c.frame) + static_cast<double>(c.frac) / static_cast<double>(devRate);
}
}  // namespace

double AudioOutput::RampSpeed(const AudioChannel& ch, std::int64_t at) {
    if (at >= ch.rampLen_) return ch.rampTo_;
    const double x = (static_cast<double>(at) + 0.5) / static_cast<double>(ch.rampLen_);
    return ch.rampFrom_ + (ch.rampTo_ - ch.rampFrom_) * x + ch.rampBump_ * std::sin(kPi * x);
}

void AudioOutput::StartRamp(AudioChannel& ch) {
    ch.speedChanged_ = false;
    const double to = ch.speedTarget_;
    // What the ramp in progress still owes beyond its own target.
    double owed = 0;
    for (std::int64_t t = ch.rampAt_; t < ch.rampLen_; ++t) owed += RampSpeed(ch, t) - ch.rampTo_;
    const double lead = std::min(ch.speedLead_ * g_rate + static_cast<double>(g_mixed - ch.speedAskedAt_), 0.1 * g_rate);
    const auto len = std::max<std::int64_t>(1, std::llround(static_cast<double>(Time::fixedDeltaTime) * g_rate));
    // A linear ramp falls short by half its length at the change; the change also came `lead`
    // frames ago. The bump (integral 2 len / pi per unit) makes both up.
    const double need = (to - ch.speedNow_) * static_cast<double>(len) / 2 + (to - ch.rampTo_) * lead + owed;
    ch.rampFrom_ = ch.speedNow_;
    ch.rampTo_ = to;
    ch.rampLen_ = len;
    ch.rampAt_ = 0;
    ch.rampBump_ = need * kPi / (2.0 * static_cast<double>(len));
}

void AudioOutput::FeedStretch(AudioChannel& ch, int frames) {
    static thread_local std::vector<float> buf;
    buf.assign(static_cast<std::size_t>(frames) * kDeviceChannels, 0.0f);
    Render(*ch.clip_, ch.feed_.frame, ch.feed_.frac, ch.loop_, 1, 1, buf.data(), frames, g_rate);
    ch.stretch_->Feed(buf.data(), frames);
    ch.fedReal_ += frames;
    ch.dueOut_ += frames / ch.feedSpeed_;
    ch.omap_.emplace_back(ch.fedReal_, ch.dueOut_);
}

double AudioOutput::HeardRel(AudioChannel& ch) {
    auto& m = ch.omap_;
    auto at = [&m, &ch](double r) {  // output due when real input r has been fed
        for (std::size_t i = 1; i < m.size(); ++i)
            if (m[i].first >= r)
                return m[i - 1].second + (r - m[i - 1].first) / (m[i].first - m[i - 1].first) * (m[i].second - m[i - 1].second);
        return m.back().second + (r - m.back().first) / ch.feedSpeed_;
    };
    if (ch.lagDue_ < 0) {
        if (ch.fedReal_ < ch.lag_) return ch.idealRel_;
        ch.lagDue_ = at(ch.lag_);
    }
    // Output frame outDone_ is the input frame whose lag-later input was due at outDone_ + lagDue_.
    const double due = ch.outDone_ + ch.lagDue_;
    std::size_t i = 1;
    while (i < m.size() && m[i].second < due) ++i;
    // Forget what is heard: keep the segment in use.
    if (i >= 2) m.erase(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(i - 1)), i = 1;
    double r;
    if (i >= m.size())
        r = m.back().first + (due - m.back().second) * ch.feedSpeed_;
    else
        r = m[0].first + (due - m[0].second) / (m[1].second - m[0].second) * (m[1].first - m[0].first);
    return r - ch.lag_;
}

void AudioOutput::PrimeStretch(AudioChannel& ch) {
    if (!ch.stretch_ || ch.stretchRate_ != g_rate) {
        ch.stretch_ = std::make_unique<MusicStretch>(g_rate);
        ch.stretchRate_ = g_rate;
    }
    MusicStretch& st = *ch.stretch_;
    // The pad is the song just before primePos_ (silence before its beginning), so the first
    // output is primePos_ itself and the stretcher's lag is never heard.
    const int pad = st.StartPad();
    const double ratio = static_cast<double>(ch.clip_->frequency()) / g_rate;
    double start = ch.primePos_ - pad * ratio;
    int silent = 0;
    if (start < 0) {
        silent = std::min(pad, static_cast<int>(std::ceil(-start / ratio)));
        start += silent * ratio;
    }
    ch.feed_ = CursorAt<AudioChannel::Cursor>(std::max(0.0, start), g_rate);
    static thread_local std::vector<float> head;
    head.assign(static_cast<std::size_t>(pad) * kDeviceChannels, 0.0f);
    if (pad > silent)
        Render(*ch.clip_, ch.feed_.frame, ch.feed_.frac, ch.loop_, 1, 1, head.data() + silent * kDeviceChannels, pad - silent,
               g_rate);
    ch.feedSpeed_ = ch.speedNow_;
    st.Start(head.data(), ch.feedSpeed_);
    // The lag, measured against click tracks through ramps and steps of speed (MusicStretchTest):
    // half an analysis hop less than the pad.
    ch.lag_ = std::max(0, pad - 256);
    ch.fedReal_ = ch.dueOut_ = ch.outDone_ = 0;
    ch.lagDue_ = -1;
    ch.idealRel_ = ch.heardRel_ = 0;
    ch.omap_.assign(1, {0.0, 0.0});
    ch.primed_ = true;
    ch.reprime_ = false;
}

void AudioOutput::KeepTail(AudioChannel& ch, bool fromStretch) {
    // What would have played next, faded out under the new output.
    ch.tail_.assign(static_cast<std::size_t>(kFade) * kDeviceChannels, 0.0f);
    ch.tailAt_ = 0;
    if (fromStretch && ch.stretch_ && ch.primed_) {
        while (ch.stretch_->Available() < kFade) FeedStretch(ch, ch.stretch_->Wanted());
        ch.stretch_->TakeAdd(ch.tail_.data(), kFade, 1, 1);
    } else if (!fromStretch) {
        auto c = ch.cursor_;
        Render(*ch.clip_, c.frame, c.frac, ch.loop_, 1, 1, ch.tail_.data(), kFade, g_rate);
    }
}

void AudioOutput::MixStretched(AudioChannel& ch, float* acc, int frames, float v0, float v1) {
    const std::int64_t devRate = g_rate;
    const double ratio = static_cast<double>(ch.clip_->frequency()) / static_cast<double>(devRate);
    const auto len = static_cast<double>(ch.clip_->samples());
    const bool wanted = ch.speedNow_ != 1.0 || ch.rampAt_ < ch.rampLen_;
    static thread_local std::vector<float> mus;
    if (acc) mus.assign(static_cast<std::size_t>(frames) * kDeviceChannels, 0.0f);
    auto heardPos = [&] {
        double p = ch.primePos_ + ch.heardRel_ * ratio;
        if (ch.loop_ && len > 0 && p >= len) p = std::fmod(p, len);
        return p;
    };
    if (!wanted) {
        // Back at the clip's own speed: the plain path again, the stretcher's last output faded out.
        if (ch.stretching_) {
            // (After a seek the cursor already holds the new position.)
            if (!ch.reprime_) {
                ch.cursor_ = CursorAt<AudioChannel::Cursor>(heardPos(), devRate);
                if (acc && ch.primed_) KeepTail(ch, true);
            }
            ch.stretching_ = false;
            ch.primed_ = false;
        }
        if (acc)
            Render(*ch.clip_, ch.cursor_.frame, ch.cursor_.frac, ch.loop_, v0, v1, mus.data(), frames, devRate);
        else
            Advance(*ch.clip_, ch.cursor_.frame, ch.cursor_.frac, ch.loop_, frames, devRate);
    } else {
        const bool restart = !ch.stretching_ || ch.reprime_ || (acc && !ch.primed_);
        if (!ch.stretching_) {
            if (acc && ch.playedFrames_ > 0) KeepTail(ch, false);
            ch.stretching_ = true;
        } else if (ch.reprime_ && acc && ch.primed_) {
            // Seeked, played or resumed: a flush, and the old output faded out under the new.
            KeepTail(ch, true);
        }
        if (restart) {
            ch.primePos_ = PosOf(ch.cursor_, devRate);
            ch.idealRel_ = ch.heardRel_ = 0;
            ch.reprime_ = true;
        }
        if (acc && ch.reprime_) PrimeStretch(ch);
        if (!acc) ch.primed_ = false, ch.reprime_ = false;
        const float dv = (v1 - v0) / static_cast<float>(frames);
        for (int done = 0; done < frames;) {
            const bool steady = ch.rampAt_ >= ch.rampLen_;
            // A ramp moves in small steps; a steady speed takes the block at once.
            const int m = steady ? frames - done : std::min(kSpeedStep, frames - done);
            double sum = 0;
            if (steady)
                sum = ch.rampTo_ * m;
            else
                for (int i = 0; i < m; ++i) sum += RampSpeed(ch, ch.rampAt_ + i);
            ch.rampAt_ = std::min(ch.rampLen_, ch.rampAt_ + m);
            ch.speedNow_ = RampSpeed(ch, ch.rampAt_);
            ch.idealRel_ += sum;
            if (acc) {
                MusicStretch& st = *ch.stretch_;
                // What is fed now is heard a lag later: steered so that what is heard follows
                // the asked speeds (within a fifth of a second, a few per cent at most).
                const double error = ch.idealRel_ - ch.heardRel_ - sum;
                const double base = steady ? ch.rampTo_ : sum / m;
                const double steer = std::clamp(error / (0.2 * static_cast<double>(devRate)), -0.03 * base, 0.03 * base);
                // Every new ratio costs the stretcher a little of its timing: keep it unless it is
                // meant to move.
                if (!steady || std::fabs(base + steer - ch.feedSpeed_) > 2e-4 * base) ch.feedSpeed_ = base + steer;
                st.SetSpeed(ch.feedSpeed_);
                while (st.Available() < m) FeedStretch(ch, st.Wanted());
                st.TakeAdd(mus.data() + static_cast<std::size_t>(done) * kDeviceChannels, m, v0 + dv * static_cast<float>(done),
                           v0 + dv * static_cast<float>(done + m));
                ch.outDone_ += m;
                ch.heardRel_ = HeardRel(ch);
            } else {
                ch.heardRel_ = ch.idealRel_;
            }
            done += m;
        }
        if (ch.rampAt_ >= ch.rampLen_) ch.speedNow_ = ch.rampTo_;
        ch.cursor_ = CursorAt<AudioChannel::Cursor>(heardPos(), devRate);
    }
    if (!acc) {
        ch.tail_.clear();
        return;
    }
    const int tailFrames = static_cast<int>(ch.tail_.size()) / kDeviceChannels;
    for (int i = 0; i < frames && ch.tailAt_ < tailFrames; ++i, ++ch.tailAt_) {
        const float w = static_cast<float>(ch.tailAt_ + 1) / static_cast<float>(tailFrames + 1);
        const float v = v0 + (v1 - v0) * static_cast<float>(i + 1) / static_cast<float>(frames);
        for (int c = 0; c < kDeviceChannels; ++c) {
            float& o = mus[static_cast<std::size_t>(i * kDeviceChannels + c)];
            o = o * w + ch.tail_[static_cast<std::size_t>(ch.tailAt_ * kDeviceChannels + c)] * v * (1 - w);
        }
    }
    if (ch.tailAt_ >= tailFrames) ch.tail_.clear(), ch.tailAt_ = 0;
    for (std::size_t i = 0; i < mus.size(); ++i) acc[i] += mus[i];
}

void AudioOutput::SeekFaded(AudioChannel& ch, double seconds) {
    std::lock_guard lock(g_mutex);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (!ch.clip_) {
        ch.timeWithoutClip_ = seconds;
        return;
    }
    // Through the stretcher the mixer fades its old output out itself after a seek.
    if (ch.state_ == AudioChannel::State::Playing && ch.playedFrames_ > 0 && !ch.stretching_) KeepTail(ch, false);
    ch.SeekLocked(static_cast<std::int64_t>(std::llround(seconds * ch.clip_->frequency())));
}

double AudioOutput::LeadOver(double gameTime) { return Physics::StepLag() + (Time::time - gameTime); }
