/*
 * Maps linear progress to eased progress with one closed formula per curve.
 */
#include "platform/ui/Easing.h"

#include <cmath>

float Easing::Evaluate(EaseType type, float t) {
    // Both ends are returned outright: EaseInExpo's formula gives 2^-10 at 0, and EaseOutExpo's
    // falls that much short of 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::SmoothStep:
            return t * t * (3 - 2 * t);
        case EaseType::EaseOutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case EaseType::EaseInExpo:
            return std::pow(2.0f, 10 * (t - 1));
    }
    return t;
}
