/*
 * Decodes Ogg Opus from a ByteSource through libopusfile and passes 16-bit samples to a sink.
 * Decode first has OggPages check the end of the file, then opens it from the start, reads the
 * first link and compares the frames received with the total announced. Title opens the source
 * through the same callbacks but stops at the headers.
 */
#include "platform/audio/OpusFileDecoder.h"

#include <opus/opusfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/OggPages.h"
#include "platform/audio/SongDecoder.h"

namespace {

int Read(void* d, unsigned char* buf, int n) {
    return n > 0 ? static_cast<int>(static_cast<ByteSource*>(d)->Read(buf, static_cast<std::size_t>(n))) : 0;
}
// opusfile expects 0 for success and -1 for failure, the reverse of Seek's truth value.
int Seek(void* d, opus_int64 offset, int whence) { return static_cast<ByteSource*>(d)->Seek(offset, whence) ? 0 : -1; }
opus_int64 Tell(void* d) { return static_cast<ByteSource*>(d)->Tell(); }

// With no close callback, op_free leaves the source to its owner.
const OpusFileCallbacks kCallbacks{Read, Seek, Tell, nullptr};

struct FileDeleter {
    void operator()(OggOpusFile* f) const { op_free(f); }
};
using File = std::unique_ptr<OggOpusFile, FileDeleter>;

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool OpusFileDecoder::Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                         const DecodeProgress& progress) {
    if (!OggPages::EndsWhole(source)) return Fail(error, "Opus file cut short");
    // The check above looked at the end of the source; opening needs its first byte.
    source.Seek(0, SEEK_SET);
    int err = 0;
    File f(op_open_callbacks(&source, &kCallbacks, nullptr, 0, &err));
    if (!f) return Fail(error, "not an Opus file (" + std::to_string(err) + ")");
    // Points into f, so it is valid only as long as f lives.
    const OpusHead* head = op_head(f.get(), 0);
    if (!head || head->channel_count < 1) return Fail(error, "Opus format not playable");
    const int channels = head->channel_count <= 2 ? head->channel_count : 2;
    // The first link only, as for the other formats.
    const opus_int64 total = op_pcm_total(f.get(), 0);
    const opus_int64 maxFrames = static_cast<opus_int64>(kRate) * SongDecoder::kMaxSeconds;
    if (total > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
    if (!sink.start(kRate, channels, total > 0 ? total : 0)) return Fail(error, "cannot keep the samples");
    // 120 ms, the longest packet, per call.
    std::vector<opus_int16> out(static_cast<std::size_t>(kRate) * 120 / 1000 * 2);
    std::int64_t frames = 0;
    unsigned reads = 0;
    for (;;) {
        int link = 0;
        int n = 0;
        // op_read keeps the file's own channels, which suits mono and stereo. op_read_stereo
        // downmixes the rest but does not report the link, so that is asked for separately.
        if (head->channel_count <= 2) {
            n = op_read(f.get(), out.data(), static_cast<int>(out.size()), &link);
        } else {
            n = op_read_stereo(f.get(), out.data(), static_cast<int>(out.size()));
            link = op_current_link(f.get());
        }
        if (n == 0) break;
        // OP_HOLE is negative too, so it has to be tested before the general error to get its own
        // message.
        if (n == OP_HOLE) return Fail(error, "Opus file damaged (a gap in its pages)");
        if (n < 0) return Fail(error, "Opus decoding failed (" + std::to_string(n) + ")");
        // Tested before writing, so samples of a following link, which may have another channel
        // count, do not reach the sink.
        if (link != 0) break;
        if (frames + n > maxFrames) return Fail(error, "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes");
        // n counts frames per channel, while the sink takes single values.
        if (!sink.write(out.data(), static_cast<std::size_t>(n) * channels)) return Fail(error, "cannot keep the samples");
        frames += n;
        if (progress && (++reads & 255) == 0)
            progress(static_cast<float>(source.Tell()) / static_cast<float>(std::max<std::int64_t>(source.Size(), 1)));
    }
    if (frames == 0) return Fail(error, "no audio in the file");
    // No slack, unlike the mp3 check: the total comes from the page positions and is exact.
    if (total > 0 && frames < total)
        return Fail(error, "Opus file cut short: " + std::to_string(frames) + " of " + std::to_string(total) + " frames");
    return true;
}

std::optional<std::string> OpusFileDecoder::Title(ByteSource& source) {
    int err = 0;
    // Only the headers: no look at the end of the file.
    File f(op_test_callbacks(&source, &kCallbacks, nullptr, 0, &err));
    if (!f) return std::nullopt;
    const OpusTags* tags = op_tags(f.get(), 0);
    if (!tags) return std::nullopt;
    for (int i = 0; i < tags->comments; ++i)
        if (const char* v = opus_tagncompare("TITLE", 5, tags->user_comments[i]) == 0 ? tags->user_comments[i] + 6 : nullptr)
            if (auto t = SongDecoder::CleanTitle(std::string_view(v, static_cast<std::size_t>(tags->comment_lengths[i] - 6))))
                return t;
    return std::nullopt;
}
