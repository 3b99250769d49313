/*
 * Feeds PCM to LAME in chunks and collects the mp3 bytes in one string. The calls follow the order
 * LAME needs: settings, lame_init_params, encoding, flush, and finally the info frame, which
 * replaces the first bytes of the output. Any failure along the way returns an empty string, and
 * the encoder handle is released on every path.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>

namespace {
struct LameDeleter {
    void operator()(lame_global_flags* g) const {
        if (g) lame_close(g);
    }
};
}  // namespace

std::string Mp3Encoder::Encode(const std::vector<std::int16_t>& pcm, int rate, int channels, int kbps,
                               std::string* error) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    // The caller may pass null for error; the empty result still signals the failure.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::string();
    };
    if (!lame) return fail("lame_init failed");
    // All settings have to be made before lame_init_params, which checks them and fixes the
    // encoder's state.
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), channels);
    lame_set_mode(lame.get(), channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), kbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) return fail("lame_init_params failed");

    std::string out;
    const int chunk = 8192;  // frames per call
    // LAME's worst case for a call is 1.25 * samples + 7200 bytes: 17440 for a chunk of 8192. The
    // buffer has twice that, 34880.
    std::vector<unsigned char> buf(static_cast<std::size_t>(1.25 * chunk + 7200) * 2);
    const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    // Here f counts frames, not samples, hence the f * 2 for interleaved stereo. 20000 frames go
    // in as 8192, 8192 and 3616.
    for (std::size_t f = 0; f < frames; f += chunk) {
        int n = static_cast<int>(std::min<std::size_t>(chunk, frames - f));
        int w;
        if (channels == 1) {
            // Mono passes the same samples as left and right.
            auto* p = const_cast<short*>(reinterpret_cast<const short*>(pcm.data() + f));
            w = lame_encode_buffer(lame.get(), p, p, n, buf.data(), static_cast<int>(buf.size()));
        } else {
            auto* p = const_cast<short*>(reinterpret_cast<const short*>(pcm.data() + f * 2));
            w = lame_encode_buffer_interleaved(lame.get(), p, n, buf.data(), static_cast<int>(buf.size()));
        }
        // Zero is a normal result, since LAME holds samples back until a frame is full; only
        // negative values are errors.
        if (w < 0) return fail("lame_encode_buffer failed");
        out.append(reinterpret_cast<char*>(buf.data()), static_cast<std::size_t>(w));
    }
    // Drains those held samples; without it the end of the sound would be missing.
    int w = lame_encode_flush(lame.get(), buf.data(), static_cast<int>(buf.size()));
    if (w < 0) return fail("lame_encode_flush failed");
    out.append(reinterpret_cast<char*>(buf.data()), static_cast<std::size_t>(w));
    // The info frame written first was a placeholder; now delay, padding and length are known.
    std::vector<unsigned char> tag(2880);
    std::size_t t = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // Replaces exactly t bytes, so the frames after it keep their place.
    if (t > 0 && t <= out.size()) out.replace(0, t, reinterpret_cast<char*>(tag.data()), t);
    return out;
}
