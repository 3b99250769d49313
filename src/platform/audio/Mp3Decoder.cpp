#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <vector>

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
    std::size_t pos;
};

mpg123_ssize_t MemRead(void* h, void* buf, size_t n) {
    auto* m = static_cast<Memory*>(h);
    std::size_t k = std::min(n, m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, k);
    m->pos += k;
    return static_cast<mpg123_ssize_t>(k);
}

off_t MemSeek(void* h, off_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(m->pos) : static_cast<off_t>(m->size);
    off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(m->size)) return -1;
    m->pos = static_cast<std::size_t>(to);
    return to;
}

AudioClipPtr Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint32_t BE32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// True when the first frame carries a Xing/Info header with a frame count: then the length
// mpg123 announces is exact and a shorter decode means the file was cut off.
bool HasFrameCount(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    while (pos + 10 <= size && std::memcmp(p + pos, "ID3", 3) == 0) {
        std::size_t tag = (std::size_t(p[pos + 6] & 0x7F) << 21) | (std::size_t(p[pos + 7] & 0x7F) << 14) |
                          (std::size_t(p[pos + 8] & 0x7F) << 7) | std::size_t(p[pos + 9] & 0x7F);
        pos += 10 + tag + ((p[pos + 5] & 0x10) ? 10 : 0);
    }
    const std::size_t limit = std::min(size, pos + 65536);
    for (; pos + 4 <= limit; ++pos) {
        if (p[pos] != 0xFF || (p[pos + 1] & 0xE0) != 0xE0) continue;
        const int version = (p[pos + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        const int layer = (p[pos + 1] >> 1) & 3;    // 1: layer III
        const int bitrate = p[pos + 2] >> 4, srate = (p[pos + 2] >> 2) & 3;
        if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || srate == 3) continue;
        const bool crc = !(p[pos + 1] & 1);
        const bool mono = (p[pos + 3] >> 6) == 3;
        const std::size_t side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
        const std::size_t at = pos + 4 + (crc ? 2 : 0) + side;
        if (at + 12 > size) return false;
        if (std::memcmp(p + at, "Xing", 4) != 0 && std::memcmp(p + at, "Info", 4) != 0) return false;
        return (BE32(p + at + 4) & 1) && BE32(p + at + 8) > 0;
    }
    return false;
}

// Bytes of the file outside its ID3 tags.
std::size_t PayloadBytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size(), pos = 0;
    while (pos + 10 <= size && std::memcmp(p + pos, "ID3", 3) == 0) {
        std::size_t tag = (std::size_t(p[pos + 6] & 0x7F) << 21) | (std::size_t(p[pos + 7] & 0x7F) << 14) |
                          (std::size_t(p[pos + 8] & 0x7F) << 7) | std::size_t(p[pos + 9] & 0x7F);
        pos += 10 + tag + ((p[pos + 5] & 0x10) ? 10 : 0);
    }
    if (size >= pos + 128 && std::memcmp(p + size - 128, "TAG", 3) == 0) size -= 128;
    return size > pos ? size - pos : 0;
}

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

AudioClipPtr Mp3Decoder::DecodeFile(const std::string& path, std::string* error, const Progress& progress) {
    std::error_code ec;
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes)
        return Fail(error, "file too big (" + std::to_string(size >> 20) + " MB)");
    auto bytes = Files::ReadAll(path);
    if (!bytes) return Fail(error, "cannot read " + path);
    return DecodeBytes(*bytes, BaseName(path), error, progress);
}

AudioClipPtr Mp3Decoder::DecodeBytes(std::string_view bytes, std::string name, std::string* error,
                                     const Progress& progress) {
    if (bytes.empty()) return Fail(error, "empty file");
    InitLibrary();
    int err = MPG123_OK;
    Handle mh(mpg123_new(nullptr, &err));
    if (!mh) return Fail(error, std::string("mpg123: ") + mpg123_plain_strerror(err));
    mpg123_param(mh.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    Memory mem{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    if (mpg123_replace_reader_handle(mh.get(), MemRead, MemSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &mem) != MPG123_OK)
        return Fail(error, std::string("mpg123: ") + mpg123_strerror(mh.get()));

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK)
        return Fail(error, "not an mp3 file (" + std::string(mpg123_strerror(mh.get())) + ")");
    std::vector<std::int16_t> pcm;
    off_t announced = mpg123_length(mh.get());
    const off_t maxFrames = static_cast<off_t>(rate) * Mp3Decoder::kMaxSeconds;
    if (announced > maxFrames) return Fail(error, "song longer than " + std::to_string(kMaxSeconds / 60) + " minutes");
    if (announced > 0) pcm.reserve(static_cast<std::size_t>(announced) * channels);

    // Frame by frame, to know how much of the file real frames cover: random bytes or another
    // format can hold a few chance frame headers, a real mp3 is almost all frames.
    std::size_t frameBytes = 0;
    unsigned progressFrames = 0;
    for (;;) {
        off_t num = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        int r = mpg123_decode_frame(mh.get(), &num, &audio, &got);
        if (r == MPG123_NEW_FORMAT) {
            long r2 = 0;
            int c2 = 0, e2 = 0;
            if (mpg123_getformat(mh.get(), &r2, &c2, &e2) != MPG123_OK || r2 != rate || c2 != channels) break;  // a second stream glued on: keep the first
            continue;
        }
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK) return Fail(error, std::string("mp3 decoding failed: ") + mpg123_strerror(mh.get()));
        mpg123_frameinfo2 fi{};
        if (mpg123_info2(mh.get(), &fi) == MPG123_OK) frameBytes += static_cast<std::size_t>(fi.framesize) + 4;
        if (progress && (++progressFrames & 255) == 0)
            progress(static_cast<float>(mem.pos) / static_cast<float>(bytes.size()));
        if (got) {
            if (static_cast<off_t>(pcm.size() / channels) > maxFrames)
                return Fail(error, "song longer than " + std::to_string(kMaxSeconds / 60) + " minutes");
            std::size_t n = got / sizeof(std::int16_t);
            std::size_t old = pcm.size();
            pcm.resize(old + n);
            std::memcpy(pcm.data() + old, audio, n * sizeof(std::int16_t));
        }
    }
    const std::size_t payload = PayloadBytes(bytes);
    if (frameBytes * 2 < payload)
        return Fail(error, "not an mp3 file (frames cover " + std::to_string(frameBytes * 100 / std::max<std::size_t>(payload, 1)) +
                               "% of it)");
    pcm.resize(pcm.size() / channels * channels);
    if (pcm.empty()) return Fail(error, "no audio in the file");
    const off_t frames = static_cast<off_t>(pcm.size() / channels);
    mpg123_frameinfo2 info{};
    mpg123_info2(mh.get(), &info);
    const off_t perFrame = info.version == MPG123_1_0 ? 1152 : 576;
    if (announced > 0 && frames + perFrame < announced && HasFrameCount(bytes))
        return Fail(error, "mp3 file cut short: " + std::to_string(frames) + " of " + std::to_string(announced) +
                               " frames");
    pcm.shrink_to_fit();
    return AudioClip::Create(std::move(name), static_cast<int>(rate), channels, std::move(pcm));
}
