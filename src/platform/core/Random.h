#pragma once
#include <cstdint>
#include <random>

// The one seeded generator of the game (--seed).
class Random {
public:
    static void Seed(std::uint64_t seed);
    // Whole numbers from min up to but excluding max; min when max <= min.
    static int Range(int min, int max);
    // Floats from min to max, both included.
    static float Range(float min, float max);
    static float Value();  // 0..1 inclusive
    static std::mt19937_64& Engine();
};
