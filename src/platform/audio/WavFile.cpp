/*
 * Turns WAV bytes into an AudioClip of 16-bit samples and writes clips back out as 16-bit PCM.
 * Load reads the file and passes its bytes to Decode, which walks the chunks, checks the encoding
 * and converts sample by sample; Save goes the other way through Encode and Header. Integers are
 * put together and taken apart low byte first, as the format stores them, whatever the byte order
 * of the machine.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <vector>

#include "platform/core/Files.h"

namespace {
// The top byte is widened to unsigned before its shift, because 128 or more shifted by 24 does not
// fit an int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
AudioClipPtr Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}
// The name without folder and last extension: "fx/hit.v2.wav" gives "hit.v2".
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}
}  // namespace

AudioClipPtr WavFile::Load(const std::string& path, std::string* error) {
    auto bytes = Files::ReadAll(path);
    if (!bytes) return Fail(error, "cannot read " + path);
    return Decode(*bytes, BaseName(path), error);
}

AudioClipPtr WavFile::Decode(std::string_view bytes, std::string name, std::string* error) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // The size test comes first so that the compares never read past the end of a short input.
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return Fail(error, "not a WAV file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Each chunk is a 4-byte id, a 4-byte length and a body; needing 8 bytes here also keeps the
    // subtraction for avail from wrapping below zero.
    while (pos + 8 <= size) {
        std::uint32_t len = U32(p + pos + 4);
        const unsigned char* body = p + pos + 8;
        std::size_t avail = size - pos - 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            // Both the stated length and the bytes really present must cover 16, since the bit
            // depth is read at offset 14.
            if (len < 16 || avail < 16) return Fail(error, "WAV format chunk too short");
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format, at offset 24, hence the 26 bytes.
            if (format == 0xFFFE && len >= 26 && avail >= 26) format = U16(body + 24);  // extensible
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            data = body;
            dataSize = std::min<std::size_t>(len, avail);  // a cut-off file keeps what it has
            break;
        }
        // Bodies of odd length are followed by a pad byte: a length of 5 moves on by 8 + 5 + 1 =
        // 14.
        pos += 8 + static_cast<std::size_t>(len) + (len & 1);
    }
    if (!format) return Fail(error, "WAV without a format chunk");
    if (!data) return Fail(error, "WAV without a data chunk");
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return Fail(error, "WAV with bad channels or rate");
    const bool pcm = format == 1, flt = format == 3;
    if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(flt && bits == 32))
        return Fail(error, "WAV encoding not supported (format " + std::to_string(format) + ", " +
                               std::to_string(bits) + " bits)");
    const std::size_t bytesPer = bits / 8;
    // Only whole frames count: 10 bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples, and the last
    // 2 bytes are dropped.
    const std::size_t count = dataSize / (bytesPer * channels) * channels;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * bytesPer;
        int v;
        if (flt) {
            float f;
            std::memcpy(&f, s, 4);
            // NaN, the one value unequal to itself, becomes silence; the rest is clamped so that
            // the scaled value fits 16 bits.
            f = f != f ? 0.0f : std::max(-1.0f, std::min(1.0f, f));
            v = static_cast<int>(f * 32767.0f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
            // 32512.
            v = (static_cast<int>(s[0]) - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(U16(s));
        } else if (bits == 24) {
            // Keeps the upper two of the three bytes, which hold the sign; the lowest is cut off
            // without rounding.
            v = static_cast<std::int16_t>(U16(s + 1));
        } else {
            v = static_cast<std::int16_t>(U16(s + 2));
        }
        out[i] = static_cast<std::int16_t>(v);
    }
    return AudioClip::Create(std::move(name), static_cast<int>(rate), channels, std::move(out));
}

std::string WavFile::Header(int rate, int channels, std::uint32_t dataBytes) {
    std::string h;
    h.reserve(44);
    h += "RIFF";
    // The RIFF length leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    Put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);
    Put16(h, static_cast<std::uint16_t>(channels));
    Put32(h, static_cast<std::uint32_t>(rate));
    Put32(h, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(h, static_cast<std::uint16_t>(channels * 2));
    Put16(h, 16);
    h += "data";
    Put32(h, dataBytes);
    return h;
}

std::string WavFile::Encode(const AudioClip& clip) {
    const auto& pcm = clip.pcm();
    std::string out = Header(clip.frequency(), clip.channels(), static_cast<std::uint32_t>(pcm.size() * 2));
    out.reserve(44 + pcm.size() * 2);
    for (std::int16_t s : pcm) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WavFile::Save(const std::string& path, const AudioClip& clip) { return Files::WriteWhole(path, Encode(clip)); }
