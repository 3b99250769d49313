#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "support/AudioTestBase.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 60;  // one frame of a 60 fps game

// A click track as the heard-sync tooling makes it: a decaying 1800 Hz burst every `period`
// seconds from `first`, over a quiet hum (the music itself has steps of its own).
struct Track {
    AudioClipPtr clip;
    std::vector<double> clicks;  // seconds
};
Track ClickTrack(double seconds, double first, double period, float hum = 0) {
    Track t;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> x(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) x[i] = hum * static_cast<float>(std::sin(2 * M_PI * 110 * double(i) / kRate));
    for (double at = first; at + 0.05 < seconds; at += period) {
        t.clicks.push_back(at);
        const auto a = static_cast<std::size_t>(std::llround(at * kRate));
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kRate); ++i)
            x[a + i] += static_cast<float>(0.9 * std::exp(-double(i) / kRate * 400) * std::sin(2 * M_PI * 1800 * double(i) / kRate));
    }
    std::vector<std::int16_t> pcm(n * 2);
    for (std::size_t i = 0; i < n; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(std::lrint(std::clamp(x[i], -1.0f, 1.0f) * 30000));
    t.clip = AudioClip::Create("clicks", kRate, 2, std::move(pcm));
    return t;
}

// Onsets found from outside: a sample above a low level after quiet, refined to the first sample
// above 30 % of the burst's peak (left channel, output frames).
std::vector<double> Onsets(const std::vector<std::int16_t>& out, int level = 4000) {
    std::vector<double> found;
    const auto n = static_cast<long>(out.size() / 2);
    for (long i = 0; i < n;) {
        if (std::abs(out[2 * i]) > level) {
            int peak = 0;
            for (long k = i; k < std::min(n, i + kRate / 100); ++k) peak = std::max(peak, std::abs(int(out[2 * k])));
            long j = std::max(0L, i - kRate / 200);
            while (std::abs(int(out[2 * j])) < 0.3 * peak) ++j;
            found.push_back(static_cast<double>(j));
            i += kRate / 10;
        } else {
            ++i;
        }
    }
    return found;
}

// Plays the track at the speeds asked block by block (speedAt(output seconds)) and returns the
// output with the position the channel reported at the start of each block.
struct Played {
    std::vector<std::int16_t> out;
    std::vector<double> positions;  // seconds, per block start
    double PositionAt(double frame) const {
        const auto b = static_cast<std::size_t>(frame / kBlock);
        if (b + 1 >= positions.size()) return positions.back();
        const double f = (frame - double(b) * kBlock) / kBlock;
        return positions[b] + (positions[b + 1] - positions[b]) * f;
    }
};
Played Play(const Track& t, double seconds, const std::function<double(double)>& speedAt, double from = 0) {
    Played p;
    auto& music = AudioOutput::Music();
    music.SetClip(t.clip);
    music.SetSpeed(speedAt(0));
    music.SetTime(from);
    music.Play();
    const int blocks = static_cast<int>(seconds * 60);
    p.out.resize(static_cast<std::size_t>(blocks) * kBlock * 2);
    for (int b = 0; b < blocks; ++b) {
        music.SetSpeed(speedAt(double(b) / 60));
        p.positions.push_back(music.time());
        AudioOutput::Mix(p.out.data() + static_cast<std::size_t>(b) * kBlock * 2, kBlock);
    }
    p.positions.push_back(music.time());
    return p;
}

class MusicStretchTest : public AudioTestBase {};

// Every click is heard where the channel says the song is, through the stretcher's lag and every
// change of speed; none is lost.
TEST_F(MusicStretchTest, ClicksAreHeardWhereThePositionSaysThroughEveryChange) {
    struct Case {
        const char* name;
        std::function<double(double)> speed;
    };
    const Case cases[] = {
        {"ramp to 1.2, a change every step", [](double s) { return 1 + 0.2 * std::min(1.0, s / 40); }},
        {"a step at every hop up to 1.3", [](double s) { return std::min(1.3, 1 + std::floor(s * 2) * 0.004); }},
        {"steady 1.15", [](double) { return 1.15; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Track t = ClickTrack(100, 1.0, 0.5);
        const Played p = Play(t, 45, c.speed);
        const auto onsets = Onsets(p.out);
        int heard = 0;
        double worst = 0;
        for (double o : onsets) {
            const double pos = p.PositionAt(o);
            auto near = std::min_element(t.clicks.begin(), t.clicks.end(),
                                         [&](double a, double b) { return std::fabs(a - pos) < std::fabs(b - pos); });
            worst = std::max(worst, std::fabs(*near - pos));
            ++heard;
        }
        const double last = p.positions.back();
        const auto due = std::count_if(t.clicks.begin(), t.clicks.end(), [&](double c) { return c < last - 0.02; });
        EXPECT_EQ(heard, due);
        EXPECT_LT(worst, 0.002) << heard << " clicks";
    }
}

// A steady chord through everything a run does to the music: into the stretch, a new speed at
// every hop, a realign (seek), a pause and resume, the song started again (endless), back to the
// song's own speed. The output never steps further from one sample to the next than the chord
// itself does (no click), and never falls quiet (no gap while the stretcher fills).
TEST_F(MusicStretchTest, SpeedChangesAndSeeksLeaveNoClickAndNoGap) {
    const auto n = static_cast<std::size_t>(30 * kRate);
    std::vector<std::int16_t> pcm(n * 2);
    const double a = 9000;
    for (std::size_t i = 0; i < n; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(std::lrint(
            a * std::sin(2 * M_PI * 220 * double(i) / kRate) + a * std::sin(2 * M_PI * 330 * double(i) / kRate)));
    const double ownStep = a * 2 * M_PI * (220 + 330) / kRate;
    double ownRms = 0;
    for (std::size_t i = 0; i < n; ++i) ownRms += double(pcm[2 * i]) * pcm[2 * i] / double(n);
    ownRms = std::sqrt(ownRms);

    auto& music = AudioOutput::Music();
    music.SetClip(AudioClip::Create("chord", kRate, 2, std::move(pcm)));
    music.Play();
    std::vector<std::int16_t> out;
    std::vector<bool> judged;  // per block: sounding at full volume
    std::vector<std::int16_t> block(kBlock * 2);
    auto run = [&](double seconds, bool judge = true) {
        for (int b = 0; b < static_cast<int>(seconds * 60); ++b) {
            AudioOutput::Mix(block.data(), kBlock);
            out.insert(out.end(), block.begin(), block.end());
            judged.push_back(judge);
        }
    };
    run(1);
    for (int hop = 1; hop <= 8; ++hop) {  // the speed-up, a change at every hop
        music.SetSpeed(1 + 0.012 * hop);
        run(0.5);
    }
    music.SetTime(music.time() + 0.3);  // a realign moves the music on
    run(1);
    music.SetVolume(0);
    run(0.1, false);
    music.Pause();
    run(0.5, false);
    music.Play();  // resumed: it starts from silence at volume 0 and fades in
    run(0.1, false);
    music.SetVolume(1);
    run(0.1, false);
    run(1);
    music.SetTime(0);  // endless: the song again, at the kept speed
    run(1.5);
    EXPECT_GT(music.speed(), 1.05);
    music.SetSpeed(1);  // back to the song's own speed
    run(1.5);
    EXPECT_EQ(music.playingSpeed(), 1);

    double worstStep = 0;
    double quietest = 1e9;
    const std::size_t frames = out.size() / 2;
    for (std::size_t i = 1; i < frames; ++i) {
        const std::size_t b = i / kBlock;
        if (!judged[b] || (b > 0 && !judged[b - 1])) continue;
        worstStep = std::max(worstStep, std::fabs(double(out[2 * i]) - out[2 * i - 2]));
    }
    const std::size_t w = kRate / 100;  // 10 ms windows
    for (std::size_t from = kBlock; from + w < frames; from += w / 2) {
        if (!judged[from / kBlock] || !judged[(from + w) / kBlock]) continue;
        double e = 0;
        for (std::size_t i = from; i < from + w; ++i) e += double(out[2 * i]) * out[2 * i];
        quietest = std::min(quietest, std::sqrt(e / double(w)));
    }
    EXPECT_LE(worstStep, 1.1 * ownStep) << "the chord's own largest step is " << ownStep;
    EXPECT_GE(quietest, 0.5 * ownRms) << "the chord's level is " << ownRms;
}

}  // namespace
