/*
 * Turns a native or Ogg-wrapped FLAC stream into interleaved 16-bit samples for a DecodeSink, or
 * reads just its title tag. Both entry points fill one State and hand it to libFLAC, whose
 * callbacks pull bytes from the ByteSource and leave format, samples and errors in it. The
 * metadata is processed first, so the format is known and checked before the first audio frame
 * starts the sink. The callbacks can only return status codes, so they note the reason for a
 * failure in the State and Decode reports it.
 */
#include "platform/audio/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/StereoFold.h"

namespace {

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

// Shared by the callbacks through libFLAC's void pointer, so it must outlive the decoder; both
// entry points declare it first, which destroys it last.
struct State {
    ByteSource* src = nullptr;
    const DecodeSink* sink = nullptr;
    const DecodeProgress* progress = nullptr;
    // Stream info
    bool haveInfo = false;
    unsigned rate = 0, channels = 0, bits = 0;
    FLAC__uint64 total = 0;
    // Decoding
    bool started = false, stopped = false, damaged = false;
    // The reason for a failure; while it is empty, Decode falls back to a general message.
    std::string why;
    std::int64_t frames = 0, maxFrames = 0;
    unsigned blocks = 0;
    // Both buffers are kept between blocks, so their memory is reused instead of allocated for
    // each block.
    std::vector<std::int16_t> out;
    std::vector<float> frame;
    std::unique_ptr<StereoFold> fold;
    // Tags
    bool wantTitle = false;
    std::optional<std::string> title;
};

FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buf[], size_t* n, void* d) {
    auto* s = static_cast<State*>(d);
    if (*n == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    *n = s->src->Read(buf, *n);
    // A read of 0 bytes counts as the end of the stream; a file that ends early is found later by
    // the frame count in Decode.
    return *n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}
FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 at, void* d) {
    return static_cast<State*>(d)->src->Seek(static_cast<std::int64_t>(at), SEEK_SET)
               ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
               : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}
FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* d) {
    *at = static_cast<FLAC__uint64>(static_cast<State*>(d)->src->Tell());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}
FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* n, void* d) {
    *n = static_cast<FLAC__uint64>(static_cast<State*>(d)->src->Size());
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}
FLAC__bool Eof(const FLAC__StreamDecoder*, void* d) {
    auto* s = static_cast<State*>(d);
    return s->src->Tell() >= s->src->Size();
}

// Runs once, at the first audio frame, or from Decode when no frame came. An announced total of 0
// means unknown and passes the length check here, which is why Write checks the length again.
bool Start(State& s) {
    s.started = true;
    s.fold = std::make_unique<StereoFold>(static_cast<int>(s.channels), StereoFold::Order::WavFlac);
    s.maxFrames = static_cast<std::int64_t>(s.rate) * SongDecoder::kMaxSeconds;
    if (static_cast<std::int64_t>(s.total) > s.maxFrames) {
        s.why = "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes";
        return false;
    }
    if (!s.sink->start(static_cast<int>(s.rate), s.fold->channelsOut(), static_cast<std::int64_t>(s.total))) {
        s.why = "cannot keep the samples";
        return false;
    }
    return true;
}

FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* f, const FLAC__int32* const buf[],
                                     void* d) {
    auto* s = static_cast<State*>(d);
    auto abort = FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    // Title sets this flag beforehand, so its empty sink can never be called.
    if (s->stopped) return abort;
    // A frame of another shape than the stream info announced is a damaged file.
    if (!s->haveInfo || f->header.channels != s->channels || f->header.bits_per_sample != s->bits ||
        f->header.sample_rate != s->rate) {
        s->damaged = true;
        s->why = "FLAC frame differs from the stream";
        s->stopped = true;
        return abort;
    }
    if (!s->started && !Start(*s)) {
        s->stopped = true;
        return abort;
    }
    const unsigned n = f->header.blocksize, ch = s->channels;
    // Counts real frames, since the announced total may be missing or too small.
    if (s->frames + n > s->maxFrames) {
        s->why = "song longer than " + std::to_string(SongDecoder::kMaxSeconds / 60) + " minutes";
        s->stopped = true;
        return abort;
    }
    const int outCh = s->fold->channelsOut();
    s->out.resize(static_cast<std::size_t>(n) * outCh);
    // Distance from the stream's sample width to 16 bits. 24 bits give 8, so 8388607 >> 8 becomes
    // 32767; 8 bits give -8, so 127 * 256 becomes 32512.
    const int shift = static_cast<int>(s->bits) - 16;
    if (ch <= 2) {
        // Mono and stereo straight, by shifts: the common case stays fast.
        std::int16_t* o = s->out.data();
        // libFLAC hands over one array per channel, and the index i * ch + c interleaves them. The
        // buffer was sized by outCh, so this needs the fold to report at least ch channels for
        // mono and stereo.
        for (unsigned c = 0; c < ch; ++c) {
            const FLAC__int32* in = buf[c];
            if (shift >= 0)
                for (unsigned i = 0; i < n; ++i) o[i * ch + c] = static_cast<std::int16_t>(in[i] >> shift);
            else
                for (unsigned i = 0; i < n; ++i) o[i * ch + c] = static_cast<std::int16_t>(in[i] * (1 << -shift));
        }
    } else {
        // The same scaling as a factor, 1/256 for 24 bits, so the fold receives values in the
        // 16-bit range whatever the source width. It writes two samples per frame.
        const float scale = shift >= 0 ? 1.0f / static_cast<float>(1LL << shift) : static_cast<float>(1 << -shift);
        s->frame.resize(ch);
        for (unsigned i = 0; i < n; ++i) {
            for (unsigned c = 0; c < ch; ++c) s->frame[c] = static_cast<float>(buf[c][i]) * scale;
            s->fold->Frame(s->frame.data(), s->out.data() + static_cast<std::size_t>(i) * 2);
        }
    }
    if (!s->sink->write(s->out.data(), s->out.size())) {
        s->why = "cannot keep the samples";
        s->stopped = true;
        return abort;
    }
    s->frames += n;
    // Reports once in 256 blocks, and by bytes read, so it works even when the total length is
    // unknown. The max avoids dividing by zero.
    if (*s->progress && (++s->blocks & 255) == 0)
        (*s->progress)(static_cast<float>(s->src->Tell()) / static_cast<float>(std::max<std::int64_t>(s->src->Size(), 1)));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* d) {
    auto* s = static_cast<State*>(d);
    if (m->type == FLAC__METADATA_TYPE_STREAMINFO && !s->haveInfo) {
        s->haveInfo = true;
        s->rate = m->data.stream_info.sample_rate;
        s->channels = m->data.stream_info.channels;
        s->bits = m->data.stream_info.bits_per_sample;
        s->total = m->data.stream_info.total_samples;
    } else if (m->type == FLAC__METADATA_TYPE_VORBIS_COMMENT && s->wantTitle && !s->title) {
        const auto& vc = m->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
            std::string_view e(reinterpret_cast<const char*>(vc.comments[i].entry), vc.comments[i].length);
            // Tag names ignore case, and setting bit 0x20 lowers an ASCII letter, so "TITLE=Song"
            // and "Title=Song" both give "Song". The size test skips an empty value. When
            // CleanTitle yields nothing, the next title tag is tried.
            if (e.size() > 6 && (e[0] | 0x20) == 't' && (e[1] | 0x20) == 'i' && (e[2] | 0x20) == 't' &&
                (e[3] | 0x20) == 'l' && (e[4] | 0x20) == 'e' && e[5] == '=') {
                s->title = SongDecoder::CleanTitle(e.substr(6));
                if (s->title) break;
            }
        }
    }
}

// Does not stop the decoding: libFLAC goes on to look for the next good frame. Only the first
// reason is kept, as later errors often follow from it, and Decode fails at the end because of the
// flag.
void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* d) {
    auto* s = static_cast<State*>(d);
    if (!s->damaged) s->why = std::string("FLAC file damaged (") + FLAC__StreamDecoderErrorStatusString[status] + ")";
    s->damaged = true;
}

std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> Open(State& s, bool ogg, bool checkMd5) {
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> dec(FLAC__stream_decoder_new());
    if (!dec) return nullptr;
    FLAC__stream_decoder_set_md5_checking(dec.get(), checkMd5);
    // libFLAC passes on only the stream info by default, so the tags must be asked for, and before
    // the init call.
    if (s.wantTitle) FLAC__stream_decoder_set_metadata_respond(dec.get(), FLAC__METADATA_TYPE_VORBIS_COMMENT);
    auto init = ogg ? FLAC__stream_decoder_init_ogg_stream : FLAC__stream_decoder_init_stream;
    if (init(dec.get(), Read, Seek, Tell, Length, Eof, Write, Metadata, Error, &s) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return nullptr;
    return dec;
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool FlacDecoder::Decode(ByteSource& source, bool ogg, const DecodeSink& sink, std::string* error,
                         const DecodeProgress& progress) {
    State s;
    s.src = &source;
    s.sink = &sink;
    s.progress = &progress;
    // Damage shows in the frames' own CRCs (every frame has one) and a cut-off file in the
    // sample count; the whole-stream MD5 that `flac -d` also sums would add a tenth to the time
    // and find only an encoder's own faults.
    auto dec = Open(s, ogg, false);
    if (!dec) return Fail(error, "cannot start the FLAC decoder");
    if (!FLAC__stream_decoder_process_until_end_of_metadata(dec.get()) || !s.haveInfo)
        return Fail(error, s.why.empty() ? "not a FLAC file" : s.why);
    // Must come before any audio is processed: with 4 to 32 bits the shift in Write stays between
    // -12 and 16.
    if (s.rate < static_cast<unsigned>(SongDecoder::kMinRate) || s.rate > static_cast<unsigned>(SongDecoder::kMaxRate) ||
        s.channels < 1 || s.bits < 4 || s.bits > 32)
        return Fail(error, "FLAC format not playable (" + std::to_string(s.rate) + " Hz, " + std::to_string(s.bits) + " bits)");
    const bool ran = FLAC__stream_decoder_process_until_end_of_stream(dec.get());
    // A stop from Write also makes libFLAC return false, and then the State holds the precise
    // reason. Damage alone can leave the run successful, so it is checked separately.
    if (s.stopped || !ran) return Fail(error, s.why.empty() ? "FLAC decoding failed" : s.why);
    if (s.damaged) return Fail(error, s.why);
    // No audio frame arrived, so the sink still learns the format here before one of the checks
    // below fails.
    if (!s.started && !Start(s)) return Fail(error, s.why);
    // Skipped when the total is unknown; a cut in such a stream shows only if it damages a frame.
    if (s.total > 0 && static_cast<FLAC__uint64>(s.frames) < s.total)
        return Fail(error, "FLAC file cut short: " + std::to_string(s.frames) + " of " + std::to_string(s.total) + " frames");
    if (s.frames == 0) return Fail(error, "no audio in the file");
    return true;
}

std::optional<std::string> FlacDecoder::Title(ByteSource& source, bool ogg) {
    State s;
    s.src = &source;
    s.wantTitle = true;
    DecodeSink none;
    s.sink = &none;
    DecodeProgress noProgress;
    s.progress = &noProgress;
    s.stopped = true;  // the metadata only
    auto dec = Open(s, ogg, false);
    if (!dec) return std::nullopt;
    // The result is ignored on purpose: a title found before the metadata broke off is still
    // returned.
    FLAC__stream_decoder_process_until_end_of_metadata(dec.get());
    return s.title;
}
