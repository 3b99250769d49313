#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// A running 64-bit hash of what a frame draws: equal signatures, same picture. Eight bytes a
// step, so a play frame's few thousand vertices cost a few microseconds.
struct FrameSignature {
    std::uint64_t h = 0x243f6a8885a308d3ull;

    void Word(std::uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            std::uint64_t w;
            std::memcpy(&w, b, 8);
            Word(w);
        }
        std::uint64_t tail = n;
        std::memcpy(&tail, b, n);  // n < 8: the length stays in the bytes not overwritten
        Word(tail ^ (static_cast<std::uint64_t>(n) << 56));
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};
