/*
 * Picks a decoder for a song by its first bytes and runs it. Head gathers the bytes that Sniff
 * judges, and the two share one layout for tagged files, so they must change together. DecodeTo is
 * the common path of all decoding: the file and memory calls wrap their input in a ByteSource, and
 * the sink decides whether samples become a clip or are dropped. Titles are sniffed the same way,
 * then go through CleanTitle. Failure is a false, null or empty result, with the reason in the
 * error string where the caller gave one.
 */
#include "platform/audio/SongDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audio/ByteSource.h"
#include "platform/audio/ClipSink.h"
#include "platform/audio/FlacDecoder.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/OggPages.h"
#include "platform/audio/OpusFileDecoder.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"

namespace {

// Returns false in every case, so a caller can set the reason and leave in one statement; error
// may be null.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Bytes of the ID3v2 tags at the start (FLAC and WAV files sometimes carry one too).
std::size_t Id3Bytes(std::string_view head) {
    std::size_t pos = 0;
    // The result may lie beyond head: a tag longer than the view ends the loop but still counts in
    // full. Head relies on this when it passes ten bytes only.
    while (pos + 10 <= head.size() && head.compare(pos, 3, "ID3") == 0) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.data() + pos);
        // The size has seven bits per byte, highest first, and leaves out the ten header bytes: 00
        // 00 02 01 is 2 * 128 + 1 = 257, so the tag takes 267 bytes. Flag 0x10 announces a footer
        // of ten more.
        pos += 10 + ((std::size_t(p[6] & 0x7F) << 21) | (std::size_t(p[7] & 0x7F) << 14) |
                     (std::size_t(p[8] & 0x7F) << 7) | std::size_t(p[9] & 0x7F)) +
               ((p[5] & 0x10) ? 10 : 0);
    }
    return pos;
}

// What Sniff needs of a file: its first bytes; with ID3 tags in front, the first tag's header
// followed by the bytes after the last tag.
std::string Head(ByteSource& src) {
    std::string head = src.ReadAt(0, 64);
    if (Id3Bytes(head) == 0) return head;
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {  // tags may follow tags
        // Ten bytes hold one header and no more, so each round steps over exactly one tag without
        // reading its body, which may be megabytes of cover art.
        const std::size_t t = Id3Bytes(src.ReadAt(static_cast<std::int64_t>(pos), 10));
        if (t == 0) break;
        pos += t;
    }
    return head.substr(0, 10) + src.ReadAt(static_cast<std::int64_t>(pos), 64);
}

}  // namespace

SongDecoder::Format SongDecoder::Sniff(std::string_view head) {
    // ID3 tags in front: Head() put the tags' first header, then the bytes after them.
    if (head.size() >= 10 && head.compare(0, 3, "ID3") == 0) {
        // Skips the ten header bytes that Head kept as a mark of the tags; what follows is the
        // start of the sound data.
        const std::string_view after = head.substr(10);
        if (after.compare(0, 4, "fLaC") == 0) return Format::Flac;
        return Format::Mp3;
    }
    // The length test must come first: compare throws when its start, here 8, lies past the end of
    // the view.
    if (head.size() >= 12 && (head.compare(0, 4, "RIFF") == 0 || head.compare(0, 4, "RF64") == 0) &&
        head.compare(8, 4, "WAVE") == 0)
        return Format::Wav;
    if (head.compare(0, 4, "fLaC") == 0) return Format::Flac;
    if (head.compare(0, 4, "OggS") == 0) {
        // Ogg is only a container, so the codec has to be read from the start of its first packet.
        const std::string_view first = OggPages::FirstPacket(head);
        if (first.compare(0, 8, "OpusHead") == 0) return Format::Opus;
        if (first.compare(0, 7, "\x01vorbis") == 0) return Format::Vorbis;
        // The literal is in two parts because F is a hex digit and would otherwise be read as part
        // of the \x7F escape.
        if (first.compare(0, 5, "\x7F" "FLAC") == 0) return Format::OggFlac;
        return Format::Unknown;
    }
    if (head.empty()) return Format::Unknown;
    // Anything else is left to the mp3 decoder, which tells an mp3 from noise by its frames.
    return Format::Mp3;
}

const char* SongDecoder::Name(Format format) {
    switch (format) {
        case Format::Mp3: return "mp3";
        case Format::Wav: return "WAV";
        case Format::Flac: return "FLAC";
        case Format::OggFlac: return "Ogg FLAC";
        case Format::Vorbis: return "Ogg Vorbis";
        case Format::Opus: return "Opus";
        case Format::Unknown: break;
    }
    return "unknown";
}

bool SongDecoder::HasSongExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // Only the text after the last dot counts: "a.b.MP3" passes as mp3, while a name that ends in
    // a dot has an empty extension and matches nothing.
    if (dot == std::string_view::npos) return false;
    std::string ext(fileName.substr(dot + 1));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 names can be.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"mp3", "wav", "flac", "ogg", "oga", "opus"})
        if (ext == known) return true;
    return false;
}

bool SongDecoder::DecodeTo(ByteSource& source, const DecodeSink& sink, std::string* error,
                           const DecodeProgress& progress) {
    if (source.Size() == 0) return Fail(error, "empty file");
    // A file of exactly 1 GB still passes; one byte more is refused as "1024 MB", since the shift
    // by 20 rounds down.
    if (static_cast<std::uint64_t>(source.Size()) > kMaxFileBytes)
        return Fail(error, "file too big (" + std::to_string(source.Size() >> 20) + " MB)");
    const Format format = Sniff(Head(source));
    // The decoder gets the source from byte 0, tags included, wherever the caller or the sniffing
    // left it.
    source.Seek(0, SEEK_SET);
    switch (format) {
        case Format::Mp3:
            // The mp3 path keeps its own, smaller cap: no mp3 song comes near it.
            if (static_cast<std::uint64_t>(source.Size()) > Mp3Decoder::kMaxFileBytes)
                return Fail(error, "file too big (" + std::to_string(source.Size() >> 20) + " MB)");
            // Sniff sends everything it does not recognise here. The rewrite below goes by the
            // opening words of the decoder's reason, so the two texts must stay in step; other
            // reasons pass unchanged.
            if (!Mp3Decoder::DecodeSource(source, sink, error, progress)) {
                // Nothing in front told another format: say so rather than only "not an mp3".
                if (error && error->rfind("not an mp3 file", 0) == 0) *error = "not a song file (no mp3, WAV, FLAC, Ogg Vorbis or Opus)";
                return false;
            }
            return true;
        case Format::Wav: return WavDecoder::Decode(source, sink, error, progress);
        // The flag tells FlacDecoder whether the stream is wrapped in Ogg.
        case Format::Flac: return FlacDecoder::Decode(source, false, sink, error, progress);
        case Format::OggFlac: return FlacDecoder::Decode(source, true, sink, error, progress);
        case Format::Vorbis: return VorbisDecoder::Decode(source, sink, error, progress);
        case Format::Opus: return OpusFileDecoder::Decode(source, sink, error, progress);
        case Format::Unknown: break;
    }
    return Fail(error, "not a song file (an Ogg stream of an unknown kind)");
}

bool SongDecoder::DecodeFileTo(const std::string& path, const DecodeSink& sink, std::string* error,
                               const DecodeProgress& progress) {
    std::error_code ec;
    // With an error_code the test does not throw; a missing path or a directory simply ends here.
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(error, "cannot read " + path);
    auto src = ByteSource::OpenFile(path, error);
    if (!src) return false;
    return DecodeTo(*src, sink, error, progress);
}

AudioClipPtr SongDecoder::DecodeFile(const std::string& path, std::string* error, const DecodeProgress& progress) {
    ClipSink out;
    // A decode that fails midway may have filled part of out; that part is dropped, so the caller
    // gets a whole clip or null.
    if (!DecodeFileTo(path, out.Sink(), error, progress)) return nullptr;
    return out.Clip(BaseName(path));
}

AudioClipPtr SongDecoder::DecodeBytes(std::string_view bytes, std::string name, std::string* error,
                                      const DecodeProgress& progress) {
    auto src = ByteSource::OfBytes(bytes);
    ClipSink out;
    if (!DecodeTo(*src, out.Sink(), error, progress)) return nullptr;
    return out.Clip(std::move(name));
}

// Goes by words inside the reason, first match wins, so rewording a decoder's message can change
// the answer. A reason with none of them, even an empty one, counts as NotAudio.
SongDecoder::Trouble SongDecoder::TroubleOf(std::string_view reason) {
    auto has = [reason](const char* w) { return reason.find(w) != std::string_view::npos; };
    if (has("too big") || has("longer than")) return Trouble::TooLong;
    if (has("cut short") || has("damaged") || has("decoding failed")) return Trouble::Damaged;
    if (has("cannot read")) return Trouble::Unreadable;
    return Trouble::NotAudio;
}

bool SongDecoder::Check(const std::string& path, std::string* error) {
    DecodeSink discard{[](int, int, std::int64_t) { return true; }, [](const std::int16_t*, std::size_t) { return true; }};
    return DecodeFileTo(path, discard, error);
}

std::optional<std::string> SongDecoder::TitleOf(ByteSource& source) {
    // The same limits as in DecodeTo, but without a reason: a missing title is no error.
    if (source.Size() == 0 || static_cast<std::uint64_t>(source.Size()) > kMaxFileBytes) return std::nullopt;
    const Format format = Sniff(Head(source));
    source.Seek(0, SEEK_SET);
    std::optional<std::string> raw;
    switch (format) {
        case Format::Mp3: raw = Mp3Decoder::Title(source); break;
        case Format::Wav: raw = WavDecoder::Title(source); break;
        case Format::Flac: raw = FlacDecoder::Title(source, false); break;
        case Format::OggFlac: raw = FlacDecoder::Title(source, true); break;
        case Format::Vorbis: raw = VorbisDecoder::Title(source); break;
        case Format::Opus: raw = OpusFileDecoder::Title(source); break;
        case Format::Unknown: break;
    }
    return raw ? CleanTitle(*raw) : std::nullopt;
}

std::optional<std::string> SongDecoder::Title(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto src = ByteSource::OpenFile(path, nullptr);
    return src ? TitleOf(*src) : std::nullopt;
}

std::optional<std::string> SongDecoder::CleanTitle(std::string_view raw) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
        // gives 0 and is refused.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // No overlong forms, surrogates or code points past U+10FFFF.
            std::uint32_t cp = c & (0x7F >> len);
            // Each further byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9,
            // an é.
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
            // Indexed by length, the smallest code point that needs that many bytes: C0 80 decodes
            // to 0, below 0x80, and is refused.
            const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (!ok) {
            // Writes U+FFFD and moves on one byte only, so a good character right after a broken
            // one survives: C3 41 gives the mark and then A.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7F)) {
            if (c == 0) break;  // the rest of a NUL-padded field
            out.push_back(' ');
        } else {
            out.append(raw.substr(i, len));
        }
        i += len;
    }
    // Control characters are spaces by now, so trimming spaces also removes tabs and line ends at
    // either end.
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    return out;
}
