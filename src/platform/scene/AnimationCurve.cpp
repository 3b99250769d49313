/*
 * Keeps keys in time order and interpolates between the two that surround a given time. Keys enter
 * through AddKey or SetConstant, which both leave them sorted, and Evaluate's binary search
 * depends on that.
 */
#include "platform/scene/AnimationCurve.h"

#include <algorithm>

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

void AnimationCurve::AddKey(Keyframe k) {
    // upper_bound puts a new key after those with the same time, so equal times keep their order
    // of insertion.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // For a t that is not NaN, the checks above leave it strictly between the first and last key,
    // so hi and hi - 1 both exist.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& e) { return x < e.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (t - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights; the tangents are slopes per unit of time, so they are scaled by span below.
    // EaseInOut(0, 0, 2, 10) at t = 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve{{0, value, 0, 0}, {1, value, 0, 0}}; }

void AnimationCurve::SetConstant(float value) {
    keys_.clear();
    keys_.push_back({0, value, 0, 0});
    keys_.push_back({1, value, 0, 0});
}
