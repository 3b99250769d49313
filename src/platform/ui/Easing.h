#pragma once

// The easing curves of UI tweens.
enum class EaseType { Linear, SmoothStep, EaseOutExpo, EaseInExpo };

class Easing {
public:
    // Eased progress for linear progress t in [0, 1]; exactly 0 at 0 and 1 at 1.
    static float Evaluate(EaseType type, float t);
};
