/*
 * Turns the first link of an Ogg Vorbis stream into interleaved 16-bit samples for a sink, and can
 * read a title from the comment header alone. vorbisfile pulls its bytes through callbacks that
 * wrap the caller's ByteSource. Decoding checks the end of the stream, the format and the length
 * before it starts the sink, then writes block by block. A failure can still come after blocks
 * were written, so the sink's content counts only when true is returned.
 */
#include "platform/audio/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/OggPages.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/StereoFold.h"

namespace {

// Keeps fread's contract: the result counts whole items, not bytes, and a size of 0 must not reach
// the division.
size_t Read(void* buf, size_t size, size_t n, void* d) {
    if (size == 0) return 0;
    return static_cast<ByteSource*>(d)->Read(buf, size * n) / size;
}
int Seek(void* d, ogg_int64_t offset, int whence) {
    return static_cast<ByteSource*>(d)->Seek(offset, whence) ? 0 : -1;
}
long Tell(void* d) { return static_cast<long>(static_cast<ByteSource*>(d)->Tell()); }

// No close callback: ov_clear leaves the source alone, which stays the caller's and must outlive
// the File.
const ov_callbacks kCallbacks{Read, Seek, nullptr, Tell};

// Cleared also when opening failed: vorbisfile leaves some allocations behind then, and
// clearing a cleared file is safe.
struct File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() { ov_clear(&vf); }
};

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool VorbisDecoder::Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                           const DecodeProgress& progress) {
    // Checked before opening; vorbisfile then reads from the current position, hence the seek back
    // to the start.
    if (!OggPages::EndsWhole(source)) return Fail(error, "Ogg Vorbis file cut short");
    source.Seek(0, SEEK_SET);
    File f;
    if (ov_open_callbacks(&source, &f.vf, nullptr, 0, kCallbacks) != 0) return Fail(error, "not an Ogg Vorbis file");
    f.open = true;
    const vorbis_info* vi = ov_info(&f.vf, 0);
    if (!vi || vi->rate < SongDecoder::kMinRate || vi->rate > SongDecoder::kMaxRate || vi->channels < 1 || vi->channels > 255)
        return Fail(error, "Vorbis format not playable");
    const long rate = vi->rate;
    const int channels = vi->channels;
    // The first link only: a chained file's later songs may have another format.
    const ogg_int64_t total = ov_pcm_total(&f.vf, 0);
    // Widened before multiplying, as long has 32 bits on some platforms.
    const ogg_int64_t maxFrames = static_cast<ogg_int64_t>(rate) * SongDecoder::kMaxSeconds;
    if (total > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
    StereoFold fold(channels, StereoFold::Order::Vorbis);
    // An unknown total is negative: it passes the length check above, reaches the sink as 0, and
    // leaves the limit to the check in the loop.
    if (!sink.start(static_cast<int>(rate), fold.channelsOut(), total > 0 ? total : 0))
        return Fail(error, "cannot keep the samples");
    std::vector<std::int16_t> out;
    std::int64_t frames = 0;
    unsigned reads = 0;
    const bool bigEndian = std::endian::native == std::endian::big;
    for (;;) {
        int link = 0;
        long n = 0;
        const int outCh = fold.channelsOut();
        // The fold is bypassed here, so the write below relies on channelsOut() equalling channels
        // for mono and stereo.
        if (channels <= 2) {
            // Mono and stereo come as 16-bit samples from the library itself, as oggdec takes them.
            out.resize(4096 * 2);
            const long bytes = ov_read(&f.vf, reinterpret_cast<char*>(out.data()), static_cast<int>(out.size() * 2),
                                       bigEndian, 2, 1, &link);
            // Bytes to frames: 4096 bytes of stereo are 1024 frames. Error codes pass through
            // unchanged for the tests below.
            n = bytes > 0 ? bytes / (2 * channels) : bytes;
        } else {
            // The library's own buffers, one array per channel, good until the next read.
            float** pcm = nullptr;
            n = ov_read_float(&f.vf, &pcm, 4096, &link);
            if (n > 0) {
                out.resize(static_cast<std::size_t>(n) * outCh);
                std::vector<float> frame(channels);
                for (long i = 0; i < n; ++i) {
                    // From a full scale of 1 to that of 16 bits: 0.5 becomes 16384.
                    for (int c = 0; c < channels; ++c) frame[c] = pcm[c][i] * 32768.0f;
                    // The step of 2 matches the buffer size only while more than two channels fold
                    // to stereo.
                    fold.Frame(frame.data(), out.data() + static_cast<std::size_t>(i) * 2);
                }
            }
        }
        if (n == 0) break;
        // OV_HOLE is negative too, so it must be tested before the general case. vorbisfile could
        // read on after a gap, but the song would come out shorter and shifted.
        if (n == OV_HOLE) return Fail(error, "Ogg Vorbis file damaged (a gap in its pages)");
        if (n < 0) return Fail(error, "Ogg Vorbis decoding failed");
        // This block already belongs to the next link, so it is dropped unwritten.
        if (link != 0) break;
        if (frames + n > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
        if (!sink.write(out.data(), static_cast<std::size_t>(n) * outCh)) return Fail(error, "cannot keep the samples");
        frames += n;
        // Reports at every 64th read, by position in the file's bytes; an empty size counts as 1
        // to avoid dividing by zero.
        if (progress && (++reads & 63) == 0)
            progress(static_cast<float>(source.Tell()) / static_cast<float>(std::max<std::int64_t>(source.Size(), 1)));
    }
    if (frames == 0) return Fail(error, "no audio in the file");
    // Catches a stream that ends quietly before its stated length; without a known total there is
    // nothing to compare.
    if (total > 0 && frames < total)
        return Fail(error, "Ogg Vorbis file cut short: " + std::to_string(frames) + " of " + std::to_string(total) + " frames");
    return true;
}

// Does not seek first, so the source must stand at the start of the stream.
std::optional<std::string> VorbisDecoder::Title(ByteSource& source) {
    File f;
    // Only the headers: no look at the end of the file.
    if (ov_test_callbacks(&source, &f.vf, nullptr, 0, kCallbacks) != 0) return std::nullopt;
    f.open = true;
    const vorbis_comment* vc = ov_comment(&f.vf, 0);
    if (!vc) return std::nullopt;
    for (int i = 0; i < vc->comments; ++i) {
        // Comments carry their own lengths, which are used instead of looking for a terminator. An
        // entry of just "TITLE=" is too short to count.
        std::string_view e(vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i]));
        if (e.size() > 6) {
            std::string key(e.substr(0, 6));
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // An entry that CleanTitle turns down does not end the search; a later one may still
            // serve.
            if (key == "title=")
                if (auto t = SongDecoder::CleanTitle(e.substr(6))) return t;
        }
    }
    return std::nullopt;
}
