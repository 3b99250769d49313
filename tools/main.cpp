// beatbounce-tool: content tools for the game. Each command is a function below.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AdContent.h"
#include "ContentServer.h"
#include "DemoContent.h"
#include "Mp3Encoder.h"
#include "SfxGenerator.h"
#include "SongGenerator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/TempoDetector.h"
#include "platform/audio/WavFile.h"

namespace {

using Args = std::vector<std::string>;

// --name value options after the command; false on an unknown or incomplete one.
bool Options(const Args& args, std::map<std::string, std::string>& opts, Args& positional) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "--bpm" is an option, while "a--b" is positional.
        if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n", args[i].c_str());
                return false;
            }
            // The next argument is taken as the value whatever it looks like, so "--offset -1"
            // stores "-1" under "offset". A repeated option overwrites the earlier value.
            opts[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    return true;
}

// An absent option counts as success and leaves out untouched, so the value the caller put there
// beforehand acts as the default.
bool Number(const std::map<std::string, std::string>& opts, const char* key, double& out) {
    auto it = opts.find(key);
    if (it == opts.end()) return true;
    char* end = nullptr;
    out = std::strtod(it->second.c_str(), &end);
    // Two checks are needed: end still at the start means nothing was parsed, as with an empty
    // value, and a character left at end means trailing text, as in "120x".
    if (end == it->second.c_str() || *end) {
        std::fprintf(stderr, "--%s: not a number: %s\n", key, it->second.c_str());
        return false;
    }
    return true;
}

// Returns 2 for bad arguments, 1 when output fails and 0 on success. The MP3 is written first,
// then the optional WAV, then the optional preview, so a late failure leaves the earlier files on
// disk.
int SongGen(const Args& args) {
    std::map<std::string, std::string> o;
    Args pos;
    if (!Options(args, o, pos)) return 2;
    SongGenerator::Settings s;
    // These are doubles because Number parses nothing else; they are cut to integers where they
    // are used, so "--seed 7.9" runs with seed 7.
    double seed = 1, kbps = 128, previewSeconds = 25, previewKbps = 96;
    if (!Number(o, "bpm", s.bpm) || !Number(o, "offset", s.firstBeat) || !Number(o, "seconds", s.seconds) ||
        !Number(o, "seed", seed) || !Number(o, "kbps", kbps) || !Number(o, "preview-seconds", previewSeconds) ||
        !Number(o, "preview-kbps", previewKbps))
        return 2;
    // The limits themselves are accepted, for instance 30 and 300 bpm. A preview request of 5 s
    // still has 3 s at full level between its two 1 s fades.
    if (!o.count("out") || s.bpm < 30 || s.bpm > 300 || s.firstBeat < 0 || s.seconds < 5 || s.seconds > 900 ||
        previewSeconds < 5) {
        std::fprintf(stderr,
                     "usage: songgen --out SONG.mp3 [--bpm 120] [--offset 0.5] [--seconds 90] [--seed 1] [--kbps 128]\n"
                     "               [--preview PREVIEW.mp3] [--preview-seconds 25] [--preview-kbps 96] [--wav SONG.wav]\n");
        return 2;
    }
    s.seed = static_cast<std::uint32_t>(seed);
    auto song = SongGenerator::Generate(s);
    std::string err;
    std::string mp3 = Mp3Encoder::Encode(song.pcm, song.rate, 2, static_cast<int>(kbps), &err);
    // An empty result means the encoding failed, and testing it first keeps an existing file from
    // being overwritten with nothing.
    if (mp3.empty() || !Files::WriteWhole(o["out"], mp3)) {
        std::fprintf(stderr, "songgen: cannot write %s %s\n", o["out"].c_str(), err.c_str());
        return 1;
    }
    if (o.count("wav")) {
        AudioClip clip("song", song.rate, 2, song.pcm);
        if (!WavFile::Save(o["wav"], clip)) return 1;
    }
    // The samples are interleaved stereo, so one second at 44100 Hz is 88200 values but 44100
    // frames.
    std::printf("bpm=%g offset=%g seconds=%g seed=%u frames=%zu\n", s.bpm, s.firstBeat, s.seconds, s.seed,
                song.pcm.size() / 2);
    if (o.count("preview")) {
        // Pulls the start back so the preview fits before the end: a 30 s song with a 25 s preview
        // starts at 5 s at the latest. If the preview is longer than the song, the start becomes
        // 0.
        double start = std::min(song.previewStart, std::max(0.0, s.seconds - previewSeconds));
        auto cut = SongGenerator::Cut(song, start, previewSeconds);
        std::string p = Mp3Encoder::Encode(cut, song.rate, 2, static_cast<int>(previewKbps), &err);
        if (p.empty() || !Files::WriteWhole(o["preview"], p)) {
            std::fprintf(stderr, "songgen: cannot write %s %s\n", o["preview"].c_str(), err.c_str());
            return 1;
        }
        std::printf("preview=%s start=%g seconds=%g\n", o["preview"].c_str(), start, cut.size() / 2.0 / song.rate);
    }
    return 0;
}

int Decode(const Args& args) {
    if (args.size() == 2 && args[0] == "--clip") {
        // Into a clip in memory as the game keeps a song: for measuring what a decoded song takes.
        std::string err;
        auto clip = SongDecoder::DecodeFile(args[1], &err);
        if (!clip) {
            std::fprintf(stderr, "decode: %s\n", err.c_str());
            return 1;
        }
        std::printf("frames=%lld rate=%d channels=%d bytes=%zu reserved=%zu\n", static_cast<long long>(clip->samples()),
                    clip->frequency(), clip->channels(), clip->bytes(), clip->pcm().capacity() * sizeof(std::int16_t));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: decode IN OUT.wav | decode --clip IN  (mp3, WAV, FLAC, Ogg Vorbis, Opus)\n");
        return 2;
    }
    // Streamed into the file as decoded, so memory stays flat for any length; written beside the
    // target and moved over it only when the whole song decoded.
    const std::string part = args[1] + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "decode: cannot write %s\n", args[1].c_str());
        return 1;
    }
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);  // fewer, larger writes
    int rate = 0, channels = 0;
    std::uint64_t samples = 0;
    std::vector<char> le;  // samples in file order on a big-endian machine
    DecodeSink sink{[&](int r, int c, std::int64_t) {
                              rate = r;
                              channels = c;
                              return std::fwrite(WavFile::Header(r, c, 0).data(), 1, 44, out) == 44;
                          },
                          [&](const std::int16_t* s, std::size_t n) {
                              samples += n;
                              if constexpr (std::endian::native == std::endian::little)
                                  return std::fwrite(s, sizeof *s, n, out) == n;
                              le.resize(n * 2);
                              for (std::size_t i = 0; i < n; ++i) {
                                  le[2 * i] = static_cast<char>(s[i] & 0xFF);
                                  le[2 * i + 1] = static_cast<char>((static_cast<std::uint16_t>(s[i]) >> 8) & 0xFF);
                              }
                              return std::fwrite(le.data(), 1, le.size(), out) == le.size();
                          }};
    std::string err;
    bool ok = SongDecoder::DecodeFileTo(args[0], sink, &err);
    if (ok) {
        const std::string header = WavFile::Header(rate, channels, static_cast<std::uint32_t>(samples * 2));
        ok = std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, 44, out) == 44;
        if (!ok) err = "cannot write " + args[1];
    } else if (err.empty()) {
        err = "cannot write " + args[1];
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        err = "cannot write " + args[1];
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(part, args[1], ec);
    if (!ok || ec) {
        std::filesystem::remove(part, ec);
        std::fprintf(stderr, "decode: %s\n", ok ? ("cannot write " + args[1]).c_str() : err.c_str());
        return 1;
    }
    std::printf("frames=%lld rate=%d channels=%d\n", static_cast<long long>(samples / channels), rate, channels);
    return 0;
}

int Tempo(const Args& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: tempo FILE.mp3...\n");
        return 2;
    }
    // One file without a tempo makes the exit code 1, but the remaining files are still analysed
    // and printed.
    int rc = 0;
    for (const auto& path : args) {
        auto r = TempoDetector::AnalyzeFile(path);
        if (r.found)
            std::printf("%s bpm=%.3f first=%.4f confidence=%.2f beats=%d\n", path.c_str(), r.bpm, r.firstBeat,
                        r.confidence, r.beats);
        else
            std::printf("%s none (%s) bpm=%.3f first=%.4f confidence=%.2f\n", path.c_str(), r.reason.c_str(), r.bpm,
                        r.firstBeat, r.confidence);
        if (!r.found) rc = 1;
    }
    return rc;
}

int Sfx(const Args& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: sfx OUTDIR\n");
        return 2;
    }
    if (!Files::EnsureDir(args[0])) {
        std::fprintf(stderr, "sfx: cannot create %s\n", args[0].c_str());
        return 1;
    }
    for (auto& e : SfxGenerator::All()) {
        AudioClip clip(e.name, SfxGenerator::kRate, 1, e.pcm);
        std::string path = args[0] + "/" + e.name + ".wav";
        // The first failed write ends the command; effects saved before it stay in the folder.
        if (!WavFile::Save(path, clip)) {
            std::fprintf(stderr, "sfx: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s %.3f s\n", path.c_str(), clip.length());
    }
    return 0;
}

const std::map<std::string, std::pair<std::function<int(const Args&)>, const char*>>& Commands() {
    static const std::map<std::string, std::pair<std::function<int(const Args&)>, const char*>> commands = {
        {"songgen", {SongGen, "synthesize a song (and a preview cut) to mp3"}},
        {"decode", {Decode, "decode a song (mp3, WAV, FLAC, Ogg Vorbis, Opus) with the game's decoder into a WAV"}},
        {"tempo", {Tempo, "find the tempo and first beat of mp3 files by listening"}},
        {"sfx", {Sfx, "write the ten effect sounds into a folder"}},
        {"serve", {RunServeCommand, "serve a content folder on 127.0.0.1 (a plain static web server)"}},
        {"content", {RunContentCommand, "build the demo content folder for the content server"}},
        {"crosspromo", {RunCrossPromoCommand, "draw the promoted apps' rows and icons (packaged fallback)"}},
    };
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    // The argc test must come first, since argv[1] is no usable name without it. The lookup here
    // also ensures that at() below finds its entry and doesn't throw.
    if (argc < 2 || !Commands().count(argv[1])) {
        std::fprintf(stderr, "usage: beatbounce-tool COMMAND ...\n");
        for (auto& [name, c] : Commands()) std::fprintf(stderr, "  %-10s %s\n", name.c_str(), c.second);
        return 2;
    }
    // Drops the program and command names; with no further arguments both pointers are equal and
    // the command gets an empty list. Its return value becomes the exit code.
    return Commands().at(argv[1]).first(Args(argv + 2, argv + argc));
}
