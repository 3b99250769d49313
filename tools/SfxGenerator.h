#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The game's ten effect sounds, synthesized: short, distinct, mono.
class SfxGenerator {
public:
    static constexpr int kRate = 22050;
    struct Effect {
        std::string name;  // the effect name the game plays it by
        std::vector<std::int16_t> pcm;
    };
    static std::vector<Effect> All();
};
