#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"

// The balls the player can choose: a body colour, the glow it reaches at the song's end and the
// trail gradient (the player data store's `ballGradient`). Ball id i uses material number i + 1.
class BallSkins {
public:
    struct Skin {
        Color body;
        Gradient trail;  // head to tail; the last colour key is the full glow
    };
    static const std::vector<Skin>& All();
    static std::vector<Gradient> Gradients();
    static int Count() { return static_cast<int>(All().size()); }
};
