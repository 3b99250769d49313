/*
 * Turns the tap offsets of a calibration run into one correction in seconds and keeps it in
 * SettingsStore. Compute takes two medians: the first finds the centre of all offsets, the second
 * is taken over those near it. Current reads the store on each call, so Save and Clear take effect
 * at once.
 */
#include "progress/LatencyCalibration.h"

#include <algorithm>
#include <cmath>

#include "content/RemoteVariables.h"
#include "platform/store/SettingsStore.h"

namespace {
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

double LatencyCalibration::Offset(double heardPosition, double period) {
    if (period <= 0) return 0;
    double o = std::fmod(heardPosition, period);
    // fmod keeps the sign of its input, so a negative remainder is lifted first. With a period of
    // 0.5, a position of 0.98 leaves 0.48 and wraps to -0.02, a tap just before the click.
    if (o < 0) o += period;
    if (o > period / 2) o -= period;
    return o;
}

LatencyCalibration::Result LatencyCalibration::Compute(const std::vector<double>& offsets) {
    Result r;
    r.taps = static_cast<int>(offsets.size());
    // The median is the centre the player kept to; taps far from it were guesses or slips.
    const double centre = Median(offsets);
    std::vector<double> good;
    for (double o : offsets)
        if (std::fabs(o - centre) <= kOutlier) good.push_back(o);
    r.good = static_cast<int>(good.size());
    r.ok = r.good >= kMinGood;
    if (r.ok) r.seconds = Median(good);
    return r;
}

std::optional<float> LatencyCalibration::Saved() {
    if (!SettingsStore::HasKey(kKey)) return std::nullopt;
    float v = SettingsStore::GetFloat(kKey, 0);
    // A stored value that is not finite counts as none saved, so Current falls back to FixLatency.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

void LatencyCalibration::Save(float seconds) { SettingsStore::SetFloat(kKey, seconds); }

void LatencyCalibration::Clear() { SettingsStore::DeleteKey(kKey); }

float LatencyCalibration::Current() {
    if (auto v = Saved()) return *v;
    return RemoteVariables::FixLatency;
}
