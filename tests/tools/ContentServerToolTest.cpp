// The demo content builder and the local content server, as the play script runs them, with the
// game's synchroniser fetching every song from it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/Mp3Decoder.h"
#include "support/ContentTestBase.h"
#include "support/ContentServer.h"
#include "support/Programs.h"

namespace {
const std::string kTool = ContentServer::Tool();
using ServerProcess = ContentServer;
}  // namespace

class ContentServerToolTest : public ContentTestBase {};

// Checks the built folder first, then lets the synchroniser fetch the songs over HTTP and compares
// what it stored with the files being served.
TEST_F(ContentServerToolTest, BuildsTheDemoContentAndServesEverySong) {
    TempDir content;
    ASSERT_TRUE(RunProgram({kTool, "content", "--out", content.path(), "--seconds", "5", "--kbps", "48"}));
    auto catalogue = nlohmann::json::parse(Files::ReadAll(content.File("songconfig.json")).value());
    ASSERT_GE(catalogue.size(), 10u);
    std::set<std::string> types;
    for (const auto& song : catalogue) {
        std::string path = song["path"];
        types.insert(song["type"].get<std::string>());
        EXPECT_TRUE(Files::Exists(content.File("songs/" + path))) << path;
        EXPECT_TRUE(Files::Exists(content.File("songs/Preview/" + path))) << path;
    }
    // Equality works both ways: each of the four types must occur at least once, and no other type
    // may.
    EXPECT_EQ(types, (std::set<std::string>{"OPEN", "LOCK", "VIDEO", "HIDE"}));
    auto clip = Mp3Decoder::DecodeFile(content.File("songs/sunrise_drive.mp3"));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 5.0, 0.05);
    auto remote = nlohmann::json::parse(Files::ReadAll(content.File("remote-settings.json")).value());
    EXPECT_EQ(remote["DataVersion"], "4.1");
    EXPECT_TRUE(Files::Exists(content.File("localization.csv")));

    ServerProcess server(content.path(), content.File("port.txt"));
    ASSERT_TRUE(server.running());
    const std::string base = server.BaseUrl();
    ASSERT_FALSE(base.empty());

    // These values are filled in by hand, before the services exist, in place of fetched remote
    // settings; they point at the server just started.
    RemoteVariables::ConfigPath = base + "/songconfig.json";
    RemoteVariables::DataPath = base + "/songs/";
    RemoteVariables::DataVersion = "4.1";
    RemoteVariables::LanguageVersion = "2.1";
    // The packaged catalogue has a single song, so the wait below for catalogue.size() entries, at
    // least 10, can be met only by the list from the server.
    Package("Resources/Sound/songconfig.json", R"([{"path":"notaderepudio.mp3","name":"P","type":"OPEN"}])");
    CreateServices();
    RemoteVariables::loaded = true;
    files_->IsReady();
    ASSERT_TRUE(RunUntil([&] { return files_->songList.size() == catalogue.size(); }));
    int fetched = 0;
    for (const auto& song : files_->songList) {
        if (song->path == "notaderepudio.mp3") continue;  // shipped in the package, copied from it
        // Checked before the request, so that a song already counted as up to date cannot pass for
        // a fetched one.
        ASSERT_TRUE(files_->IsNewData(song->path)) << song->path;
        // The synchroniser shows one currentFileStatus for whatever it is preparing, so each song
        // is brought to READY before the next is requested.
        files_->PrepareRemoteData(song->path);
        ASSERT_TRUE(RunUntil([&] { return files_->currentFileStatus == FILE_DATA_STATUS::READY; }))
            << song->path;
        EXPECT_EQ(DataFile("songs/" + song->path), Files::ReadAll(content.File("songs/" + song->path)).value());
        EXPECT_EQ(CoreData::instance->GetSongVersion(song->path), song->version);
        ++fetched;
    }
    // One less than the catalogue because the packaged song is skipped: 10 entries mean 9 fetches.
    // The count also fails the test if that song is absent or listed twice.
    EXPECT_EQ(fetched, static_cast<int>(catalogue.size()) - 1);
    EXPECT_EQ(DataFile("localization.csv"), Files::ReadAll(content.File("localization.csv")).value());
}

// The game itself against the server, as the play script runs it: a first start plays the
// tutorial run and stores the content, a later start reaches "Home".
TEST_F(ContentServerToolTest, TheGameStartsFromTheServerThenReachesHome) {
    // Both starts share the device folder, which is what makes the second one a returning start;
    // content is the folder being served.
    TempDir content, device;
    ASSERT_TRUE(RunProgram({kTool, "content", "--out", content.path(), "--seconds", "5", "--kbps", "48"}));
    ServerProcess server(content.path(), content.File("port.txt"));
    const std::string base = server.BaseUrl();
    ASSERT_FALSE(base.empty());
    // The base address is known only once the server is up, so the settings file is written after
    // that and before the game first asks for it.
    nlohmann::json remote = {{"DataVersion", "4.1"},
                             {"LanguageVersion", "2.1"},
                             {"ConfigPathNew2", base + "/songconfig.json"},
                             {"DataPath", base + "/songs/"}};
    ASSERT_TRUE(Files::WriteWhole(content.File("remote-settings.json"), remote.dump()));

    // Only the events file differs between runs. RunProgramCode inserts its dead addresses right
    // after the binary, so this later --set wins and the game reaches the test's server.
    auto run = [&](const std::string& events) {
        return RunProgram({GameBinary(), "--headless", "--seconds",
                           "12", "--data-dir", device.path(), "--events", events, "--set",
                           "RemoteSettingsUrl=" + base + "/remote-settings.json"});
    };
    // Reads one JSON object per line and keeps the scene names in load order; lines that do not
    // parse are skipped.
    auto scenes = [](const std::string& events) {
        std::vector<std::string> out;
        std::string text = Files::ReadAll(events).value_or("");
        for (std::size_t at = 0, nl; at < text.size(); at = nl + 1) {
            nl = text.find('\n', at);
            // A last line without a newline ends at the text's end. Left at npos, nl + 1 would
            // wrap to 0 and the loop would start over forever.
            if (nl == std::string::npos) nl = text.size();
            auto e = nlohmann::json::parse(text.substr(at, nl - at), nullptr, false);
            if (e.is_object() && e.value("event", "") == "scene_loaded") out.push_back(e.value("scene", ""));
        }
        return out;
    };

    ASSERT_TRUE(run(device.File("first.jsonl")));
    auto first = scenes(device.File("first.jsonl"));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "Loading");
    // rfind with position 0 is a prefix test, so "Theme0" passes whatever the number.
    EXPECT_EQ(first[1].rfind("Theme", 0), 0u) << first[1];
    EXPECT_EQ(std::count(first.begin(), first.end(), "Home"), 0);
    // Both sides are optionals, so a file missing on just one side fails the comparison too.
    EXPECT_EQ(Files::ReadAll(device.File("songconfig.json")),
              Files::ReadAll(content.File("songconfig.json")));
    EXPECT_EQ(Files::ReadAll(device.File("localization.csv")),
              Files::ReadAll(content.File("localization.csv")));
    EXPECT_TRUE(Files::Exists(device.File("songs/notaderepudio.mp3")));

    ASSERT_TRUE(run(device.File("later.jsonl")));
    auto later = scenes(device.File("later.jsonl"));
    ASSERT_GE(later.size(), 2u);
    EXPECT_EQ(later[1], "Home");
}

// The ad side of the content, as the play script serves it: the framework configuration is
// fetched and announced, it names the ad and cross-promotion configurations, and the banner
// comes after the fade into play and goes at the fade back home.
TEST_F(ContentServerToolTest, TheGameFetchesItsAdConfigurationsAndShowsTheBannerAroundFades) {
    TempDir content, device;
    ASSERT_TRUE(RunProgram({kTool, "content", "--out", content.path(), "--seconds", "5", "--kbps", "48"}));
    auto ads = nlohmann::json::parse(Files::ReadAll(content.File("adconfig.json")).value());
    // The same 2 is looked for in the game's log below, as "interstitial every:2", which ties the
    // served file to what the game read; the five rows are matched likewise.
    EXPECT_EQ(ads["timesEventShowInterstitial"], 2);
    auto rows = nlohmann::json::parse(Files::ReadAll(content.File("webview/rows.json")).value());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(Files::Exists(content.File("webview/" + rows[0]["image"].get<std::string>())));
    ServerProcess server(content.path(), content.File("port.txt"));
    const std::string base = server.BaseUrl();
    ASSERT_FALSE(base.empty());

    // Shared by both starts, so they use one data folder and one configuration address.
    const std::vector<std::string> common = {GameBinary(), "--headless", "--data-dir", device.path(),
                                             "--set", "Z7KConfigUrl=" + base + "/z7kconfig.json"};
    auto args = common;
    args.insert(args.end(), {"--seconds", "4"});
    ASSERT_TRUE(RunProgram(args));  // the tutorial start
    args = common;
    // The click on Play and the later back press bring about the two fades whose log lines are
    // checked below.
    args.insert(args.end(), {"--seconds", "14", "--click", "Play@4", "--back", "10"});
    ASSERT_TRUE(RunProgram(args));
    std::string log = Files::ReadAll(device.File("log.txt")).value_or("");
    // Keeps only the last start, so lines of the tutorial run cannot satisfy the checks. If the
    // marker is absent, rfind gives npos and substr throws, which fails the test.
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    EXPECT_NE(log.find("Z7KCoreManager.OnDownloadZ7KConfigCompleted success:true ads:adconfig.json"), std::string::npos)
        << log;
    EXPECT_NE(log.find("AdsManager.LoadAdConfig from:" + base + "/adconfig.json interstitial every:2"),
              std::string::npos);
    EXPECT_NE(log.find("WebViewAds.LoadRows rows:5 with icons:4"), std::string::npos);
    // Each search starts from the position found before it, so the order of the lines is checked
    // along with their presence; the asserts keep npos from being used as a start.
    auto play = log.find("SceneManager.sceneLoaded Theme");
    ASSERT_NE(play, std::string::npos) << log;
    auto shown = log.find("AdKit.BannerShown at:bottom", play);
    ASSERT_NE(shown, std::string::npos) << log;
    auto hidden = log.find("AdKit.BannerHidden", shown);
    // Searched from the banner's appearance, which passes over the Home scene loaded before play.
    auto home = log.find("SceneManager.sceneLoaded Home", shown);
    ASSERT_NE(hidden, std::string::npos) << log;
    ASSERT_NE(home, std::string::npos) << log;
    EXPECT_LT(hidden, home) << "hidden as the fade-out starts";
}
