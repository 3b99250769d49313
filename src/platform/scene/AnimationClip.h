#pragma once
#include <string>
#include <vector>

#include "platform/scene/AnimationCurve.h"

// Curves over time for a few properties of an object: its renderers' alpha and its transform's
// scale and position (relative to where the object was when the clip started).
struct AnimationClip {
    enum class Property { Alpha, Scale, ScaleX, ScaleY, ScaleZ, PositionX, PositionY, PositionZ };
    struct Track {
        Property property;
        AnimationCurve curve;
    };

    float length = 1;  // seconds
    bool loop = false;
    std::vector<Track> tracks;

    AnimationClip& Add(Property p, AnimationCurve c) {
        tracks.push_back({p, std::move(c)});
        return *this;
    }
};
