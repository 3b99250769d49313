#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "content/RemoteFilesData.h"
#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/ContentServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {
using json = nlohmann::json;

// Parses with exceptions off, so a line that isn't valid JSON becomes a discarded value, which
// is_object() rejects along with arrays and numbers. A missing file gives an empty list.
std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        if (e.is_object()) out.push_back(e);
    }
    return out;
}

// The real binary, headless, against the content server, on a device that has had its first
// start (the tutorial) already.
class SongListWholeGameTest : public ::testing::Test {
protected:
    TempDir content, device;
    std::unique_ptr<ContentServer> server;
    std::string base;

    void SetUp() override {
        ASSERT_TRUE(RunProgram({ContentServer::Tool(), "content", "--out", content.path(), "--seconds", "6", "--kbps",
                                "48"}));
        server = std::make_unique<ContentServer>(content.path(), content.File("port.txt"));
        base = server->BaseUrl();
        ASSERT_FALSE(base.empty());
        json remote = {{"DataVersion", "4.1"},
                       {"LanguageVersion", "2.1"},
                       {"ConfigPathNew2", base + "/songconfig.json"},
                       {"DataPath", base + "/songs/"}};
        ASSERT_TRUE(Files::WriteWhole(content.File("remote-settings.json"), remote.dump()));
        ASSERT_EQ(Run({"--seconds", "4"}), 0);
    }
    int Run(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--data-dir", device.path(), "--set",
                                      "RemoteSettingsUrl=" + base + "/remote-settings.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args);
    }
    // This start's part of the log.
    std::string LastLog() const {
        std::string log = Files::ReadAll(device.File("log.txt")).value_or("");
        // The log grows across starts, so the last marker is where this run begins. The marker has
        // to be there: substr throws when rfind finds nothing.
        return log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    }
    void SetPrefs(const std::function<void()>& set) {
        ASSERT_TRUE(SettingsStore::Open(device.File("prefs.db")));
        set();
        SettingsStore::Close();
    }
    // The caller names T, as in Pref<int>, because it can't be deduced from a lambda passed as a
    // std::function.
    template <typename T>
    T Pref(const std::function<T()>& get) {
        SettingsStore::Open(device.File("prefs.db"));
        T v = get();
        SettingsStore::Close();
        return v;
    }
};

TEST_F(SongListWholeGameTest, ListsEverySongInItsStateUnlocksForDiamondsAsksForMoreAndPlaysAnOpenRow) {
    SetPrefs([] { SettingsStore::SetInt("diamonds", 40); });
    const std::string events = device.File("events.jsonl");
    ASSERT_EQ(Run({"--seconds", "26", "--events", events, "--click", "SongList@4", "--click", "city_of_glass.mp3@5",
                   "--click", "pulse_runner.mp3@6", "--click", "Close@7.5", "--click", "sunrise_drive.mp3@9",
                   "--autoplay"}),
              0);
    const std::string log = LastLog();
    // Every catalogue song but the hidden ones, in catalogue order and state.
    EXPECT_NE(log.find("SongList.BuildListNew own:0 rows: notaderepudio.mp3:OPEN sunrise_drive.mp3:OPEN "
                       "paper_lanterns.mp3:OPEN city_of_glass.mp3:LOCK pulse_runner.mp3:LOCK neon_tide.mp3:VIDEO "
                       "orbit_waltz.mp3:LOCK copper_sky.mp3:VIDEO rush_hour.mp3:LOCK\n"),
              std::string::npos)
        << log;
    // 30 paid for City of Glass; 50 for Pulse Runner is 40 more than the 10 left: the shop asks.
    EXPECT_EQ(Pref<std::string>([] { return SettingsStore::GetString("city_of_glass.mp3", ""); }), "OPEN");
    EXPECT_EQ(Pref<int>([] { return SettingsStore::GetInt("diamonds", -1); }), 10);
    EXPECT_EQ(Pref<std::string>([] { return SettingsStore::GetString("pulse_runner.mp3", "LOCK"); }), "LOCK");
    EXPECT_NE(log.find("Util.ShowNeedMore x:40"), std::string::npos) << log;
    // The open row plays its song in its theme's scene at its tempo.
    auto ev = ReadLines(events);
    int scene = -1, start = -1;
    for (int i = 0; i < static_cast<int>(ev.size()); ++i) {
        if (scene < 0 && ev[i].value("event", "") == "scene_loaded" && ev[i].value("scene", "").rfind("Theme", 0) == 0)
            scene = i;
        if (scene >= 0 && ev[i].value("event", "") == "run_start") {
            start = i;
            break;
        }
    }
    ASSERT_GE(start, 0) << log;
    EXPECT_EQ(ev[start]["song"], "sunrise_drive.mp3");
    EXPECT_FLOAT_EQ(ev[start]["bpm"].get<float>(), 70);
    const int theme = Pref<int>([] { return SettingsStore::GetInt("sunrise_drive.mp3selected_theme", -1); });
    if (theme >= 0) {
        EXPECT_EQ(ev[scene]["scene"], "Theme" + std::to_string(theme));
    }
}

TEST_F(SongListWholeGameTest, ImportByClicksListensForTheBeatAndTheAutopilotLandsOnIt) {
    TempDir music;
    const std::string file = music.File("Dance_Track-07.mp3");
    // The same two numbers go to the generator as text below, so they have to be changed together.
    const double bpm = 132, first = 0.83;
    ASSERT_TRUE(RunProgram({ContentServer::Tool(), "songgen", "--out", file, "--bpm", "132", "--offset", "0.83",
                            "--seconds", "40", "--seed", "21"}));
    // The music folder from the command line: the selector's first root.
    ASSERT_EQ(Run({"--seconds", "12", "--set", "MusicFolder=" + music.path(), "--click", "SongList@4", "--click",
                   "Button1@5", "--click", "Storage 0@6", "--click", "Dance_Track-07.mp3@7", "--click", "Yes@8"}),
              0);
    const std::string log = LastLog();
    EXPECT_NE(log.find("FileSelector.Import bpm:132.0"), std::string::npos) << log;
    ItemList own = CSVReader::GetConfig(Files::ReadAll(device.File("songlocal.csv")).value_or(""));
    ASSERT_EQ(own.size(), 1u) << log;
    // The file keeps its names Base64-coded.
    const auto& rec = own.at(0);
    // One percent of 132 allows about 1.3 beats per minute either way; the first beat may be off
    // by 20 ms.
    EXPECT_NEAR(rec->bmp, bpm, bpm * 0.01);
    EXPECT_NEAR(rec->startTime, first, 0.02);
    EXPECT_EQ(Pref<int>([] { return SettingsStore::GetInt("FreeAddSong", 1); }), 0);

    // Its row plays it; the autopilot's landings fall on the detected beats.
    const std::string events = device.File("events.jsonl");
    // An imported song's row is clicked by its full path, where catalogue rows go by file name.
    ASSERT_EQ(Run({"--seconds", "30", "--events", events, "--click", "SongList@4", "--click", file + "@5",
                   "--autoplay"}),
              0);
    auto ev = ReadLines(events);
    // At 132 beats per minute a beat lasts about 0.4545 s; the tolerance of 1/240 s is about 4.2
    // ms.
    const double beat = 60.0 / rec->bmp, step = 1.0 / 240;
    int landings = 0;
    for (const auto& e : ev) {
        if (e.value("event", "") == "run_start") {
            EXPECT_EQ(e["song"], file);
            EXPECT_NEAR(e["bpm"].get<double>(), rec->bmp, 1e-3);
        }
        // Up to the speed-up: from then on the game runs faster than the music by design.
        if (e.value("event", "") != "landing" || e.value("time_scale", 1.0) != 1.0) continue;
        ++landings;
        // Tile 1 falls on the first beat and each later tile one beat on: with 132 and 0.83, tile
        // 5 belongs at 0.83 + 4 * 0.4545 = 2.648 s. The detected values are used, not the
        // generator's, so a small detection error doesn't count against the autopilot.
        const double grid = rec->startTime + (e["tile"].get<int>() - 1) * beat;
        EXPECT_LE(std::abs(e["music"].get<double>() - grid), step) << e.dump();
    }
    // Without this the loop would pass on a run with no landings at all.
    EXPECT_GT(landings, 20) << LastLog();
}

// A FLAC, an Ogg Vorbis and an Opus song added by clicks (free, then two by video), each found
// at its own tempo and first beat and titled by its tags; after restarts each row plays its song
// with the landings on its beats, and the home screen plays the last one as its music.
TEST_F(SongListWholeGameTest, OwnFlacOggAndOpusSongsAreImportedByClicksAndPlayOnTheirBeats) {
    TempDir music;
    struct Song {
        std::string file, title;
        double bpm, first;
        std::vector<std::string> encode;  // IN and OUT stand for the files
    };
    const std::vector<Song> songs = {
        {"Lossless_one.flac", "Lossless One", 124, 0.61, {"flac", "-s", "-f", "-T", "TITLE=Lossless One", "-o", "OUT", "IN"}},
        {"vorbis-two.ogg", "Vorbis Two", 96, 1.12, {"oggenc", "-Q", "-t", "Vorbis Two", "-o", "OUT", "IN"}},
        {"opus three.opus", "Opus Three", 142, 0.37, {"opusenc", "--quiet", "--title", "Opus Three", "IN", "OUT"}}};
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const Song& s = songs[i];
        const std::string wav = music.File("src.wav.tmp");
        ASSERT_TRUE(RunProgram({ContentServer::Tool(), "songgen", "--out", music.File("src.mp3.tmp"), "--wav", wav,
                                "--bpm", std::to_string(s.bpm), "--offset", std::to_string(s.first), "--seconds", "40",
                                "--seed", std::to_string(31 + i)}));
        std::vector<std::string> args;
        for (const auto& a : s.encode) args.push_back(a == "IN" ? wav : a == "OUT" ? music.File(s.file) : a);
        ASSERT_TRUE(RunProgram(args)) << s.file;
    }
    std::filesystem::remove(music.File("src.wav.tmp"));
    std::filesystem::remove(music.File("src.mp3.tmp"));

    const std::vector<std::string> common = {"--set", "MusicFolder=" + music.path(), "--set", "AdKitOutcome=watch",
                                             "--set", "AdKitVideoSeconds=1", "--set", "AdKitLoadSeconds=0.2"};
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::vector<std::string> args = common;
        // The first by the free add, from the roots; the browser then reopens in the music folder,
        // and the next two come by video.
        if (i == 0)
            args.insert(args.end(), {"--seconds", "16", "--click", "SongList@4", "--click", "Button1@5", "--click",
                                     "Storage 0@6", "--click", songs[i].file + "@7", "--click", "Yes@8"});
        else
            args.insert(args.end(), {"--seconds", "20", "--click", "SongList@4", "--click", "Button2@5", "--click",
                                     songs[i].file + "@9", "--click", "Yes@10"});
        ASSERT_EQ(Run(args), 0) << songs[i].file;
        ItemList own = CSVReader::GetConfig(Files::ReadAll(device.File("songlocal.csv")).value_or(""));
        ASSERT_EQ(own.size(), i + 1) << songs[i].file << "\n" << LastLog();
    }
    EXPECT_EQ(Pref<int>([] { return SettingsStore::GetInt("FreeAddSong", 1); }), 0);
    ItemList own = RemoteFilesData::ParseSongLocal(Files::ReadAll(device.File("songlocal.csv")).value_or(""));
    for (const Song& s : songs) {
        SCOPED_TRACE(s.file);
        std::shared_ptr<Item> rec;
        for (const auto& r : own)
            if (r->path == music.File(s.file)) rec = r;
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->name, s.title);
        EXPECT_NEAR(rec->bmp, s.bpm, s.bpm * 0.01);
        EXPECT_NEAR(rec->startTime, s.first, 0.02);

        // Its row plays it (a fresh start: the stored path is found again); the autopilot lands
        // on the detected beats as the music clock has them.
        const std::string events = device.File("events.jsonl");
        std::filesystem::remove(events);
        ASSERT_EQ(Run({"--seconds", "30", "--events", events, "--click", "SongList@4", "--click",
                       music.File(s.file) + "@5", "--autoplay"}),
                  0);
        const double beat = 60.0 / rec->bmp, step = 1.0 / 240;
        int landings = 0, starts = 0;
        for (const auto& e : ReadLines(events)) {
            if (e.value("event", "") == "run_start") {
                ++starts;
                EXPECT_EQ(e["song"], music.File(s.file));
            }
            if (e.value("event", "") != "landing" || e.value("time_scale", 1.0) != 1.0) continue;
            ++landings;
            const double grid = rec->startTime + (e["tile"].get<int>() - 1) * beat;
            EXPECT_LE(std::abs(e["music"].get<double>() - grid), step) << e.dump();
        }
        EXPECT_EQ(starts, 1);
        EXPECT_GT(landings, 15) << LastLog();
    }
    // The last song played is the current one: the home screen plays it from its Opus file.
    const std::string heard = device.File("home.wav");
    ASSERT_EQ(Run({"--seconds", "8", "--record-audio", heard}), 0);
    EXPECT_EQ(LastLog().find("AudioClipRequest.Get"), std::string::npos) << LastLog();
    EXPECT_NE(LastLog().find("GroundMusic.PlayMusic song:" + music.File(songs.back().file)), std::string::npos) << LastLog();
    auto bytes = Files::ReadAll(heard).value_or("");
    ASSERT_GT(bytes.size(), 44u + 4 * 44100 * 4);
    double energy = 0;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(bytes.data() + bytes.size() - 4 * 44100 * 2);
    for (int i = 0; i < 2 * 44100 * 2; ++i) energy += std::abs(pcm[i]);
    EXPECT_GT(energy / (2 * 44100 * 2), 200) << "the last two seconds are the song, not silence";
}

}  // namespace
