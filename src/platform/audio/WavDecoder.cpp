#include "platform/audio/WavDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/StereoFold.h"

namespace {

sf_count_t Length(void* d) { return static_cast<ByteSource*>(d)->Size(); }
sf_count_t Seek(sf_count_t offset, int whence, void* d) {
    auto* s = static_cast<ByteSource*>(d);
    s->Seek(offset, whence);
    return s->Tell();
}
sf_count_t Read(void* buf, sf_count_t n, void* d) {
    return n > 0 ? static_cast<sf_count_t>(static_cast<ByteSource*>(d)->Read(buf, static_cast<std::size_t>(n))) : 0;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* d) { return static_cast<ByteSource*>(d)->Tell(); }

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Walks the chunks of a RIFF WAVE file: calls seen(id, at, len) for each until it returns true.
// Few chunks come before the samples; a file of thousands is no WAV worth reading.
template <typename Seen>
bool WalkChunks(ByteSource& src, const Seen& seen) {
    const std::string head = src.ReadAt(0, 12);
    if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0) return false;
    std::int64_t pos = 12;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const std::string h = src.ReadAt(pos, 8);
        if (h.size() < 8) return false;
        const std::uint32_t len = U32(reinterpret_cast<const unsigned char*>(h.data()) + 4);
        if (seen(std::string_view(h).substr(0, 4), pos + 8, len)) return true;
        pos += 8 + static_cast<std::int64_t>(len) + (len & 1);
    }
    return false;
}

// The chunks before the samples, checked before libsndfile reads them (it can loop on a list
// whose entries claim more than it holds): each lies within the file and its list, and the data
// chunk is there whole. RIFF only; RF64 keeps its sizes elsewhere and libsndfile checks them.
// Empty when sound, else what is wrong.
std::string CheckChunks(ByteSource& src) {
    if (src.ReadAt(0, 4) != "RIFF") return {};
    std::string why = "WAV file cut short";
    WalkChunks(src, [&](std::string_view id, std::int64_t at, std::uint32_t len) {
        if (id == "data") {
            // 0 and 0xFFFFFFFF: written by a recorder that never came back to fill it in.
            if (len == 0 || len == 0xFFFFFFFFu || at + static_cast<std::int64_t>(len) <= src.Size()) why.clear();
            return true;
        }
        if (at + static_cast<std::int64_t>(len) > src.Size()) return true;  // cut short
        if (id == "LIST") {
            if (len > (1u << 24)) {
                why = "WAV file damaged (a list chunk of " + std::to_string(len >> 20) + " MB)";
                return true;
            }
            const std::string list = src.ReadAt(at, len);
            for (std::size_t p = 4; p + 8 <= list.size();) {
                const std::size_t n = U32(reinterpret_cast<const unsigned char*>(list.data()) + p + 4);
                if (n > list.size() - p - 8) {
                    why = "WAV file damaged (a list entry past its chunk)";
                    return true;
                }
                p += 8 + n + (n & 1);
            }
        }
        return false;
    });
    return why;
}

}  // namespace

bool WavDecoder::Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                        const DecodeProgress& progress) {
    if (std::string why = CheckChunks(source); !why.empty()) return Fail(error, why);
    source.Seek(0, SEEK_SET);
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> f(sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!f) return Fail(error, std::string("not a WAV file (") + sf_strerror(nullptr) + ")");
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64)
        return Fail(error, "not a WAV file");
    if (info.samplerate < SongDecoder::kMinRate || info.samplerate > SongDecoder::kMaxRate || info.channels < 1 ||
        info.channels > 64)
        return Fail(error, "WAV format not playable (" + std::to_string(info.samplerate) + " Hz)");
    const sf_count_t maxFrames = static_cast<sf_count_t>(info.samplerate) * SongDecoder::kMaxSeconds;
    if (info.frames > maxFrames)
        return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
    StereoFold fold(info.channels, StereoFold::Order::WavFlac);
    if (!sink.start(info.samplerate, fold.channelsOut(), info.frames > 0 ? info.frames : 0))
        return Fail(error, "cannot keep the samples");
    // As floats at full scale 1, whatever the file's depth: float files beyond it are clipped
    // here, not wrapped round.
    constexpr sf_count_t kBlock = 4096;
    std::vector<float> in(static_cast<std::size_t>(kBlock) * info.channels);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kBlock) * fold.channelsOut());
    sf_count_t frames = 0;
    unsigned reads = 0;
    for (;;) {
        const sf_count_t n = sf_readf_float(f.get(), in.data(), kBlock);
        if (n <= 0) break;
        if (frames + n > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
        for (std::size_t k = 0, all = static_cast<std::size_t>(n) * info.channels; k < all; ++k) in[k] *= 32768.0f;
        for (sf_count_t i = 0; i < n; ++i)
            fold.Frame(in.data() + static_cast<std::size_t>(i) * info.channels,
                       out.data() + static_cast<std::size_t>(i) * fold.channelsOut());
        if (!sink.write(out.data(), static_cast<std::size_t>(n) * fold.channelsOut())) return Fail(error, "cannot keep the samples");
        frames += n;
        if (progress && (++reads & 63) == 0)
            progress(static_cast<float>(source.Tell()) / static_cast<float>(std::max<std::int64_t>(source.Size(), 1)));
    }
    if (sf_error(f.get()) != SF_ERR_NO_ERROR) return Fail(error, std::string("WAV file damaged (") + sf_strerror(f.get()) + ")");
    if (frames == 0) return Fail(error, "no audio in the file");
    if (info.frames > 0 && frames < info.frames)
        return Fail(error, "WAV file cut short: " + std::to_string(frames) + " of " + std::to_string(info.frames) + " frames");
    return true;
}

std::optional<std::string> WavDecoder::Title(ByteSource& source) {
    // The INAM of a LIST/INFO chunk, read by hand: a look at the tags must not read the samples.
    std::optional<std::string> title;
    WalkChunks(source, [&](std::string_view id, std::int64_t at, std::uint32_t len) {
        if (id == "data") return true;
        if (id != "LIST" || len < 4 || len > (1u << 20)) return false;
        const std::string list = source.ReadAt(at, len);
        if (list.compare(0, 4, "INFO") != 0) return false;
        for (std::size_t p = 4; p + 8 <= list.size();) {
            const std::size_t n = U32(reinterpret_cast<const unsigned char*>(list.data()) + p + 4);
            if (list.compare(p, 4, "INAM") == 0) {
                title = SongDecoder::CleanTitle(std::string_view(list).substr(p + 8, std::min(n, list.size() - p - 8)));
                return true;
            }
            p += 8 + n + (n & 1);  // in 64 bits: a length near 4 GB must not wrap round to a step of 0
        }
        return false;
    });
    return title;
}
