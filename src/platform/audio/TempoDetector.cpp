#include "platform/audio/TempoDetector.h"

// The flux's pieces (fvec_shift, the peak picker) are in aubio's "unstable" part, in 0.4.x.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <vector>

#include "platform/core/Log.h"

#include "platform/audio/DecodeWorker.h"
#include "platform/audio/SongDecoder.h"

namespace {
struct Onset {
    double t = 0;       // seconds, on the attack of the sound
    float strength = 0;  // onset function above its local mean
};

struct Grid {
    double a = 0;  // time of beat 0
    double b = 0;  // seconds per beat
    std::vector<long> ks;  // matched beat numbers, ascending
    std::vector<double> ts;  // their onset times
    std::vector<float> ss;   // and strengths
    double residual = 0;     // RMS distance of the matched onsets from the grid
};

void Report(std::atomic<float>* progress, float v) {
    if (progress) progress->store(v, std::memory_order_relaxed);
}

// aubio is opened when a song is first listened to, not linked: it pulls in about 140 shared
// libraries (its codecs), which every start of the game and its tools would otherwise load.
struct AubioApi {
    decltype(&new_fvec) newFvec = nullptr;
    decltype(&del_fvec) delFvec = nullptr;
    decltype(&new_cvec) newCvec = nullptr;
    decltype(&del_cvec) delCvec = nullptr;
    decltype(&new_aubio_fft) newFft = nullptr;
    decltype(&del_aubio_fft) delFft = nullptr;
    decltype(&aubio_fft_do_complex) fftDoComplex = nullptr;
    decltype(&aubio_fft_get_norm) fftGetNorm = nullptr;
    decltype(&new_aubio_window) newWindow = nullptr;
    decltype(&fvec_weight) fvecWeight = nullptr;
    decltype(&fvec_shift) fvecShift = nullptr;
    decltype(&new_aubio_spectral_whitening) newWhitening = nullptr;
    decltype(&del_aubio_spectral_whitening) delWhitening = nullptr;
    decltype(&aubio_spectral_whitening_do) whiteningDo = nullptr;
    decltype(&aubio_spectral_whitening_set_relax_time) whiteningRelax = nullptr;
    decltype(&aubio_spectral_whitening_set_floor) whiteningFloor = nullptr;
    decltype(&cvec_logmag) logmag = nullptr;
    decltype(&new_aubio_specdesc) newSpecdesc = nullptr;
    decltype(&del_aubio_specdesc) delSpecdesc = nullptr;
    decltype(&aubio_specdesc_do) specdescDo = nullptr;
    decltype(&new_aubio_peakpicker) newPeakpicker = nullptr;
    decltype(&del_aubio_peakpicker) delPeakpicker = nullptr;
    decltype(&aubio_peakpicker_do) peakpickerDo = nullptr;
    decltype(&aubio_peakpicker_set_threshold) peakpickerThreshold = nullptr;
    decltype(&aubio_silence_detection) silenceDetection = nullptr;
    bool ok = false;
};

template <typename F>
bool Bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

const AubioApi& Aubio() {
    static AubioApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = nullptr;
        for (const char* name : {"libaubio.so.5", "libaubio.so"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            const char* why = dlerror();
            Log::Line(std::string("tempo detection unavailable: cannot open libaubio (") + (why ? why : "not found") + ")");
            return;
        }
        api.ok = Bind(lib, "new_fvec", api.newFvec) && Bind(lib, "del_fvec", api.delFvec) &&
                 Bind(lib, "new_cvec", api.newCvec) && Bind(lib, "del_cvec", api.delCvec) &&
                 Bind(lib, "new_aubio_fft", api.newFft) && Bind(lib, "del_aubio_fft", api.delFft) &&
                 Bind(lib, "aubio_fft_do_complex", api.fftDoComplex) && Bind(lib, "aubio_fft_get_norm", api.fftGetNorm) &&
                 Bind(lib, "new_aubio_window", api.newWindow) && Bind(lib, "fvec_weight", api.fvecWeight) &&
                 Bind(lib, "fvec_shift", api.fvecShift) &&
                 Bind(lib, "new_aubio_spectral_whitening", api.newWhitening) &&
                 Bind(lib, "del_aubio_spectral_whitening", api.delWhitening) &&
                 Bind(lib, "aubio_spectral_whitening_do", api.whiteningDo) &&
                 Bind(lib, "aubio_spectral_whitening_set_relax_time", api.whiteningRelax) &&
                 Bind(lib, "aubio_spectral_whitening_set_floor", api.whiteningFloor) &&
                 Bind(lib, "cvec_logmag", api.logmag) && Bind(lib, "new_aubio_specdesc", api.newSpecdesc) &&
                 Bind(lib, "del_aubio_specdesc", api.delSpecdesc) && Bind(lib, "aubio_specdesc_do", api.specdescDo) &&
                 Bind(lib, "new_aubio_peakpicker", api.newPeakpicker) &&
                 Bind(lib, "del_aubio_peakpicker", api.delPeakpicker) &&
                 Bind(lib, "aubio_peakpicker_do", api.peakpickerDo) &&
                 Bind(lib, "aubio_peakpicker_set_threshold", api.peakpickerThreshold) &&
                 Bind(lib, "aubio_silence_detection", api.silenceDetection);
        if (!api.ok) Log::Line("tempo detection unavailable: libaubio lacks the spectral flux functions");
    });
    return api;
}

// aubio's onset object ("specflux"), step by step as it does it (0.4.x: whitening relaxing over
// 100 s with a floor of 1, log compression 10, a delay of 4.3 hops; threshold 0.2, least gap 10 ms,
// silence -70 dB as we set them), but without the phase of every bin its phase vocoder computes:
// an atan2 each, a third of the listening, which the flux never reads. The same detections and
// onset function to the bit (compared hop by hop with the onset object on 4,400 sounds).
struct Flux {
    const AubioApi& api = Aubio();
    unsigned win, hop, rate, delay, minioi;
    unsigned total = 0, last = 0;
    fvec_t* data = nullptr;
    fvec_t* old = nullptr;
    fvec_t* window = nullptr;
    fvec_t* comp = nullptr;
    cvec_t* grain = nullptr;
    fvec_t* desc = nullptr;
    fvec_t* out = nullptr;
    aubio_fft_t* fft = nullptr;
    aubio_spectral_whitening_t* white = nullptr;
    aubio_specdesc_t* od = nullptr;
    aubio_peakpicker_t* pp = nullptr;
    Flux(unsigned win_, unsigned hop_, unsigned rate_)
        : win(win_), hop(hop_), rate(rate_), delay(static_cast<unsigned>(4.3 * hop_)),
          minioi(static_cast<unsigned>(std::floor(0.01f * static_cast<float>(rate_) + 0.5f))) {
        if (!api.ok) return;
        data = api.newFvec(win);
        old = api.newFvec(win - hop);
        window = api.newWindow(const_cast<char*>("hanningz"), win);
        comp = api.newFvec(win);
        grain = api.newCvec(win);
        desc = api.newFvec(1);
        out = api.newFvec(1);
        fft = api.newFft(win);
        white = api.newWhitening(win, hop, rate);
        od = api.newSpecdesc("specflux", win);
        pp = api.newPeakpicker();
        if (white) {
            api.whiteningRelax(white, 100);
            api.whiteningFloor(white, 1);
        }
        if (pp) api.peakpickerThreshold(pp, 0.2f);
    }
    bool Ok() const { return data && old && window && comp && grain && desc && out && fft && white && od && pp; }
    ~Flux() {
        for (fvec_t* v : {data, old, window, comp, desc, out})
            if (v) api.delFvec(v);
        if (grain) api.delCvec(grain);
        if (fft) api.delFft(fft);
        if (white) api.delWhitening(white);
        if (od) api.delSpecdesc(od);
        if (pp) api.delPeakpicker(pp);
    }
    Flux(const Flux&) = delete;
    Flux& operator=(const Flux&) = delete;
    // One hop of samples (in: hop long); true with an onset, whose time is then LastS().
    bool Do(fvec_t* in) {
        const unsigned end = win - hop;
        std::copy_n(old->data, end, data->data);
        std::copy_n(in->data, hop, data->data + end);
        std::copy_n(data->data + hop, end, old->data);
        api.fvecWeight(data, window);
        api.fvecShift(data);
        api.fftDoComplex(fft, data, comp);
        api.fftGetNorm(comp, grain);
        api.whiteningDo(white, grain);
        api.logmag(grain, 10.0f);
        api.specdescDo(od, grain, desc);
        api.peakpickerDo(pp, desc, out);
        float isonset = out->data[0];
        if (isonset > 0) {
            if (api.silenceDetection(in, -70.0f) == 1) {
                isonset = 0;
            } else {
                const unsigned onset = total + static_cast<unsigned>(std::floor(isonset * static_cast<float>(hop) + 0.5f));
                if (last + minioi < onset) {
                    if (last > 0 && delay > onset) isonset = 0;
                    else last = std::max(delay, onset);
                } else {
                    isonset = 0;
                }
            }
        } else if (total <= delay && api.silenceDetection(in, -70.0f) == 0) {
            if (total == 0 || last + minioi < total) {
                isonset = static_cast<float>(delay / hop);
                last = total + delay;
            }
        }
        total += hop;
        return isonset > 0;
    }
    float Descriptor() const { return desc->data[0]; }
    float LastS() const { return static_cast<float>(last - delay) / static_cast<float>(rate); }
};

// Moves a detected onset onto the attack in the samples: the onset function blurs it by a few
// milliseconds, and the first beat must be better than that. env: room for the envelope, kept
// from one onset to the next (a song has thousands).
double RefineAttack(const std::vector<float>& x, int rate, double t, std::vector<float>& env) {
    const long n = static_cast<long>(x.size());
    const long from = std::max(0L, static_cast<long>((t - 0.035) * rate));
    const long to = std::min(n, static_cast<long>((t + 0.025) * rate));
    const long block = std::max(1, rate / 1000);
    if (to - from < 4 * block) return t;
    env.clear();
    for (long i = from; i + block <= to; i += block) {
        const float* p = x.data() + i;
        float s = 0;
        for (long j = 0; j < block; ++j) s = std::max(s, std::abs(p[j]));
        env.push_back(s);
    }
    // The steepest rise of the envelope over 3 ms, then back to where it left the floor before it.
    std::size_t best = 0;
    float bestRise = 0;
    for (std::size_t j = 3; j < env.size(); ++j) {
        const float floor = std::min({env[j - 1], env[j - 2], env[j - 3]});
        if (env[j] - floor > bestRise) {
            bestRise = env[j] - floor;
            best = j;
        }
    }
    if (bestRise <= 0) return t;
    std::size_t peak = best;
    while (peak + 1 < env.size() && env[peak + 1] > env[peak] && peak < best + 4) ++peak;
    float floor = env[best];
    for (std::size_t j = best >= 6 ? best - 6 : 0; j < best; ++j) floor = std::min(floor, env[j]);
    const float threshold = floor + 0.3f * (env[peak] - floor);
    std::size_t j = best;
    while (j > 0 && env[j - 1] >= threshold) --j;
    // Sample by sample inside that block and the one before it.
    const long start = from + static_cast<long>(j > 0 ? j - 1 : 0) * block;
    for (long i = start; i < std::min(n, start + 3 * block); ++i)
        if (std::abs(x[static_cast<std::size_t>(i)]) >= threshold) return static_cast<double>(i) / rate;
    return static_cast<double>(from + static_cast<long>(j) * block) / rate;
}

// Least-squares line t = a + b k through the matched beats.
bool Fit(Grid& g) {
    const std::size_t m = g.ks.size();
    if (m < 3) return false;
    double sk = 0, st = 0;
    for (std::size_t i = 0; i < m; ++i) {
        sk += static_cast<double>(g.ks[i]);
        st += g.ts[i];
    }
    const double mk = sk / m, mt = st / m;
    double skk = 0, skt = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const double dk = static_cast<double>(g.ks[i]) - mk;
        skk += dk * dk;
        skt += dk * (g.ts[i] - mt);
    }
    if (skk <= 0) return false;
    g.b = skt / skk;
    g.a = mt - g.b * mk;
    double sr = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const double r = g.ts[i] - (g.a + g.b * static_cast<double>(g.ks[i]));
        sr += r * r;
    }
    g.residual = std::sqrt(sr / m);
    return g.b > 0;
}

// The onsets of [lo, hi] that lie within tol of a beat of the grid, the nearest one per beat.
void Match(Grid& g, const std::vector<Onset>& onsets, double lo, double hi, double tol) {
    g.ks.clear();
    g.ts.clear();
    g.ss.clear();
    double bestDist = 0;
    for (const Onset& o : onsets) {
        if (o.t < lo || o.t > hi) continue;
        const long k = std::lround((o.t - g.a) / g.b);
        const double d = std::abs(o.t - (g.a + g.b * static_cast<double>(k)));
        if (d > tol) continue;
        if (!g.ks.empty() && g.ks.back() == k) {
            if (d < bestDist) {
                g.ts.back() = o.t;
                g.ss.back() = o.strength;
                bestDist = d;
            }
            continue;
        }
        g.ks.push_back(k);
        g.ts.push_back(o.t);
        g.ss.push_back(o.strength);
        bestDist = d;
    }
}

// Fits a steady grid of about `period` seconds: phase from the middle of the song, then the
// window grows and the grid is refitted, so a small error of the first period does not add up.
bool Track(const std::vector<Onset>& onsets, double duration, double period, Grid& g) {
    const double mid = duration / 2;
    double lo = std::max(0.0, mid - 6), hi = std::min(duration, mid + 6);
    const double tol = std::min(0.12 * period, 0.05);
    // Phase: the one whose beats gather the most onset strength in the window.
    double bestScore = -1, bestPhase = 0;
    for (const Onset& anchor : onsets) {
        if (anchor.t < lo || anchor.t > hi) continue;
        double score = 0;
        for (const Onset& o : onsets) {
            if (o.t < lo || o.t > hi) continue;
            const double x = (o.t - anchor.t) / period;
            if (std::abs(x - std::round(x)) * period <= tol) score += o.strength;
        }
        if (score > bestScore) {
            bestScore = score;
            bestPhase = anchor.t;
        }
    }
    if (bestScore <= 0) return false;
    g.a = bestPhase;
    g.b = period;
    for (;;) {
        Match(g, onsets, lo, hi, tol);
        if (!Fit(g)) return false;
        if (lo <= 0 && hi >= duration) break;
        const double span = hi - lo;
        lo = std::max(0.0, lo - span * 0.5);
        hi = std::min(duration, hi + span * 0.5);
    }
    // Last pass: onsets far off the fitted line are not beats.
    Match(g, onsets, 0, duration, std::min(0.08 * g.b, 0.03));
    return Fit(g);
}

// Mean strength of the onsets nearest to the points a + b (k + offset), over the grid's span.
double MeanAt(const std::vector<Onset>& onsets, const Grid& g, double offset, int every, int start) {
    if (g.ks.empty()) return 0;
    const double tol = std::min(0.08 * g.b, 0.03);
    double sum = 0;
    int count = 0;
    std::size_t i = 0;
    for (long k = g.ks.front(); k <= g.ks.back(); ++k) {
        if (((k - start) % every + every) % every != 0) continue;
        const double at = g.a + g.b * (static_cast<double>(k) + offset);
        while (i < onsets.size() && onsets[i].t < at - tol) ++i;
        float s = 0;
        for (std::size_t j = i; j < onsets.size() && onsets[j].t <= at + tol; ++j) s = std::max(s, onsets[j].strength);
        sum += s;
        ++count;
    }
    return count ? sum / count : 0;
}

// The strongest tempo of the onset function by autocorrelation, in seconds per beat.
double AutocorrelationPeriod(const std::vector<float>& raw, double frameRate) {
    // Blurred over a few frames, so a period between two whole lags still correlates fully.
    const long n = static_cast<long>(raw.size());
    const long lagMin = static_cast<long>(std::floor(60.0 * frameRate / TempoDetector::kMaxBpm));
    const long lagMax = static_cast<long>(std::ceil(60.0 * frameRate / TempoDetector::kMinBpm));
    if (n < 2 * lagMax + 2) return 0;
    std::vector<float> e(raw.size(), 0.0f);
    const float* in = raw.data();
    auto blur = [&](long i, long d) { return in[i + d] * static_cast<float>(3 - std::abs(d)) / 9.0f; };
    for (long i = 0; i < n; ++i) {
        float s = 0;
        if (i >= 2 && i + 2 < n) {
            s = (((((0.0f + blur(i, -2)) + blur(i, -1)) + blur(i, 0)) + blur(i, 1)) + blur(i, 2));
        } else {
            for (long d = -2; d <= 2; ++d)
                if (i + d >= 0 && i + d < n) s += blur(i, d);
        }
        e[static_cast<std::size_t>(i)] = s;
    }
    // Four lags in one sweep (each summed in the same order as alone): four times fewer passes
    // over the onset function, and four independent sums for the processor to overlap.
    std::vector<double> r(static_cast<std::size_t>(lagMax + 2), 0.0);
    const float* p = e.data();
    long lag = std::max(1L, lagMin - 1);
    for (; lag + 3 <= lagMax + 1; lag += 4) {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        long i = 0;
        for (; i + lag + 3 < n; ++i) {
            const double a = p[i];
            s0 += a * p[i + lag];
            s1 += a * p[i + lag + 1];
            s2 += a * p[i + lag + 2];
            s3 += a * p[i + lag + 3];
        }
        // The longer lags end first.
        for (; i + lag + 2 < n; ++i) {
            const double a = p[i];
            s0 += a * p[i + lag];
            s1 += a * p[i + lag + 1];
            s2 += a * p[i + lag + 2];
        }
        for (; i + lag + 1 < n; ++i) {
            const double a = p[i];
            s0 += a * p[i + lag];
            s1 += a * p[i + lag + 1];
        }
        for (; i + lag < n; ++i) s0 += static_cast<double>(p[i]) * p[i + lag];
        r[static_cast<std::size_t>(lag)] = s0 / static_cast<double>(n - lag);
        r[static_cast<std::size_t>(lag + 1)] = s1 / static_cast<double>(n - lag - 1);
        r[static_cast<std::size_t>(lag + 2)] = s2 / static_cast<double>(n - lag - 2);
        r[static_cast<std::size_t>(lag + 3)] = s3 / static_cast<double>(n - lag - 3);
    }
    for (; lag <= lagMax + 1; ++lag) {
        double s = 0;
        for (long i = 0; i + lag < n; ++i) s += static_cast<double>(p[i]) * p[i + lag];
        r[static_cast<std::size_t>(lag)] = s / static_cast<double>(n - lag);
    }
    long best = -1;
    for (long lag = lagMin; lag <= lagMax; ++lag)
        if (best < 0 || r[static_cast<std::size_t>(lag)] > r[static_cast<std::size_t>(best)]) best = lag;
    if (best <= 0) return 0;
    // Beats of equal weight (or accents every other beat) correlate as well at twice the period:
    // the faster tempo is the beat then. Off-beats that are only hats do not come near.
    const long half = std::lround(best / 2.0);
    if (half >= lagMin) {
        double h = 0;
        for (long lag = half - 1; lag <= half + 1; ++lag) h = std::max(h, r[static_cast<std::size_t>(lag)]);
        if (h >= 0.6 * r[static_cast<std::size_t>(best)]) {
            best = half;
            for (long lag = half - 1; lag <= half + 1; ++lag)
                if (r[static_cast<std::size_t>(lag)] > r[static_cast<std::size_t>(best)]) best = lag;
        }
    }
    // Parabolic peak between the neighbouring lags.
    const double y0 = r[static_cast<std::size_t>(best - 1)], y1 = r[static_cast<std::size_t>(best)],
                 y2 = r[static_cast<std::size_t>(best + 1)];
    const double den = y0 - 2 * y1 + y2;
    const double shift = den < 0 ? std::clamp(0.5 * (y0 - y2) / den, -0.5, 0.5) : 0.0;
    return (static_cast<double>(best) + shift) / frameRate;
}
// About 5.8 ms per hop at any rate.
unsigned HopFor(int rate) {
    unsigned hop = 64;
    while (hop * 2 <= static_cast<unsigned>(rate * 0.0058 * 1.4)) hop *= 2;
    return hop;
}

// The onset function above its local mean (half a second either side): the pulse, not the loudness.
std::vector<float> AboveLocalMean(const std::vector<float>& odf, double frameRate) {
    std::vector<float> e(odf.size(), 0.0f);
    const long half = static_cast<long>(0.5 * frameRate);
    const long n = static_cast<long>(odf.size());
    double sum = 0;
    long lo = 0, hi = -1;
    for (long i = 0; i < n; ++i) {
        while (hi < std::min(n - 1, i + half)) sum += odf[static_cast<std::size_t>(++hi)];
        while (lo < i - half) sum -= odf[static_cast<std::size_t>(lo++)];
        const double mean = sum / static_cast<double>(hi - lo + 1);
        e[static_cast<std::size_t>(i)] = std::max(0.0f, odf[static_cast<std::size_t>(i)] - static_cast<float>(mean));
    }
    return e;
}

// Onsets from the detections (onset time, hop of its detection): on the attack in the samples,
// with the pulse's strength there.
std::vector<Onset> OnsetsAt(const std::vector<std::pair<double, std::size_t>>& raw, const std::vector<float>& x,
                            int rate, const std::vector<float>& e) {
    std::vector<Onset> onsets;
    onsets.reserve(raw.size());
    std::vector<float> env;
    env.reserve(80);  // 60 ms in blocks of 1 ms
    for (const auto& [t, frame] : raw) {
        Onset o;
        // The peak of the onset function lies a few frames before or after the detection.
        for (std::size_t f = frame >= 5 ? frame - 5 : 0; f <= frame + 3 && f < e.size(); ++f)
            o.strength = std::max(o.strength, e[f]);
        if (o.strength <= 0) continue;
        o.t = RefineAttack(x, rate, t, env);
        // A small bump just before a big attack is the same sound: keep the stronger.
        if (!onsets.empty() && o.t < onsets.back().t + 0.04) {
            if (o.strength > onsets.back().strength) onsets.back() = o;
            continue;
        }
        onsets.push_back(o);
    }
    return onsets;
}

TempoDetector::Result FitBeat(const std::vector<Onset>& onsets, const std::vector<float>& e, double frameRate,
                              double duration);

// The loud pulse: the rise of the sound's level (RMS over four hops, taken every hop), found in
// the samples directly. Sharp ticks of 1-3 ms are one hop's rise; a held sound or steady noise
// rises by a few per cent at most and is no onset. Far cheaper than a spectrum per hop.
TempoDetector::Result ListenEnergy(const std::vector<float>& x, int rate, std::atomic<float>* progress, float p0,
                                   float p1) {
    const unsigned hop = HopFor(rate);
    const std::size_t win = hop * 4;
    const double frameRate = static_cast<double>(rate) / hop;
    const std::size_t hops = x.size() / hop;
    // Level of the window ending at each hop's end.
    std::vector<float> level(hops, 0.0f);
    {
        std::vector<double> hopEnergy(hops, 0.0);
        // Four hops at a time, each summed in order: four independent sums to overlap.
        std::size_t h = 0;
        for (; h + 4 <= hops; h += 4) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const float* p = x.data() + h * hop;
            for (unsigned i = 0; i < hop; ++i) {
                s0 += static_cast<double>(p[i]) * p[i];
                s1 += static_cast<double>(p[hop + i]) * p[hop + i];
                s2 += static_cast<double>(p[2 * hop + i]) * p[2 * hop + i];
                s3 += static_cast<double>(p[3 * hop + i]) * p[3 * hop + i];
            }
            hopEnergy[h] = s0;
            hopEnergy[h + 1] = s1;
            hopEnergy[h + 2] = s2;
            hopEnergy[h + 3] = s3;
        }
        for (; h < hops; ++h) {
            double s = 0;
            const float* p = x.data() + h * hop;
            for (unsigned i = 0; i < hop; ++i) s += static_cast<double>(p[i]) * p[i];
            hopEnergy[h] = s;
        }
        double sum = 0;
        for (std::size_t h = 0; h < hops; ++h) {
            sum += hopEnergy[h];
            if (h >= 4) sum -= hopEnergy[h - 4];
            level[h] = static_cast<float>(std::sqrt(std::max(0.0, sum) / static_cast<double>(win)));
        }
    }
    Report(progress, p0 + (p1 - p0) * 0.3f);
    // Silence before the file: a click on its first sample is an onset too.
    std::vector<float> rise(hops, 0.0f);
    for (std::size_t h = 0; h < hops; ++h) rise[h] = std::max(0.0f, level[h] - (h > 0 ? level[h - 1] : 0.0f));
    std::vector<float> e = AboveLocalMean(rise, frameRate);
    // Detections: the largest rise within 17 ms either side, a rise of a tenth of the level at
    // least, above -70 dB.
    std::vector<std::pair<double, std::size_t>> raw;
    const std::size_t reach = 3;
    for (std::size_t h = 0; h < hops; ++h) {
        if (e[h] <= 0 || level[h] < 3e-4f || rise[h] < 0.1f * level[h]) continue;
        bool peak = true;
        for (std::size_t j = h >= reach ? h - reach : 0; j <= h + reach && j < hops && peak; ++j)
            if (j != h && (rise[j] > rise[h] || (rise[j] == rise[h] && j < h))) peak = false;
        if (!peak) continue;
        // The window ending here took the attack in during this hop.
        raw.emplace_back(static_cast<double>(h * hop) / rate, h);
    }
    Report(progress, p0 + (p1 - p0) * 0.6f);
    TempoDetector::Result res = FitBeat(OnsetsAt(raw, x, rate, e), e, frameRate, static_cast<double>(x.size()) / rate);
    Report(progress, p1);
    return res;
}

// The listening pass with aubio's spectral flux, over [p0, p1] of the progress.
TempoDetector::Result ListenFlux(const std::vector<float>& x, int rate, std::atomic<float>* progress, float p0,
                                 float p1) {
    TempoDetector::Result res;
    const std::size_t frames = x.size();
    const double duration = static_cast<double>(frames) / rate;
    const unsigned hop = HopFor(rate);
    const unsigned win = hop * 4;
    const double frameRate = static_cast<double>(rate) / hop;
    Flux flux(win, hop, static_cast<unsigned>(rate));
    fvec_t* in = flux.api.ok ? flux.api.newFvec(hop) : nullptr;
    if (!flux.Ok() || !in) {
        if (in) flux.api.delFvec(in);
        res.reason = "onset detection unavailable";
        return res;
    }
    std::vector<float> odf;
    odf.reserve(frames / hop + 1);
    std::vector<std::pair<double, std::size_t>> raw;  // onset time, frame of its detection
    const std::size_t hops = frames / hop;
    for (std::size_t h = 0; h < hops; ++h) {
        std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(h * hop), hop, in->data);
        const bool onset = flux.Do(in);
        odf.push_back(flux.Descriptor());
        if (onset) raw.emplace_back(flux.LastS(), h);
        if ((h & 1023) == 0) Report(progress, p0 + (p1 - p0) * 0.9f * static_cast<float>(h) / static_cast<float>(hops));
    }
    flux.api.delFvec(in);

    std::vector<float> e = AboveLocalMean(odf, frameRate);
    res = FitBeat(OnsetsAt(raw, x, rate, e), e, frameRate, duration);
    Report(progress, p1);
    return res;
}

// A steady grid fitted to the onsets, its tempo and first beat, and whether it is sure enough.
TempoDetector::Result FitBeat(const std::vector<Onset>& onsets, const std::vector<float>& e, double frameRate,
                              double duration) {
    using R = TempoDetector;
    TempoDetector::Result res;
    if (onsets.size() < 16) {
        res.reason = "too few onsets";
        return res;
    }

    double period = AutocorrelationPeriod(e, frameRate);
    if (period <= 0) {
        res.reason = "no periodicity";
        return res;
    }
    Grid g;
    if (!Track(onsets, duration, period, g)) {
        res.reason = "no steady beat";
        return res;
    }
    // Off-beats as strong as the beats: the beat is twice as fast.
    const double onBeat = MeanAt(onsets, g, 0, 1, 0);
    if (60.0 / g.b * 2 <= R::kMaxBpm && MeanAt(onsets, g, 0.5, 1, 0) >= 0.5 * onBeat) {
        Grid doubled;
        if (Track(onsets, duration, g.b / 2, doubled) && doubled.ks.size() > g.ks.size()) g = doubled;
    }

    // The first beat: the earliest one from which four beats in a row hold an onset as strong as
    // the song's beats (a quarter of their median at least): a soft lead-in, a pad's entry or
    // noise that happens to fall near the grid before the steady run is not its start.
    std::vector<float> sorted = g.ss;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float beatStrength = sorted.empty() ? 0.0f : 0.25f * sorted[sorted.size() / 2];
    // The tempo from the strong beats alone: a soft sound's attack is placed less sharply.
    {
        Grid strong = g;
        strong.ks.clear();
        strong.ts.clear();
        strong.ss.clear();
        for (std::size_t i = 0; i < g.ks.size(); ++i)
            if (g.ss[i] >= beatStrength) {
                strong.ks.push_back(g.ks[i]);
                strong.ts.push_back(g.ts[i]);
                strong.ss.push_back(g.ss[i]);
            }
        if (strong.ks.size() >= 16 && Fit(strong)) g = strong;
    }
    long first = 0;
    bool haveFirst = false;
    for (std::size_t i = 0; i + 3 < g.ks.size() && !haveFirst; ++i) {
        if (g.ks[i + 3] - g.ks[i] != 3) continue;
        haveFirst = true;
        for (std::size_t j = i; j < i + 4; ++j) haveFirst = haveFirst && g.ss[j] >= beatStrength;
        if (haveFirst) first = g.ks[i];
    }
    const long span = g.ks.back() - g.ks.front() + 1;
    res.beats = static_cast<int>(g.ks.size());
    res.confidence = span > 0 ? static_cast<float>(g.ks.size()) / static_cast<float>(span) : 0.0f;
    res.bpm = static_cast<float>(60.0 / g.b);
    res.firstBeat = static_cast<float>(std::max(0.0, g.a + g.b * static_cast<double>(first)));
    if (!haveFirst || res.beats < 16) {
        res.reason = "too few beats";
    } else if (res.confidence < 0.7f) {
        res.reason = "beats too sparse";
    } else if (g.residual > 0.015) {
        res.reason = "tempo not steady";
    } else if (res.bpm < R::kMinBpm * 0.99f || res.bpm > R::kMaxBpm * 1.01f) {
        res.reason = "tempo out of range";
    } else {
        res.found = true;
    }
    return res;
}

}  // namespace

namespace {
// The whole analysis, its progress laid over [from, to].
TempoDetector::Result AnalyzePcm(const std::int16_t* pcm, std::size_t frames, int channels, int rate,
                                 std::atomic<float>* progress, float from, float to) {
    using Result = TempoDetector::Result;
    Report(progress, from);
    Result none;
    if (!pcm || channels <= 0 || rate < 8000) {
        none.reason = "no sound";
        return none;
    }
    if (static_cast<double>(frames) / rate < 8) {
        none.reason = "too short";
        return none;
    }
    // A steady beat shows long before ten minutes; a long mix is not copied whole.
    frames = std::min(frames, static_cast<std::size_t>(TempoDetector::kMaxSeconds) * static_cast<std::size_t>(rate));
    std::vector<float> x(frames);
    const float scale = 32768.0f * static_cast<float>(channels);
    // Mono and stereo without the loop over channels, which keeps the compiler from vectorizing.
    if (channels == 1) {
        for (std::size_t i = 0; i < frames; ++i) x[i] = static_cast<float>(pcm[i]) / scale;
    } else if (channels == 2) {
        for (std::size_t i = 0; i < frames; ++i) x[i] = static_cast<float>(pcm[2 * i] + pcm[2 * i + 1]) / scale;
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            int s = 0;
            for (int c = 0; c < channels; ++c) s += pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            x[i] = static_cast<float>(s) / scale;
        }
    }
    // The loud pulse (kick, bass) first: where the beat is felt. Spectral change, which also
    // follows hats and off-beats, only for music without one.
    const float mid = from + (to - from) / 2;
    Result res = ListenEnergy(x, rate, progress, from, mid);
    if (res.found) {
        Report(progress, to);
        return res;
    }
    Result flux = ListenFlux(x, rate, progress, mid, to);
    Report(progress, to);
    return flux.found ? flux : res;
}
}  // namespace

TempoDetector::Result TempoDetector::Analyze(const std::int16_t* pcm, std::size_t frames, int channels, int rate,
                                             std::atomic<float>* progress) {
    return AnalyzePcm(pcm, frames, channels, rate, progress, 0, 1);
}

TempoDetector::Result TempoDetector::Analyze(const AudioClip& clip, std::atomic<float>* progress) {
    return Analyze(clip.data(), static_cast<std::size_t>(clip.samples()), clip.channels(), clip.frequency(),
                   progress);
}

TempoDetector::Result TempoDetector::AnalyzeFile(const std::string& path, std::atomic<float>* progress) {
    std::string error;
    // Decoding takes about a quarter of the time, listening the rest.
    constexpr float kDecoded = 0.25f;
    AudioClipPtr clip = SongDecoder::DecodeFile(path, &error, [progress](float f) { Report(progress, kDecoded * f); });
    if (!clip) {
        Result r;
        r.reason = error.empty() ? "cannot decode" : error;
        r.unreadable = true;
        return r;
    }
    return AnalyzePcm(clip->data(), static_cast<std::size_t>(clip->samples()), clip->channels(), clip->frequency(),
                      progress, kDecoded, 1);
}

std::shared_ptr<TempoDetector::Job> TempoDetector::DetectAsync(const std::string& path,
                                                               std::function<void(const Result&)> onDone) {
    auto job = std::make_shared<Job>();
    auto result = std::make_shared<Result>();
    DecodeWorker::Submit([job, result, path] { *result = AnalyzeFile(path, &job->progress); },
                         [job, result, onDone = std::move(onDone)] {
                             job->result = *result;
                             job->done = true;
                             if (onDone) onDone(job->result);
                         });
    return job;
}
