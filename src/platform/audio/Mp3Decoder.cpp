/*
 * Decodes mp3 data with libmpg123 from a path, a block of memory or a ByteSource, and hands 16-bit
 * samples to a sink. The decoding entry points first probe their input through a readAt lambda,
 * then give a fresh handle reader callbacks over the same input and pass it to Run, which decodes
 * and judges whether the file was a complete mp3. Probing can move the read position, so the file
 * and source paths go back to 0 before opening the handle. Title skips the probe and Run and reads
 * just the tags.
 */
#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/ClipSink.h"
#include "platform/core/Files.h"

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// The bytes mpg123 reads through our reader callbacks.
struct Memory {
    const unsigned char* data;
    std::size_t size;
    // Stays within 0..size: MemSeek refuses anything else, and MemRead's subtraction would wrap
    // around without that.
    std::size_t pos;
};

// Gives a short count near the end and 0 at the end, which mpg123 takes as the end of the file.
mpg123_ssize_t MemRead(void* h, void* buf, size_t n) {
    auto* m = static_cast<Memory*>(h);
    std::size_t k = std::min(n, m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, k);
    m->pos += k;
    return static_cast<mpg123_ssize_t>(k);
}

// Works out the target before touching pos, so a refused seek leaves the position as it was. With
// 1000 bytes, -128 from SEEK_END lands on 872, while 1001 from SEEK_SET returns -1.
off_t MemSeek(void* h, off_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(m->pos) : static_cast<off_t>(m->size);
    off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(m->size)) return -1;
    m->pos = static_cast<std::size_t>(to);
    return to;
}

mpg123_ssize_t SourceRead(void* h, void* buf, size_t n) {
    return static_cast<mpg123_ssize_t>(static_cast<ByteSource*>(h)->Read(buf, n));
}

off_t SourceSeek(void* h, off_t offset, int whence) {
    auto* s = static_cast<ByteSource*>(h);
    // mpg123 wants the new offset back, while Seek here tells just success, so the offset comes
    // from Tell().
    return s->Seek(offset, whence) ? static_cast<off_t>(s->Tell()) : -1;
}

// A file read as mpg123 asks, so the whole mp3 is never held next to its samples.
mpg123_ssize_t FileRead(void* h, void* buf, size_t n) {
    return static_cast<mpg123_ssize_t>(std::fread(buf, 1, n, static_cast<FILE*>(h)));
}

off_t FileSeek(void* h, off_t offset, int whence) {
    auto* f = static_cast<FILE*>(h);
    // fseeko reports success but not the position, hence the second call.
    if (fseeko(f, offset, whence) != 0) return -1;
    return ftello(f);
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

// T{} is the failure value of the caller's return type: false for bool, an empty Handle, or by
// default a nullptr that converts to an empty AudioClipPtr.
template <typename T = std::nullptr_t>
T Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return T{};
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint32_t BE32(const unsigned char* p) {
    // The first byte is widened before its shift, as a promoted int could overflow into the sign
    // bit at 24; the other three fit. The caller must make sure that 4 bytes are readable.
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Bytes of the ID3v2 tags at the start, read through readAt(offset, n).
template <typename ReadAt>
std::size_t TagBytes(const ReadAt& readAt, std::size_t size) {
    std::size_t pos = 0;
    // Tags can stand one after another. Every round moves pos on by at least 10, so the loop ends.
    // A tag that claims more bytes than the file has makes the result larger than size, which
    // ProbeFile allows for.
    for (;;) {
        std::string h = readAt(pos, 10);
        const auto* p = reinterpret_cast<const unsigned char*>(h.data());
        // The length of h is tested first, so memcmp does not run on a short read.
        if (h.size() < 10 || pos + 10 > size || std::memcmp(p, "ID3", 3) != 0) return pos;
        // Tag sizes hold 7 bits per byte: 00 00 02 01 is 2 * 128 + 1 = 257. With its 10-byte
        // header that tag takes 267 bytes, or 277 when flag 0x10 announces a footer.
        std::size_t tag = (std::size_t(p[6] & 0x7F) << 21) | (std::size_t(p[7] & 0x7F) << 14) |
                          (std::size_t(p[8] & 0x7F) << 7) | std::size_t(p[9] & 0x7F);
        pos += 10 + tag + ((p[5] & 0x10) ? 10 : 0);
    }
}

// True when the first frame carries a Xing/Info header with a frame count: then the length
// mpg123 announces is exact and a shorter decode means the file was cut off. `bytes` is the file
// from its start, at least its tags and the 64 KiB after them.
bool HasFrameCount(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    while (pos + 10 <= size && std::memcmp(p + pos, "ID3", 3) == 0) {
        std::size_t tag = (std::size_t(p[pos + 6] & 0x7F) << 21) | (std::size_t(p[pos + 7] & 0x7F) << 14) |
                          (std::size_t(p[pos + 8] & 0x7F) << 7) | std::size_t(p[pos + 9] & 0x7F);
        pos += 10 + tag + ((p[pos + 5] & 0x10) ? 10 : 0);
    }
    // If a tag claims to run past the bytes given, pos is already beyond this limit, the search
    // does not start and the answer is false.
    const std::size_t limit = std::min(size, pos + 65536);
    for (; pos + 4 <= limit; ++pos) {
        // A frame header opens with 11 set bits. Other data can hold them by chance, so reserved
        // versions and sample rates, other layers and unusable bit rates are passed over below.
        if (p[pos] != 0xFF || (p[pos + 1] & 0xE0) != 0xE0) continue;
        const int version = (p[pos + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        const int layer = (p[pos + 1] >> 1) & 3;    // 1: layer III
        const int bitrate = p[pos + 2] >> 4, srate = (p[pos + 2] >> 2) & 3;
        if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || srate == 3) continue;
        const bool crc = !(p[pos + 1] & 1);
        const bool mono = (p[pos + 3] >> 6) == 3;
        // The Xing/Info header sits after the side information, whose length depends on version
        // and channels. For FF FB 90 64, MPEG-1 stereo without CRC, it starts 4 + 32 = 36 bytes
        // into the frame.
        const std::size_t side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        const std::size_t at = pos + 4 + (crc ? 2 : 0) + side;
        // Twelve bytes are needed: name, flags and count. From here on every path returns, so the
        // first plausible header alone decides.
        if (at + 12 > size) return false;
        if (std::memcmp(p + at, "Xing", 4) != 0 && std::memcmp(p + at, "Info", 4) != 0) return false;
        // Bit 0 of the flags says that the frame count is present, directly after them.
        return (BE32(p + at + 4) & 1) && BE32(p + at + 8) > 0;
    }
    return false;
}

// What the checks after decoding need to know of the file, read before it.
struct Probe {
    std::size_t size = 0;
    std::size_t payload = 0;  // bytes outside its ID3 tags
    // Lets Run hold the file to its announced length; without a frame count that length may be an
    // estimate.
    bool frameCount = false;
};

template <typename ReadAt>
Probe ProbeFile(const ReadAt& readAt, std::size_t size) {
    Probe pr;
    pr.size = size;
    const std::size_t tags = TagBytes(readAt, size);
    std::size_t end = size;
    // An ID3v1 tag is the last 128 bytes and starts with TAG. The size test keeps size - 128 from
    // wrapping and the trailer from overlapping the leading tags.
    if (size >= tags + 128 && readAt(size - 128, 3) == "TAG") end -= 128;
    // A leading tag larger than the file would make the difference wrap, so the payload is then 0.
    pr.payload = end > tags ? end - tags : 0;
    // The 64 extra bytes let a frame header at the very end of the search window still be followed
    // to its count, which needs at most 4 + 2 + 32 + 12 = 50 bytes.
    const std::string head = readAt(0, std::min(size, tags + 65536 + 64));
    pr.frameCount = HasFrameCount(head);
    return pr;
}

void InitLibrary() {
    static std::once_flag once;
    // Decodes may start on several threads at once; the later ones wait here until mpg123_init has
    // returned.
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

namespace {

// A handle that gives 16-bit samples of any rate, mono or stereo, gapless.
Handle NewHandle(std::string* error) {
    InitLibrary();
    int err = MPG123_OK;
    Handle mh(mpg123_new(nullptr, &err));
    if (!mh) return Fail<Handle>(error, std::string("mpg123: ") + mpg123_plain_strerror(err));
    // This sets the whole flag word. Gapless removes encoder delay and padding; ID3v2 tags are
    // skipped because decoding has no use for them, whereas Title leaves that flag out.
    mpg123_param(mh.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    // Clears the accepted formats so that the loop can allow signed 16-bit alone. Run casts the
    // output to int16_t and depends on this.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return mh;
}

// Decodes an opened handle into the sink; position() tells how far into the file it has read.
bool Run(mpg123_handle* mh, const Probe& probe, const std::function<std::size_t()>& position,
         const Mp3Decoder::Sink& sink, std::string* error, const Mp3Decoder::Progress& progress) {
    long rate = 0;
    int channels = 0, encoding = 0;
    // Reads ahead to the first frame, so it fails when no usable frame is found.
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
        return Fail<bool>(error, "not an mp3 file (" + std::string(mpg123_strerror(mh)) + ")");
    // Negative when mpg123 cannot tell the length. That passes the limit test, reaches the sink as
    // 0, and leaves the limit to the check inside the loop.
    const off_t announced = mpg123_length(mh);
    const off_t maxFrames = static_cast<off_t>(rate) * Mp3Decoder::kMaxSeconds;
    const std::string tooLong = "song longer than " + std::to_string(Mp3Decoder::kMaxSeconds / 60) + " minutes";
    if (announced > maxFrames) return Fail<bool>(error, tooLong);
    if (!sink.start(static_cast<int>(rate), channels, announced > 0 ? announced : 0))
        return Fail<bool>(error, "cannot keep the samples");

    // Frame by frame, to know how much of the file real frames cover: random bytes or another
    // format can hold a few chance frame headers, a real mp3 is almost all frames.
    std::size_t frameBytes = 0, samples = 0;
    unsigned progressFrames = 0;
    for (;;) {
        off_t num = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        int r = mpg123_decode_frame(mh, &num, &audio, &got);
        // A format notice need not mean a change that matters: with the same rate and channels
        // decoding goes on.
        if (r == MPG123_NEW_FORMAT) {
            long r2 = 0;
            int c2 = 0, e2 = 0;
            if (mpg123_getformat(mh, &r2, &c2, &e2) != MPG123_OK || r2 != rate || c2 != channels) break;  // a second stream glued on: keep the first
            continue;
        }
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK) return Fail<bool>(error, std::string("mp3 decoding failed: ") + mpg123_strerror(mh));
        mpg123_frameinfo2 fi{};
        // Added up before looking at the samples, so a frame whose output was wholly trimmed still
        // counts towards coverage.
        if (mpg123_info2(mh, &fi) == MPG123_OK) frameBytes += static_cast<std::size_t>(fi.framesize) + 4;
        // Every 256th frame, about 6.7 seconds of MPEG-1 audio at 44.1 kHz.
        if (progress && (++progressFrames & 255) == 0)
            progress(static_cast<float>(position()) / static_cast<float>(std::max<std::size_t>(probe.size, 1)));
        if (got) {
            // Counts what earlier frames wrote, so a song whose length was unknown or understated
            // is stopped once it has passed the limit.
            if (static_cast<off_t>(samples / channels) > maxFrames) return Fail<bool>(error, tooLong);
            // got is in bytes, n in single samples over all channels: a stereo frame of 1152 has
            // 4608 bytes and n = 2304.
            const std::size_t n = got / sizeof(std::int16_t);
            if (!sink.write(reinterpret_cast<const std::int16_t*>(audio), n))
                return Fail<bool>(error, "cannot keep the samples");
            samples += n;
        }
    }
    // At least half of the payload must be frames. With 1,000,000 bytes and 400,000 in frames,
    // 800,000 is too little and the message says 40%.
    if (frameBytes * 2 < probe.payload)
        return Fail<bool>(error, "not an mp3 file (frames cover " +
                                     std::to_string(frameBytes * 100 / std::max<std::size_t>(probe.payload, 1)) + "% of it)");
    const off_t frames = static_cast<off_t>(samples / channels);
    if (frames == 0) return Fail<bool>(error, "no audio in the file");
    mpg123_frameinfo2 info{};
    mpg123_info2(mh, &info);
    // One frame of slack, since a frame holds 1152 samples per channel in MPEG-1 layer III and 576
    // in the later versions. With 100,000 announced, 98,848 passes and 98,847 counts as cut short.
    const off_t perFrame = info.version == MPG123_1_0 ? 1152 : 576;
    if (announced > 0 && frames + perFrame < announced && probe.frameCount)
        return Fail<bool>(error, "mp3 file cut short: " + std::to_string(frames) + " of " + std::to_string(announced) +
                                     " frames");
    return true;
}

}  // namespace

// Checks the size before opening, then uses one FILE for both probe and decoding. Samples may
// already have reached the sink when this returns false, so the caller must discard them.
bool Mp3Decoder::DecodeFileTo(const std::string& path, const Sink& sink, std::string* error, const Progress& progress) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail<bool>(error, "cannot read " + path);
    if (size > kMaxFileBytes) return Fail<bool>(error, "file too big (" + std::to_string(size >> 20) + " MB)");
    if (size == 0) return Fail<bool>(error, "empty file");
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return Fail<bool>(error, "cannot read " + path);
    FILE* fp = f.get();
    // Has to come before the first read or seek on the stream.
    std::setvbuf(fp, nullptr, _IOFBF, 1 << 16);
    auto readAt = [fp](std::size_t at, std::size_t n) {
        std::string out(n, '\0');
        if (fseeko(fp, static_cast<off_t>(at), SEEK_SET) != 0) return std::string();
        out.resize(std::fread(out.data(), 1, n, fp));
        return out;
    };
    const Probe probe = ProbeFile(readAt, static_cast<std::size_t>(size));
    // The probe left the stream wherever its last read ended, perhaps with the end-of-file flag
    // set; this resets both.
    std::rewind(fp);
    // Declared after f, so on every return the handle is closed before the FILE it reads from.
    Handle mh = NewHandle(error);
    if (!mh) return false;
    if (mpg123_replace_reader_handle(mh.get(), FileRead, FileSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), fp) != MPG123_OK)
        return Fail<bool>(error, std::string("mpg123: ") + mpg123_strerror(mh.get()));
    // ftello gives -1 on failure, which would become a huge size_t without the clamp.
    return Run(mh.get(), probe, [fp] { return static_cast<std::size_t>(std::max<off_t>(ftello(fp), 0)); }, sink,
               error, progress);
}

AudioClipPtr Mp3Decoder::DecodeFile(const std::string& path, std::string* error, const Progress& progress) {
    ClipSink out;
    // On failure the samples collected so far are dropped with out, so no partial clip gets out.
    if (!DecodeFileTo(path, out.Sink(), error, progress)) return nullptr;
    return out.Clip(BaseName(path));
}

AudioClipPtr Mp3Decoder::DecodeBytes(std::string_view bytes, std::string name, std::string* error,
                                     const Progress& progress) {
    if (bytes.empty()) return Fail(error, "empty file");
    auto readAt = [bytes](std::size_t at, std::size_t n) {
        // substr throws when it starts past the end, which a tag with an overlong size can ask
        // for.
        return at < bytes.size() ? std::string(bytes.substr(at, n)) : std::string();
    };
    const Probe probe = ProbeFile(readAt, bytes.size());
    Handle mh = NewHandle(error);
    if (!mh) return nullptr;
    // Borrows the caller's bytes without a copy; they must stay valid until the call returns.
    Memory mem{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    if (mpg123_replace_reader_handle(mh.get(), MemRead, MemSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &mem) != MPG123_OK)
        return Fail(error, std::string("mpg123: ") + mpg123_strerror(mh.get()));
    ClipSink out;
    if (!Run(mh.get(), probe, [&mem] { return mem.pos; }, out.Sink(), error, progress)) return nullptr;
    return out.Clip(std::move(name));
}

bool Mp3Decoder::DecodeSource(ByteSource& source, const Sink& sink, std::string* error, const Progress& progress) {
    if (source.Size() == 0) return Fail<bool>(error, "empty file");
    auto readAt = [&source](std::size_t at, std::size_t n) { return source.ReadAt(static_cast<std::int64_t>(at), n); };
    const Probe probe = ProbeFile(readAt, static_cast<std::size_t>(source.Size()));
    // Decoding has to begin at the first byte, wherever the caller or the probe left the source.
    source.Seek(0, SEEK_SET);
    Handle mh = NewHandle(error);
    if (!mh) return false;
    if (mpg123_replace_reader_handle(mh.get(), SourceRead, SourceSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &source) != MPG123_OK)
        return Fail<bool>(error, std::string("mpg123: ") + mpg123_strerror(mh.get()));
    return Run(mh.get(), probe, [&source] { return static_cast<std::size_t>(source.Tell()); }, sink, error, progress);
}

std::optional<std::string> Mp3Decoder::Title(ByteSource& source) {
    InitLibrary();
    int err = MPG123_OK;
    Handle mh(mpg123_new(nullptr, &err));
    if (!mh) return std::nullopt;
    // No MPG123_SKIP_ID3V2 here, as the title comes from that tag.
    mpg123_param(mh.get(), MPG123_FLAGS, MPG123_QUIET, 0);
    if (mpg123_replace_reader_handle(mh.get(), SourceRead, SourceSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &source) != MPG123_OK)
        return std::nullopt;
    long rate = 0;
    int channels = 0, encoding = 0;
    // The result is ignored on purpose: what counts is whether mpg123_id3 has tags to give
    // afterwards.
    mpg123_getformat(mh.get(), &rate, &channels, &encoding);  // reads up to the first frame, tags included
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(mh.get(), &v1, &v2) != MPG123_OK) return std::nullopt;
    if (v2 && v2->title && v2->title->p && v2->title->fill > 0)
        return std::string(v2->title->p, strnlen(v2->title->p, v2->title->fill));
    if (v1) {
        // ID3v1 is Latin-1, padded with NULs or spaces.
        std::string out;
        // The field is a fixed array that has no NUL when full, hence the size test before the
        // read.
        for (std::size_t i = 0; i < sizeof v1->title && v1->title[i]; ++i) {
            const auto c = static_cast<unsigned char>(v1->title[i]);
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                // Latin-1 codes from 0x80 up become two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        if (!out.empty()) return out;
    }
    return std::nullopt;
}
