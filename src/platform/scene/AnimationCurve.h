#pragma once
#include <initializer_list>
#include <vector>

// A keyframed curve: between two keys a cubic Hermite segment with the keys' tangents (slopes in
// value per unit of time). Before the first key and after the last one the end values hold.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Keys are kept sorted by time.
    void AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }

    float Evaluate(float t) const;

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);
    // Makes this curve Constant(value), keeping its storage.
    void SetConstant(float value);

private:
    std::vector<Keyframe> keys_;
};
