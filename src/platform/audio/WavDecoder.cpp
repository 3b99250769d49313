/*
 * Reads RIFF and RF64 WAVE files: integer samples of 8 to 32 bits and floats of 32 or 64 bits
 * become 16-bit ones, folded to the output channels and passed to a sink in blocks. Decoding and
 * the title search share one chunk walker, each giving it a callback that returns true to stop.
 * Decoding stops at the data chunk, so the format chunk must come before it. Format, length and
 * truncation are checked before the sink starts, yet a failed read or write can still end the work
 * midway.
 */
#include "platform/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/StereoFold.h"

namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Little-endian and byte by byte, so neither alignment nor host order matters: 10 27 00 00 in hex
// gives 10000. The top byte is widened first because as an int it would shift into the sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const unsigned char* p) { return U32(p) | (std::uint64_t(U32(p + 4)) << 32); }

// Walks the chunks of a RIFF or RF64 WAVE file: calls seen(id, at, len) for each until it returns
// true (RF64's data size comes from its ds64 chunk). Few chunks come before the samples; a file of
// thousands is no WAV worth reading.
template <typename Seen>
bool WalkChunks(ByteSource& src, const Seen& seen) {
    const std::string head = src.ReadAt(0, 12);
    // The overall size in bytes 4 to 7 is ignored; the walk goes by the chunks themselves.
    if (head.size() < 12 || (head.compare(0, 4, "RIFF") != 0 && head.compare(0, 4, "RF64") != 0) ||
        head.compare(8, 4, "WAVE") != 0)
        return false;
    const bool rf64 = head.compare(0, 4, "RF64") == 0;
    std::uint64_t dataSize64 = 0;
    std::int64_t pos = 12;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const std::string h = src.ReadAt(pos, 8);
        // Fewer than 8 bytes left means the file ended before the callback was satisfied.
        if (h.size() < 8) return false;
        const auto* hp = reinterpret_cast<const unsigned char*>(h.data());
        std::uint64_t len = U32(hp + 4);
        const std::string_view id = std::string_view(h).substr(0, 4);
        if (rf64 && chunks == 0) {
            // RF64 starts with ds64, which holds the sizes that do not fit in 32 bits.
            if (id != "ds64" || len < 24) return false;
            const std::string ds = src.ReadAt(pos + 8, 24);
            if (ds.size() < 24) return false;
            // The data size is the second 64-bit field, after the size of the whole file.
            dataSize64 = U64(reinterpret_cast<const unsigned char*>(ds.data()) + 8);
        } else if (rf64 && id == "data" && len == 0xFFFFFFFFu) {
            len = dataSize64;
        }
        // The length is the file's own claim, so a callback must check it against what is really
        // there.
        if (seen(id, pos + 8, len)) return true;
        // Chunks start at even offsets, so an odd length has a pad byte: 5 bytes of content make a
        // step of 8 + 5 + 1 = 14. The cap of 2^40 keeps pos from overflowing, as 4096 such steps
        // stay near 2^52.
        pos += 8 + static_cast<std::int64_t>(std::min<std::uint64_t>(len, std::uint64_t(1) << 40)) + (len & 1);
    }
    return false;
}

struct Format {
    int code = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool found = false;
};

}  // namespace

bool WavDecoder::Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                        const DecodeProgress& progress) {
    Format fmt;
    std::int64_t dataAt = -1;
    std::uint64_t dataLen = 0;
    // Tells a walk stopped by a bad format chunk from one stopped at the samples, since both
    // return true.
    std::string damaged;
    const bool walked = WalkChunks(source, [&](std::string_view id, std::int64_t at, std::uint64_t len) {
        if (id == "fmt ") {
            // 40 bytes hold the whole extensible form; a longer chunk is not read further.
            const std::string b = source.ReadAt(at, static_cast<std::size_t>(std::min<std::uint64_t>(len, 40)));
            if (len < 16 || b.size() < 16) {
                damaged = "WAV format chunk too short";
                return true;
            }
            const auto* p = reinterpret_cast<const unsigned char*>(b.data());
            fmt.code = U16(p);
            fmt.channels = U16(p + 2);
            fmt.rate = U32(p + 4);
            fmt.bits = U16(p + 14);
            // With fewer than 26 bytes the code stays 0xFFFE and is refused below as not playable.
            if (fmt.code == 0xFFFE && b.size() >= 26) fmt.code = U16(p + 24);  // extensible: the sub-format
            fmt.found = true;
            return false;
        }
        if (id != "data") return false;
        dataAt = at;
        dataLen = len;
        return true;
    });
    if (!damaged.empty()) return Fail(error, damaged);
    if (!walked || dataAt < 0) return Fail(error, source.ReadAt(0, 4) == "RIFF" ? "WAV file cut short" : "not a WAV file");
    if (!fmt.found) return Fail(error, "not a WAV file (no format chunk before its samples)");
    const bool pcm = fmt.code == 1, flt = fmt.code == 3;
    if (!(pcm && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32)) &&
        !(flt && (fmt.bits == 32 || fmt.bits == 64)))
        return Fail(error, "WAV encoding not playable (format " + std::to_string(fmt.code) + ", " +
                               std::to_string(fmt.bits) + " bits)");
    if (fmt.rate < static_cast<std::uint32_t>(SongDecoder::kMinRate) || fmt.rate > static_cast<std::uint32_t>(SongDecoder::kMaxRate) ||
        fmt.channels < 1 || fmt.channels > 64)
        return Fail(error, "WAV format not playable (" + std::to_string(fmt.rate) + " Hz, " + std::to_string(fmt.channels) + " channels)");
    // The checks above keep this between 1 and 512 bytes, so the division below is never by zero.
    // 24-bit stereo takes 3 * 2 = 6.
    const std::size_t bytesPer = static_cast<std::size_t>(fmt.bits / 8), frameBytes = bytesPer * fmt.channels;
    // Cannot go negative: the chunk's header was read in full, so dataAt is at most the file's
    // end.
    const std::uint64_t there = static_cast<std::uint64_t>(source.Size() - dataAt);
    // 0 and 0xFFFFFFFF: written by a recorder that never came back to fill the size in.
    if (dataLen == 0 || dataLen == 0xFFFFFFFFu) dataLen = there;
    // Must follow the replacement above, or an unfilled 0xFFFFFFFF would look like a cut file.
    if (dataLen > there) return Fail(error, "WAV file cut short");
    // An incomplete last frame is dropped: 1003 bytes at 4 per frame give 250 frames.
    const std::int64_t frames = static_cast<std::int64_t>(dataLen / frameBytes);
    const std::int64_t maxFrames = static_cast<std::int64_t>(fmt.rate) * SongDecoder::kMaxSeconds;
    if (frames > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
    if (frames == 0) return Fail(error, "no audio in the file");
    StereoFold fold(fmt.channels, StereoFold::Order::WavFlac);
    if (!sink.start(static_cast<int>(fmt.rate), fold.channelsOut(), frames)) return Fail(error, "cannot keep the samples");
    // From here on the samples are read in sequence, so the position must be set after the ReadAt
    // calls and before the loop.
    if (!source.Seek(dataAt, SEEK_SET)) return Fail(error, "WAV file cut short");
    constexpr std::int64_t kBlock = 4096;
    std::vector<unsigned char> in(static_cast<std::size_t>(kBlock) * frameBytes);
    std::vector<float> frame(fmt.channels);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kBlock) * fold.channelsOut());
    unsigned reads = 0;
    for (std::int64_t done = 0; done < frames;) {
        // The last block may be smaller: 10000 frames go as 4096, 4096 and 1808.
        const std::int64_t n = std::min(kBlock, frames - done);
        const std::size_t want = static_cast<std::size_t>(n) * frameBytes;
        if (source.Read(in.data(), want) != want) return Fail(error, "WAV file cut short");
        for (std::int64_t i = 0; i < n; ++i) {
            const unsigned char* f = in.data() + static_cast<std::size_t>(i) * frameBytes;
            for (int c = 0; c < fmt.channels; ++c) {
                const unsigned char* s = f + static_cast<std::size_t>(c) * bytesPer;
                // Each branch brings its sample to the 16-bit scale, as a float, so that the fold
                // sees one range.
                float v = 0;
                if (flt && fmt.bits == 32) {
                    float x;
                    // Copied because s may not be aligned for a float. NaN and infinity become
                    // silence, as they have no integer value to convert to.
                    std::memcpy(&x, s, 4);
                    v = std::isfinite(x) ? x * 32768.0f : 0.0f;
                } else if (flt) {
                    double x;
                    std::memcpy(&x, s, 8);
                    v = std::isfinite(x) ? static_cast<float>(x * 32768.0) : 0.0f;
                } else if (fmt.bits == 8) {
                    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255
                    // becomes 32512.
                    v = static_cast<float>((static_cast<int>(s[0]) - 128) * 256);
                } else if (fmt.bits == 16) {
                    // The cast brings back the sign: 0xFFFF is -1, not 65535.
                    v = static_cast<std::int16_t>(U16(s));
                } else if (fmt.bits == 24) {
                    // Placed in the top three bytes so that the sample's sign bit becomes that of
                    // the int. The bytes 00 00 40 in hex give 2^30, and dividing by 65536 gives
                    // 16384.
                    const auto x = static_cast<std::int32_t>((std::uint32_t(s[0]) << 8) | (std::uint32_t(s[1]) << 16) |
                                                             (std::uint32_t(s[2]) << 24));
                    v = static_cast<float>(x) / 65536.0f;
                } else {
                    v = static_cast<float>(static_cast<std::int32_t>(U32(s))) / 65536.0f;
                }
                frame[c] = v;
            }
            // Mono and stereo go through the fold as well, since it also makes the 16-bit samples.
            fold.Frame(frame.data(), out.data() + static_cast<std::size_t>(i) * fold.channelsOut());
        }
        if (!sink.write(out.data(), static_cast<std::size_t>(n) * fold.channelsOut())) return Fail(error, "cannot keep the samples");
        done += n;
        // Every 64 blocks, that is 262144 frames; a shorter song gets no report.
        if (progress && (++reads & 63) == 0)
            progress(static_cast<float>(source.Tell()) / static_cast<float>(std::max<std::int64_t>(source.Size(), 1)));
    }
    return true;
}

std::optional<std::string> WavDecoder::Title(ByteSource& source) {
    // The INAM of a LIST/INFO chunk: a look at the tags must not read the samples.
    std::optional<std::string> title;
    // The walk's result is ignored: title stays empty unless an INAM was found. Tags placed after
    // the samples are not reached.
    WalkChunks(source, [&](std::string_view id, std::int64_t at, std::uint64_t len) {
        if (id == "data") return true;
        // The limit of 1 MB bounds what a false length can make this read into memory.
        if (id != "LIST" || len < 4 || len > (1u << 20)) return false;
        const std::string list = source.ReadAt(at, static_cast<std::size_t>(len));
        if (list.compare(0, 4, "INFO") != 0) return false;
        // Entries follow the 4 bytes of "INFO", each with a 4-byte id, a 4-byte length and its
        // text. The condition ensures that the header lies within the bytes read.
        for (std::size_t p = 4; p + 8 <= list.size();) {
            const std::size_t n = U32(reinterpret_cast<const unsigned char*>(list.data()) + p + 4);
            if (list.compare(p, 4, "INAM") == 0) {
                // The text is cut to what the list really holds. The first INAM ends the search
                // even if CleanTitle turns it down.
                title = SongDecoder::CleanTitle(std::string_view(list).substr(p + 8, std::min(n, list.size() - p - 8)));
                return true;
            }
            p += 8 + n + (n & 1);  // in 64 bits: a length near 4 GB must not wrap round to a step of 0
        }
        // This list had no name, so the walk goes on to the next chunk.
        return false;
    });
    return title;
}
