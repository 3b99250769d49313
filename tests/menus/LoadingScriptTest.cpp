/*
 * Runs the loading scene frame by frame until it hands over, and checks which scene follows, when,
 * and with what content. The stored "intro" value picks the route: without it the start counts as
 * the first and leads into a tutorial run, with 0 it leads to the home screen. SetUp points the
 * downloads at a local port where nobody answers, so the packaged catalogue is used unless a test
 * brings up its own server. RunUntilScene records the scenes passed on the way, so a test can also
 * prove that one was skipped.
 */
#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "menus/LoadingScript.h"
#include "platform/net/RemoteSettings.h"
#include "platform/store/SettingsStore.h"
#include "scenes/LoadingScene.h"
#include "support/FaderTestBase.h"
#include "support/FixtureServer.h"

namespace {
// The order matters: the hidden song comes first, so the first start has to pass over it and pick
// notaderepudio.mp3, the first open one.
const char* kCatalogue = R"([{"path":"hidden.mp3","name":"Hidden","bmp":100,"type":"HIDE","version":1},
                             {"path":"notaderepudio.mp3","name":"Packaged","bmp":124,"type":"OPEN","version":1},
                             {"path":"later.mp3","name":"Later","bmp":90,"type":"OPEN","version":1}])";
}

class LoadingScriptTest : public FaderTestBase {
  protected:
    void SetUp() override {
        FaderTestBase::SetUp();
        SceneManager::Register("Loading", [] { BuildLoadingScene(GameServices()); });
        // The least time the loading screen stays up, in seconds; the later-start test measures
        // against it.
        DeploySettings::Set("loadingTime", "1.5", error_);
        DeploySettings::Set("DefaultConfigPath", "http://127.0.0.1:1/songconfig.json",
                            error_);  // nobody there
        DeploySettings::Set("DefaultDataPath", "http://127.0.0.1:1/songs/", error_);
        Package("Resources/Sound/songconfig.json", kCatalogue);
    }
    // Runs frames, noting every scene that became active.
    bool RunUntilScene(const std::function<bool(const std::string&)>& done) {
        return RunUntil([&] {
            const std::string& s = SceneManager::ActiveSceneName();
            // Adds a name only when it differs from the last one, so a scene that lasts many
            // frames is listed once, yet a return to it would be listed again.
            if (seen_.empty() || seen_.back() != s) seen_.push_back(s);
            return done(s);
        });
    }
    bool Reported(const std::string& name) {
        auto names = EventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    std::string error_;
    std::vector<std::string> seen_;
};

TEST_F(LoadingScriptTest, FirstStartGoesStraightIntoATutorialRun) {
    SceneManager::LoadSceneNow("Loading");
    // The theme is not fixed, so any name that starts with "Theme" will do: rfind with position 0
    // matches at the very beginning only.
    ASSERT_TRUE(RunUntilScene([](const std::string& s) { return s.rfind("Theme", 0) == 0; }));
    EXPECT_EQ(std::count(seen_.begin(), seen_.end(), "Home"), 0);
    auto* config = Configuration::instance;
    EXPECT_TRUE(config->gameloaded);
    EXPECT_TRUE(config->isTutorial);
    EXPECT_FALSE(config->showFacebookLogin);
    EXPECT_FALSE(config->IntroIsOn());
    // Read with a fallback of 1, so the 0 must really have been stored; it is what makes the next
    // start a later one.
    EXPECT_EQ(SettingsStore::GetInt("intro", 1), 0);
    // The first open catalogue song, copied out of the package and loaded.
    EXPECT_EQ(CoreData::instance->GetCurrentSong()->path, "notaderepudio.mp3");
    int theme = CoreData::instance->GetSelectedTheme("notaderepudio.mp3");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme" + std::to_string(theme));
    EXPECT_TRUE(Files::Exists(data_.File("songs/notaderepudio.mp3")));
    EXPECT_TRUE(SuperpoweredSDK::instance->isReady);
    for (const char* e : {"loading", "First_Open_Game", "firstopen"}) EXPECT_TRUE(Reported(e)) << e;
    EXPECT_TRUE(Reported("StartTheme_" + std::to_string(theme)));
}

TEST_F(LoadingScriptTest, LaterStartShowsHomeWithoutFadeAfterTheLeastTime) {
    // Marks the first start as already done.
    SettingsStore::SetInt("intro", 0);
    SceneManager::LoadSceneNow("Loading");
    double start = Time::unscaledTime;
    ASSERT_TRUE(RunUntilScene([](const std::string& s) { return s == "Home"; }));
    EXPECT_GE(Time::unscaledTime - start, 1.5);
    EXPECT_FALSE(SceneFader::instance->canvas->activeSelf());  // no fade-in over home
    EXPECT_TRUE(SceneFader::instance->allowFadeIn);            // the next change fades again
    EXPECT_FALSE(Configuration::instance->isTutorial);
    // Another second of frames, to show that home is the final stop and no late transition
    // follows.
    Engine::RunFrames(60);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Home");
}

TEST_F(LoadingScriptTest, WaitsForACatalogueAndRereadsItEveryFiveSeconds) {
    SettingsStore::SetInt("intro", 0);
    // Replaces the package from SetUp with a valid but empty list. Without a song the loading
    // scene must neither go on nor give up.
    Package("Resources/Sound/songconfig.json", "[]");
    Log::StartCapture();
    SceneManager::LoadSceneNow("Loading");
    Engine::RunFrames(60 * 11);  // 11 s: read at the version check, again at about 5 s and 10 s
    std::string log = Log::Captured();
    // Counts the reads by their log line, stepping one character past each hit to find the next.
    std::size_t reads = 0;
    for (std::size_t at = log.find("RemoteFilesData.LoadConfigData"); at != std::string::npos;
         at = log.find("RemoteFilesData.LoadConfigData", at + 1))
        ++reads;
    EXPECT_EQ(reads, 3u);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Loading");

    Package("Resources/Sound/songconfig.json", kCatalogue);
    ASSERT_TRUE(RunUntilScene([](const std::string& s) { return s == "Home"; }));
    // 11 s have passed and the next read is due at about 15 s, which leaves some 2 s for the
    // change to home. The least loading time of 1.5 s is long over by then.
    EXPECT_LT(Time::unscaledTime, 17.0);  // the read at about 15 s found it
}

TEST_F(LoadingScriptTest, FirstStartWithTheServerUpStoresTheContent) {
    FixtureServer server;
    // One added character tells the served catalogue from the packaged one. The search is
    // case-sensitive, so the path later.mp3 keeps its spelling and only the name changes.
    const std::string serverCatalogue =
        std::string(kCatalogue).replace(std::string(kCatalogue).find("Later"), 5, "Later!");
    server.Text("/c/songconfig.json", serverCatalogue);
    server.Text("/c/localization.csv", "Key,English\nLOADING,Loading from the server\n");
    server.Text("/remote.json", R"({"DataVersion":"4.2","LanguageVersion":"2.5","ConfigPathNew2":")" +
                                    server.Url("/c/songconfig.json") + R"(","DataPath":")" +
                                    server.Url("/songs/") + "\"}");
    // Has to precede the scene load, so that the loading scene finds the remote address when it
    // starts.
    RemoteSettings::Init(server.Url("/remote.json"));
    SceneManager::LoadSceneNow("Loading");
    ASSERT_TRUE(RunUntilScene([](const std::string& s) { return s.rfind("Theme", 0) == 0; }));
    // The theme may open before the downloads are stored, so the files are compared only once the
    // new language version has been taken over.
    ASSERT_TRUE(RunUntil([] { return Configuration::instance->GetLanguageVersion() == "2.5"; }));
    EXPECT_EQ(DataFile("songconfig.json"), serverCatalogue);
    EXPECT_EQ(DataFile("localization.csv"), "Key,English\nLOADING,Loading from the server\n");
    EXPECT_EQ(Configuration::instance->GetDataVersion(), "4.2");
    EXPECT_EQ(RemoteFilesData::instance->songList.Find("later.mp3")->name, "Later!");
    EXPECT_TRUE(RunUntil([] { return LocalizationManager::Get("LOADING") == "Loading from the server"; }));
}
