/*
 * Turns each frame of a many-channel sound into two samples by a weighted sum per side. The
 * constructor works out the weights once from the channel count and speaker order, and Frame only
 * reads them. Mono and stereo have no weights and are just rounded and clamped.
 */
#include "platform/audio/StereoFold.h"

#include <algorithm>
#include <cmath>

namespace {
enum Pos { L, R, C, LFE, BL, BR, BC, SL, SR };

// Speaker positions by channel count (3 to 8), as each format defines them.
const std::vector<Pos>* Layout(int n, StereoFold::Order order) {
    static const std::vector<Pos> wav[] = {{L, R, C},           {L, R, BL, BR},        {L, R, C, BL, BR},
                                           {L, R, C, LFE, BL, BR}, {L, R, C, LFE, BC, SL, SR},
                                           {L, R, C, LFE, BL, BR, SL, SR}};
    static const std::vector<Pos> vorbis[] = {{L, C, R},           {L, R, BL, BR},          {L, C, R, BL, BR},
                                              {L, C, R, BL, BR, LFE}, {L, C, R, SL, SR, BC, LFE},
                                              {L, C, R, SL, SR, BL, BR, LFE}};
    // The tables start at three channels, so six channels are entry 3; rows must stay in order of
    // count.
    if (n < 3 || n > 8) return nullptr;
    return order == StereoFold::Order::Vorbis ? &vorbis[n - 3] : &wav[n - 3];
}
}  // namespace

StereoFold::StereoFold(int channels, Order order) : in_(std::max(channels, 1)) {
    if (in_ <= 2) return;
    left_.assign(in_, 0);
    right_.assign(in_, 0);
    const float h = std::sqrt(0.5f);
    if (const auto* layout = Layout(in_, order)) {
        for (int i = 0; i < in_; ++i) {
            switch ((*layout)[i]) {
                case L: left_[i] = 1; break;
                case R: right_[i] = 1; break;
                case C: left_[i] = right_[i] = h; break;
                case LFE: break;
                case BL: case SL: left_[i] = h; break;
                case BR: case SR: right_[i] = h; break;
                case BC: left_[i] = right_[i] = 0.5f; break;
            }
        }
    } else {
        // With no known layout, both sides get the plain average of all channels.
        std::fill(left_.begin(), left_.end(), 1.0f);
        std::fill(right_.begin(), right_.end(), 1.0f);
    }
    float sl = 0, sr = 0;
    for (int i = 0; i < in_; ++i) sl += left_[i], sr += right_[i];
    // Makes each side's weights add up to 1. Five WAV channels give the left 1 + 0.707 + 0.707 =
    // 2.414, so front left ends at 0.414, centre and back left at 0.293.
    for (int i = 0; i < in_; ++i) left_[i] /= sl, right_[i] /= sr;
}

void StereoFold::Frame(const float* in, std::int16_t* out) const {
    auto clamp = [](float v) {
        // Clamping comes before rounding, so the cast to 16 bits cannot overflow.
        return static_cast<std::int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
    };
    if (in_ <= 2) {
        for (int c = 0; c < in_; ++c) out[c] = clamp(in[c]);
        return;
    }
    float l = 0, r = 0;
    for (int i = 0; i < in_; ++i) l += left_[i] * in[i], r += right_[i] * in[i];
    out[0] = clamp(l);
    out[1] = clamp(r);
}
