#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/DecodeSink.h"

class ByteSource;

// The player's own songs in the formats desktop players keep: mp3, WAV, FLAC (also in Ogg),
// Ogg Vorbis and Opus. The format is told by the file's first bytes, not its name. Each is
// decoded with its own library into 16-bit samples at the file's rate (the mixer resamples), with
// sample-exact lengths: Opus pre-skip and end trimming, Vorbis and FLAC by their granule and
// sample counts, mp3 gapless. Surround files are folded to stereo. The file is read piece by
// piece and the clip is reserved once from the announced length, so decoded music takes its
// 16-bit size and no more. Anything else (empty, cut short, damaged, too long, not audio) fails
// with the reason, never a crash or a hang. Safe on any thread; each call has its own handles.
class SongDecoder {
public:
    enum class Format { Unknown, Mp3, Wav, Flac, OggFlac, Vorbis, Opus };

    // Longer songs are refused: an hour is 635 MB of decoded stereo at 44.1 kHz.
    static constexpr int kMaxSeconds = 3600;
    // Bigger files are refused before reading (an hour of 24-bit 48 kHz stereo WAV is 1 GB).
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;
    // Rates outside this range are no music the mixer can play well.
    static constexpr int kMinRate = 8000, kMaxRate = 192000;

    // The format of a file from its first bytes (at least 64, more if it starts with ID3 tags).
    static Format Sniff(std::string_view head);
    static const char* Name(Format format);
    // Whether a file name has one of the extensions these formats are kept under (any case).
    static bool HasSongExtension(std::string_view fileName);

    static bool DecodeFileTo(const std::string& path, const DecodeSink& sink, std::string* error = nullptr,
                             const DecodeProgress& progress = nullptr);
    static AudioClipPtr DecodeFile(const std::string& path, std::string* error = nullptr,
                                   const DecodeProgress& progress = nullptr);
    static AudioClipPtr DecodeBytes(std::string_view bytes, std::string name, std::string* error = nullptr,
                                    const DecodeProgress& progress = nullptr);
    static bool DecodeTo(ByteSource& source, const DecodeSink& sink, std::string* error,
                         const DecodeProgress& progress);

    // What kind of trouble a decoder's reason names, for the player's message.
    enum class Trouble { NotAudio, Damaged, TooLong, Unreadable };
    static Trouble TroubleOf(std::string_view reason);
    // Decodes the whole file and keeps nothing: whether it is a song that plays (any thread).
    static bool Check(const std::string& path, std::string* error = nullptr);

    // The song's title from its tags (Vorbis comments, ID3), cleaned to one line of valid UTF-8;
    // nothing when the file has none.
    static std::optional<std::string> Title(const std::string& path);
    static std::optional<std::string> TitleOf(ByteSource& source);
    // Tag text as shown: valid UTF-8, control characters as spaces, trimmed; nothing if empty.
    static std::optional<std::string> CleanTitle(std::string_view raw);
};
