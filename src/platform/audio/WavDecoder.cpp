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

// The data chunk's announced size against the bytes there are (RIFF only; RF64 keeps its sizes
// elsewhere and libsndfile checks them). Returns false when the file stops short of it.
bool DataChunkWhole(ByteSource& src) {
    const std::string head = src.ReadAt(0, 12);
    if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0) return true;
    std::int64_t pos = 12;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const std::string h = src.ReadAt(pos, 8);
        if (h.size() < 8) return false;  // no data chunk before the end
        const std::uint32_t len = U32(reinterpret_cast<const unsigned char*>(h.data()) + 4);
        if (h.compare(0, 4, "data") == 0)
            // 0 and 0xFFFFFFFF: written by a recorder that never came back to fill it in.
            return len == 0 || len == 0xFFFFFFFFu || pos + 8 + static_cast<std::int64_t>(len) <= src.Size();
        pos += 8 + static_cast<std::int64_t>(len) + (len & 1);
    }
    return true;
}

}  // namespace

bool WavDecoder::Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                        const DecodeProgress& progress) {
    if (!DataChunkWhole(source)) return Fail(error, "WAV file cut short");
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
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> f(sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!f) return std::nullopt;
    const char* t = sf_get_string(f.get(), SF_STR_TITLE);
    return t ? SongDecoder::CleanTitle(t) : std::nullopt;
}
