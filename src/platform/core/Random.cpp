/*
 * One generator, shared by the whole process, feeds each draw here, so the same seed and the same
 * order of calls repeat the same numbers.
 */
#include "platform/core/Random.h"

namespace {
std::mt19937_64 g_engine{20261223};
}

void Random::Seed(std::uint64_t seed) { g_engine.seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(g_engine));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 bits of the draw mapped onto [0, 1] inclusive so that max itself can come out.
    std::uint64_t bits = g_engine() >> 40;
    double t = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (max - min) * t);
}

float Random::Value() { return Range(0.0f, 1.0f); }

std::mt19937_64& Random::Engine() { return g_engine; }
