#pragma once
#include <optional>
#include <vector>

// The player's latency correction, found by tapping along with a steady click: each tap's offset
// from the nearest click as heard, outliers dropped, the median of the rest. It is stored and
// used in place of the tuning value FixLatency (the per-deployment default stays in force until
// the player saves one).
class LatencyCalibration {
public:
    static constexpr int kTaps = 16;            // taps asked for
    static constexpr int kMinGood = 8;          // steady taps needed for a result
    static constexpr double kOutlier = 0.040;   // seconds from the median beyond which a tap is dropped
    static constexpr const char* kKey = "latency_offset";  // short: no allocation when read during play

    struct Result {
        bool ok = false;
        double seconds = 0;  // the correction: positive when taps come after the heard click
        int good = 0;        // taps kept
        int taps = 0;
    };

    // A tap's offset from the nearest click: the heard position of a click loop of one period at
    // the tap, wrapped into (-period/2, period/2].
    static double Offset(double heardPosition, double period);
    static Result Compute(const std::vector<double>& offsets);

    static std::optional<float> Saved();
    static void Save(float seconds);
    static void Clear();
    // What play uses: the saved correction, else FixLatency.
    static float Current();
};
