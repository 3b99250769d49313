/*
 * Fills a content folder from a song catalogue. RunContentCommand reads its options, parses the
 * catalogue and takes each record in turn: a packaged song is copied, another is composed by
 * SongGenerator and encoded by Mp3Encoder together with a short preview. The catalogue, language
 * table and version document follow, and WriteAdContent adds the ad side last. Records with an
 * unsuitable name or tempo are skipped with a message, while a failed read or write of a file ends
 * the run with 1.
 */
#include "DemoContent.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "AdContent.h"
#include "Mp3Encoder.h"
#include "SongGenerator.h"
#include "common/SafeFileName.h"
#include "platform/core/TextNumber.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: content --out DIR [--seconds 40] [--kbps 96] [--catalogue FILE]\n"
                 "               [--data-version 4.1] [--language-version 2.1]\n");
    return 2;
}

bool Copy(const std::string& from, const std::string& to) {
    auto bytes = Files::ReadAll(from);
    if (!bytes || !Files::WriteWhole(to, *bytes)) {
        std::fprintf(stderr, "content: cannot copy %s to %s\n", from.c_str(), to.c_str());
        return false;
    }
    return true;
}

// A stable seed per song, so a rebuild gives the same files.
std::uint32_t SeedOf(const std::string& name) {
    // This is the 32-bit FNV-1a hash, wrapping on overflow. It is spelled out because std::hash
    // promises no fixed values between libraries. Reading the name as unsigned char keeps bytes
    // above 127 from being sign-extended.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

int RunContentCommand(const std::vector<std::string>& args) {
    std::string out, catalogue = Files::AssetPath("Resources/Sound/songconfig.json");
    std::string dataVersion = "4.1", languageVersion = "2.1";
    double seconds = 40;
    int kbps = 96;
    // Every option takes a value, so an odd count means one is missing. The check also keeps
    // args[i + 1] in range below.
    if (args.size() % 2) return Usage();
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string &k = args[i], &v = args[i + 1];
        if (k == "--out") {
            out = v;
        } else if (k == "--catalogue") {
            catalogue = v;
        } else if (k == "--data-version") {
            dataVersion = v;
        } else if (k == "--language-version") {
            languageVersion = v;
        } else if (k == "--seconds" && TextNumber::ToFloat(v) && *TextNumber::ToFloat(v) >= 5) {
            // The minimum is part of the condition above, so "--seconds 3" matches no branch and
            // ends in the usage text. The bit rate below works the same way with 32.
            seconds = *TextNumber::ToFloat(v);
        } else if (k == "--kbps" && TextNumber::ToInt(v) && *TextNumber::ToInt(v) >= 32) {
            kbps = *TextNumber::ToInt(v);
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();

    auto text = Files::ReadAll(catalogue);
    if (!text) {
        std::fprintf(stderr, "content: cannot read %s\n", catalogue.c_str());
        return 1;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // either, so one test catches both cases.
    nlohmann::json songs = nlohmann::json::parse(*text, nullptr, false);
    if (!songs.is_array()) {
        std::fprintf(stderr, "content: %s is not a catalogue\n", catalogue.c_str());
        return 1;
    }
    const std::string songDir = out + "/songs", previewDir = songDir + "/Preview";
    if (!Files::EnsureDir(previewDir)) {
        std::fprintf(stderr, "content: cannot create %s\n", previewDir.c_str());
        return 1;
    }

    int made = 0;
    for (const auto& rec : songs) {
        std::string path = rec.value("path", "");
        // The name is joined to the output folders below, so it has to be a plain file name.
        if (!SafeFileName::IsSafe(path)) {
            std::fprintf(stderr, "content: skipped a song whose path is no file name\n");
            continue;
        }
        const std::string target = songDir + "/" + path, preview = previewDir + "/" + path;
        if (Files::Exists(Files::AssetPath(path))) {
            if (!Copy(Files::AssetPath(path), target)) return 1;
            // The preview is optional: a packaged song without one is still copied and counted.
            if (Files::Exists(Files::AssetPath("Preview/" + path)) &&
                !Copy(Files::AssetPath("Preview/" + path), preview))
                return 1;
            std::printf("%s (packaged)\n", path.c_str());
            ++made;
            continue;
        }
        SongGenerator::Settings s;
        // The catalogue's key is spelled "bmp"; a record without it gets 120.
        s.bpm = rec.value("bmp", 120.0);
        s.firstBeat = rec.value("startTime", 0.5);
        s.seconds = seconds;
        s.seed = SeedOf(path);
        // Generate divides by the tempo, so zero must not get through. The limits allow beats from
        // 0.2 s (300) to 2 s (30).
        if (s.bpm < 30 || s.bpm > 300 || s.firstBeat < 0) {
            std::fprintf(stderr, "content: %s has no usable tempo, skipped\n", path.c_str());
            continue;
        }
        auto song = SongGenerator::Generate(s);
        std::string err;
        std::string mp3 = Mp3Encoder::Encode(song.pcm, song.rate, 2, kbps, &err);
        double previewSeconds = std::min(15.0, seconds);
        // Moves the start back when the preview would run past the end. With 40 s and a 15 s
        // preview the latest start is 25: a chorus at 24.5 s is kept, one at 32.5 s becomes 25.
        double start = std::min(song.previewStart, std::max(0.0, seconds - previewSeconds));
        std::string cut =
            Mp3Encoder::Encode(SongGenerator::Cut(song, start, previewSeconds), song.rate, 2, 64, &err);
        // An empty string is the encoder's sign of failure, and err then holds the reason. When
        // only the writing failed, err is empty.
        if (mp3.empty() || cut.empty() || !Files::WriteWhole(target, mp3) ||
            !Files::WriteWhole(preview, cut)) {
            std::fprintf(stderr, "content: cannot write %s %s\n", target.c_str(), err.c_str());
            return 1;
        }
        std::printf("%s %g bpm, first beat %g s, %zu bytes\n", path.c_str(), s.bpm, s.firstBeat, mp3.size());
        ++made;
    }

    nlohmann::json remote = {{"DataVersion", dataVersion}, {"LanguageVersion", languageVersion}};
    // The catalogue is written as the text that was read, not dumped again from the parsed value,
    // so its layout and key order stay as they were.
    if (!Files::WriteWhole(out + "/songconfig.json", *text) ||
        !Copy(Files::AssetPath("Resources/localization.csv"), out + "/localization.csv") ||
        !Files::WriteWhole(out + "/remote-settings.json", remote.dump(2) + "\n"))
        return 1;
    if (!WriteAdContent(out)) return 1;
    std::printf("content: %d songs in %s\n", made, out.c_str());
    return 0;
}
