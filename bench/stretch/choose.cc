// Compares the time-stretch libraries on what play needs: a click track stretched in real time
// with the ratio changed every physics step, 44.1 kHz stereo. Built and run by choose.sh.
//   clicks found / within 2 ms / worst error: timing of every click after the stretch
//   rise: 10-90 % rise of the click's envelope (sharpness); pre: energy in the 10 ms before the
//   onset against the click's (smearing, dB)
//   step: worst sample-to-sample step of a steady two-tone chord through the same ratio changes,
//   against the chord's own worst step (1.0 = no click at a change)
//   cpu: processing seconds per second of output
#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr int kStep = kRate / 60;  // output frames per physics step
constexpr double kBpm = 128;

struct Signal {
    std::vector<float> l, r;
    std::vector<double> clicks;  // input frames
};

Signal ClickTrack(double seconds) {
    Signal s;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    s.l.assign(n, 0);
    const double period = 60.0 / kBpm * kRate;
    for (double at = kRate; at + 0.05 * kRate < n; at += period) {
        const auto a = static_cast<std::size_t>(std::llround(at));
        s.clicks.push_back(static_cast<double>(a));
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kRate); ++i)
            s.l[a + i] = static_cast<float>(0.9 * std::exp(-double(i) / kRate * 400) * std::sin(2 * M_PI * 1800 * double(i) / kRate));
    }
    s.r = s.l;
    return s;
}

Signal Chord(double seconds) {
    Signal s;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    s.l.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        s.l[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * double(i) / kRate) + 0.3 * std::sin(2 * M_PI * 330 * double(i) / kRate));
    s.r = s.l;
    return s;
}

// One engine behind a common face: feed input at a speed, take output.
struct Engine {
    virtual ~Engine() = default;
    virtual void SetSpeed(double speed) = 0;
    virtual void Put(const float* l, const float* r, int n) = 0;
    virtual int Available() = 0;
    virtual void Take(float* l, float* r, int n) = 0;
    virtual int Wanted() = 0;    // input frames to feed next
    virtual int StartPad() = 0;  // input frames fed before the signal
    virtual int StartDelay() = 0;  // output frames to drop
    virtual int LatencyFrames() { return StartDelay(); }
};

struct Rubber : Engine {
    RubberBand::RubberBandStretcher s;
    explicit Rubber(int options)
        : s(kRate, 2, RubberBand::RubberBandStretcher::OptionProcessRealTime | options) {}
    void SetSpeed(double speed) override { s.setTimeRatio(1.0 / speed); }
    void Put(const float* l, const float* r, int n) override {
        const float* ch[2] = {l, r};
        s.process(ch, static_cast<size_t>(n), false);
    }
    int Available() override { return std::max(0, s.available()); }
    void Take(float* l, float* r, int n) override {
        float* ch[2] = {l, r};
        s.retrieve(ch, static_cast<size_t>(n));
    }
    int Wanted() override { return std::max<int>(1, static_cast<int>(s.getSamplesRequired())); }
    int StartPad() override { return static_cast<int>(s.getPreferredStartPad()); }
    int StartDelay() override { return static_cast<int>(s.getStartDelay()); }
};

struct Touch : Engine {
    soundtouch::SoundTouch s;
    std::vector<float> io;
    explicit Touch(bool tuned) {
        s.setSampleRate(kRate);
        s.setChannels(2);
        if (tuned) {
            s.setSetting(SETTING_SEQUENCE_MS, 40);
            s.setSetting(SETTING_SEEKWINDOW_MS, 15);
            s.setSetting(SETTING_OVERLAP_MS, 8);
        }
    }
    void SetSpeed(double speed) override { s.setTempo(speed); }
    void Put(const float* l, const float* r, int n) override {
        io.resize(static_cast<std::size_t>(n) * 2);
        for (int i = 0; i < n; ++i) io[2 * i] = l[i], io[2 * i + 1] = r[i];
        s.putSamples(io.data(), static_cast<unsigned>(n));
    }
    int Available() override { return static_cast<int>(s.numSamples()); }
    void Take(float* l, float* r, int n) override {
        io.resize(static_cast<std::size_t>(n) * 2);
        const int got = static_cast<int>(s.receiveSamples(io.data(), static_cast<unsigned>(n)));
        for (int i = 0; i < n; ++i) l[i] = i < got ? io[2 * i] : 0, r[i] = i < got ? io[2 * i + 1] : 0;
    }
    int Wanted() override { return 256; }
    int StartPad() override { return 0; }
    int StartDelay() override { return 0; }
    int LatencyFrames() override { return 0; }
};

struct Out {
    std::vector<float> l;
    std::vector<std::pair<double, double>> map;  // (input frames fed, output frames due)
    double seconds = 0;                           // processing time
    double delay = 0;                             // the engine's start delay, frames
};

// Stretches the signal, the speed set each physics step by speedAt(output seconds).
Out Run(Engine& e, const Signal& in, const std::function<double(double)>& speedAt) {
    Out o;
    const std::size_t n = in.l.size();
    std::vector<float> zl(static_cast<std::size_t>(std::max(1, e.StartPad()))), zr(zl.size());
    const auto t0 = std::chrono::steady_clock::now();
    e.SetSpeed(1);
    if (e.StartPad() > 0) e.Put(zl.data(), zr.data(), e.StartPad());
    int drop = e.StartDelay();
    o.delay = e.LatencyFrames();
    std::size_t fed = 0;
    double due = 0;
    std::vector<float> bl(kStep), br(kStep), dl(4096), dr(4096);
    o.map.push_back({0, 0});
    while (fed < n) {
        const double speed = speedAt(double(o.l.size()) / kRate);
        e.SetSpeed(speed);
        while (e.Available() < kStep + drop && fed < n) {
            const int k = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(e.Wanted()), n - fed));
            e.Put(in.l.data() + fed, in.r.data() + fed, k);
            fed += static_cast<std::size_t>(k);
            due += k / speed;
            o.map.push_back({double(fed), due});
        }
        while (drop > 0 && e.Available() > 0) {
            const int k = std::min({drop, e.Available(), 4096});
            e.Take(dl.data(), dr.data(), k);
            drop -= k;
        }
        const int k = std::min(kStep, e.Available());
        if (k <= 0) break;
        e.Take(bl.data(), br.data(), k);
        o.l.insert(o.l.end(), bl.begin(), bl.begin() + k);
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return o;
}

double OutputOf(const Out& o, double input) {
    auto it = std::lower_bound(o.map.begin(), o.map.end(), std::make_pair(input, -1e300));
    if (it == o.map.begin()) return it->second;
    if (it == o.map.end()) return o.map.back().second;
    auto p = it - 1;
    return p->second + (input - p->first) / (it->first - p->first) * (it->second - p->second);
}

struct Report {
    int found = 0, within = 0, total = 0;
    double worstMs = 0, meanAbsMs = 0, riseMs = 0, preDb = 0;
};

Report Clicks(const Out& o, const Signal& in, const std::function<double(double)>& speedAt) {
    std::vector<double> speeds;
    Report r;
    r.total = static_cast<int>(in.clicks.size());
    const auto n = static_cast<long>(o.l.size());
    // The stretch's own constant delay is what the start pad and delay leave: take the median
    // error of the first clicks (ratio still near 1) off every click.
    std::vector<double> errs;
    std::vector<double> rises, pres;
    for (double c : in.clicks) {
        // The stretcher's output lags its input by its start delay in input frames: a click is
        // heard once the input that far past it has been fed, at the speeds of that feeding.
        const double want = OutputOf(o, c + o.delay) - o.delay;
        const long from = static_cast<long>(want) - kRate / 50, to = static_cast<long>(want) + kRate / 50;
        if (from < 0 || to >= n) continue;
        float peak = 0;
        long at = -1;
        for (long i = from; i < to; ++i)
            if (std::fabs(o.l[i]) > peak) peak = std::fabs(o.l[i]), at = i;
        if (peak < 0.2f) continue;
        long j = from;
        while (std::fabs(o.l[j]) < 0.3f * peak) ++j;  // onset: first sample above 30 % of the peak
        ++r.found;
        errs.push_back((double(j) - want) / kRate * 1000);
        speeds.push_back(speedAt(want / kRate));
        // Envelope rise from 10 % to 90 % of the peak (0.5 ms moving maximum).
        long a10 = -1, a90 = -1;
        for (long i = from; i <= at; ++i) {
            float env = 0;
            for (long k = std::max(from, i - 22); k <= i; ++k) env = std::max(env, std::fabs(o.l[k]));
            if (a10 < 0 && env >= 0.1f * peak) a10 = i;
            if (a90 < 0 && env >= 0.9f * peak) a90 = i;
        }
        rises.push_back(double(a90 - a10) / kRate * 1000);
        double pre = 0, body = 0;
        for (long i = j - kRate / 100; i < j; ++i) pre += double(o.l[i]) * o.l[i];
        for (long i = j; i < j + kRate / 100 && i < n; ++i) body += double(o.l[i]) * o.l[i];
        pres.push_back(10 * std::log10((pre + 1e-12) / (body + 1e-12)));
    }
    if (errs.empty()) return r;
    std::vector<double> head(errs.begin(), errs.begin() + std::min<std::size_t>(8, errs.size()));
    std::nth_element(head.begin(), head.begin() + head.size() / 2, head.end());
    const double bias = head[head.size() / 2];
    if (std::getenv("DUMP")) {
        std::printf("\n");
        for (std::size_t i = 0; i < errs.size(); ++i) std::printf("%.2f%c", errs[i] - bias, i % 16 == 15 ? '\n' : ' ');
        std::printf("\n");
    }
    if (std::getenv("FIT")) {
        // err = a * (1 - 1 / speed): a latency fixed in input frames (its output share shrinks
        // as the speed rises).
        double sxx = 0, sxy = 0, worst = 0;
        for (std::size_t i = 0; i < errs.size(); ++i) {
            const double x = 1 - 1 / speeds[i];
            sxx += x * x, sxy += x * (errs[i] - bias);
        }
        const double a = sxx > 0 ? sxy / sxx : 0;
        for (std::size_t i = 0; i < errs.size(); ++i) worst = std::max(worst, std::fabs(errs[i] - bias - a * (1 - 1 / speeds[i])));
        std::printf(" fit a %.2f ms (%.0f frames), worst after %.2f ms", a, a * kRate / 1000, worst);
    }
    for (double e : errs) {
        const double d = std::fabs(e - bias);
        r.worstMs = std::max(r.worstMs, d);
        r.meanAbsMs += d / errs.size();
        if (d <= 2) ++r.within;
    }
    std::sort(rises.begin(), rises.end());
    std::sort(pres.begin(), pres.end());
    r.riseMs = rises[rises.size() / 2];
    r.preDb = pres[pres.size() / 2];
    std::printf(" bias %+.2f ms", bias);
    return r;
}

double WorstStep(const std::vector<float>& x, std::size_t from) {
    double w = 0;
    for (std::size_t i = from + 1; i < x.size(); ++i) w = std::max(w, double(std::fabs(x[i] - x[i - 1])));
    return w;
}
}  // namespace

int main() {
    const Signal clicks = ClickTrack(62), chord = Chord(20);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Engine>()> make;
    };
    using RB = RubberBand::RubberBandStretcher;
    const std::vector<Case> engines = {
        {"rubberband R2 (faster), crisp", [] { return std::make_unique<Rubber>(RB::OptionEngineFaster); }},
        {"rubberband R2, crisp, percussive detector",
         [] { return std::make_unique<Rubber>(RB::OptionEngineFaster | RB::OptionDetectorPercussive); }},
        {"rubberband R2, crisp, window short",
         [] { return std::make_unique<Rubber>(RB::OptionEngineFaster | RB::OptionWindowShort); }},
        {"rubberband R3 (finer)", [] { return std::make_unique<Rubber>(RB::OptionEngineFiner); }},
        {"rubberband R3, window short",
         [] { return std::make_unique<Rubber>(RB::OptionEngineFiner | RB::OptionWindowShort); }},
        {"soundtouch defaults", [] { return std::make_unique<Touch>(false); }},
        {"soundtouch 40/15/8 ms", [] { return std::make_unique<Touch>(true); }},
    };
    struct Schedule {
        const char* name;
        std::function<double(double)> speed;
    };
    const std::vector<Schedule> schedules = {
        {"ramp 1 -> 1.2 over 60 s", [](double t) { return 1 + 0.2 * std::min(1.0, t / 60); }},
        {"ramp 1 -> 2 over 60 s", [](double t) { return 1 + std::min(1.0, t / 60); }},
    };
    for (const auto& s : schedules) {
        std::printf("\n== %s\n", s.name);
        for (const auto& c : engines) {
            auto e = c.make();
            std::printf("%-44s", c.name);
            const Out o = Run(*e, clicks, s.speed);
            std::printf(" pad %d delay %d", e->StartPad(), e->StartDelay());
            const Report r = Clicks(o, clicks, s.speed);
            // The chord through a rougher schedule: a new ratio every step, alternating up and down.
            auto e2 = c.make();
            const Out oc = Run(*e2, chord, [&](double t) {
                const double base = s.speed(t * 3);
                return base * (static_cast<long>(t * 60) % 2 ? 1.01 : 0.99);
            });
            const double step = WorstStep(oc.l, kRate) / WorstStep(chord.l, 0);
            std::printf(" | clicks %d/%d found, %d within 2 ms, worst %.2f ms, mean %.2f ms | rise %.2f ms, pre %.1f dB"
                        " | step %.2f | cpu %.4f s/s\n",
                        r.found, r.total, r.within, r.worstMs, r.meanAbsMs, r.riseMs, r.preDb, step,
                        o.seconds / (double(o.l.size()) / kRate));
        }
    }
}
