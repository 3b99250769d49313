/*
 * Holds colour and alpha keys in two separate lists, each sorted by time, and blends between the
 * neighbours of a given time. Both setters restore the order that Evaluate relies on, since it
 * takes the first and last keys as the ends and scans forward between them.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys_ = std::move(colors);
    alphaKeys_ = std::move(alphas);
    // Stable, so keys sharing a time keep the order given; that order decides which colour lies on
    // each side of a hard step.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void Gradient::AssignKeys(const std::vector<GradientColorKey>& colors, const std::vector<GradientAlphaKey>& alphas) {
    colorKeys_.assign(colors.begin(), colors.end());
    alphaKeys_.assign(alphas.begin(), alphas.end());
    // stable_sort takes a scratch buffer: skip it when the keys are in order already.
    auto byTime = [](auto& a, auto& b) { return a.time < b.time; };
    if (!std::is_sorted(colorKeys_.begin(), colorKeys_.end(), byTime))
        std::stable_sort(colorKeys_.begin(), colorKeys_.end(), byTime);
    if (!std::is_sorted(alphaKeys_.begin(), alphaKeys_.end(), byTime))
        std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), byTime);
}

Color Gradient::Evaluate(float t) const {
    // A list without keys leaves its channels at 1, so colour keys alone give an opaque result.
    Color out{1, 1, 1, 1};
    if (!colorKeys_.empty()) {
        const auto& k = colorKeys_;
        Color c = k.front().color;
        // Tested before the first key, so when all keys share one time the last one wins from that
        // time on.
        if (t >= k.back().time) {
            c = k.back().color;
        } else if (t > k.front().time) {
            for (std::size_t i = 1; i < k.size(); ++i)
                if (t <= k[i].time) {
                    float span = k[i].time - k[i - 1].time;
                    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25, a quarter of
                    // the way to the later key.
                    float f = span > 0 ? (t - k[i - 1].time) / span : 1;
                    c = Color::Lerp(k[i - 1].color, k[i].color, f);
                    break;
                }
        }
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!alphaKeys_.empty()) {
        const auto& k = alphaKeys_;
        float a = k.front().alpha;
        if (t >= k.back().time) {
            a = k.back().alpha;
        } else if (t > k.front().time) {
            for (std::size_t i = 1; i < k.size(); ++i)
                if (t <= k[i].time) {
                    float span = k[i].time - k[i - 1].time;
                    float f = span > 0 ? (t - k[i - 1].time) / span : 1;
                    // Alpha has its own neighbours: from 1 at time 0 to 0 at time 1, t = 0.25
                    // gives 0.75.
                    a = k[i - 1].alpha + (k[i].alpha - k[i - 1].alpha) * f;
                    break;
                }
        }
        out.a = a;
    }
    return out;
}

Gradient Gradient::TwoColors(const Color& a, const Color& b) {
    return Gradient({{a, 0}, {b, 1}}, {{a.a, 0}, {b.a, 1}});
}
