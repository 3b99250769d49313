#pragma once
#include <vector>

#include "platform/core/Color.h"

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Colour over a 0..1 span: colour keys and alpha keys, blended linearly between neighbours and
// held beyond the first and last keys. No keys: white, opaque.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
        SetKeys(std::move(colors), std::move(alphas));
    }
    // Keys are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // The same, copied into the keys' existing storage (no allocation when the counts stay).
    void AssignKeys(const std::vector<GradientColorKey>& colors, const std::vector<GradientAlphaKey>& alphas);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    Color Evaluate(float t) const;

    // Two keys each: from a to b (alpha included).
    static Gradient TwoColors(const Color& a, const Color& b);

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};
