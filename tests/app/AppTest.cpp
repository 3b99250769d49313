/*
 * Runs the whole game, once inside the test process through App::Run and otherwise through the
 * program helpers, and judges it by its exit code and by what it leaves behind: log, event lines,
 * stores and captured output. Runs that play use a data folder inside the fixture's temporary
 * directory. The fixture also puts back the process-wide state that a run in this process can
 * change.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/EngineTestBase.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

class AppTest : public EngineTestBase {
protected:
    // The store and the log file are closed before the directories are reset, and all of it
    // happens before the TempDir member is destroyed, so no file in it is still held open.
    void TearDown() override {
        SettingsStore::Close();
        Log::CloseFile();
        Files::SetAssetsDir("");
        Files::SetDataDir("");
        DeploySettings::Clear();
        EngineTestBase::TearDown();
    }
    TempDir dir;
};

TEST_F(AppTest, MalformedDeployFileStopsWithCode2NamingTheKey) {
    // The value is an array where text is expected: valid JSON of the wrong type, so the failure
    // concerns the key and not the syntax.
    Files::WriteWhole(dir.File("assets/deploy.json"), R"({"ConfigPathNew2": ["not", "a", "text"]})");
    Files::SetAssetsDir(dir.File("assets"));
    CommandLine cl;
    cl.headless = true;
    // Bounds the run, so the test would end soon even if the bad file were accepted.
    cl.seconds = 0.1;
    cl.dataDir = dir.File("data");
    // Capture has to begin before Run, since the message is logged during it.
    Log::StartCapture();
    EXPECT_EQ(App::Run(cl), 2);
    EXPECT_NE(Log::Captured().find("\"ConfigPathNew2\""), std::string::npos) << Log::Captured();
    EXPECT_FALSE(SettingsStore::IsOpen());  // stopped before anything was opened
}

TEST_F(AppTest, HeadlessRunWritesLogEventsAndOpensTheStores) {
    std::string data = dir.File("data");
    std::string events = dir.File("events.jsonl");
    ASSERT_EQ(RunGame({"--headless", "--seconds", "0.1", "--data-dir", data, "--events", events,
                             "--set", "SomeOverride=1"}),
              0);
    auto log = Files::ReadAll(data + "/log.txt");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("SceneManager.sceneLoaded Loading"), std::string::npos) << *log;
    auto ev = Files::ReadAll(events);
    ASSERT_TRUE(ev);
    EXPECT_NE(ev->find("\"event\":\"scene_loaded\""), std::string::npos) << *ev;
    EXPECT_TRUE(Files::Exists(data + "/prefs.db"));
    EXPECT_TRUE(Files::Exists(data + "/analytics.jsonl"));
}
// Every event carries its real time since the process started, next to its game time: within
// the real time the run took, in order.
TEST_F(AppTest, EventsCarryTheRealTimeSinceTheProcessStarted) {
    std::string events = dir.File("events.jsonl");
    // The clock is read before the launch and again after the exit, so the measured span encloses
    // the process's whole life and is an upper limit for its event times.
    auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(RunGame({"--headless", "--seconds", "3", "--data-dir", dir.File("data"), "--events", events}), 0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    auto text = Files::ReadAll(events);
    ASSERT_TRUE(text);
    std::istringstream in(*text);
    // Starting from zero makes the first comparison reject a negative time as well.
    double last = 0;
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        auto e = nlohmann::json::parse(line);
        SCOPED_TRACE(line);
        ASSERT_TRUE(e.contains("since_start") && e["since_start"].is_number());
        double s = e["since_start"];
        EXPECT_GE(s, last);
        EXPECT_LE(s, took);
        EXPECT_TRUE(e.contains("t"));
        last = s;
    }
    EXPECT_GE(n, 2);  // the loading screen and home
    // A stream of zeros would satisfy the order and limit checks above; this rules it out.
    EXPECT_GT(last, 0);
}

TEST_F(AppTest, UnknownSceneStopsWithCode2NamingTheScenes) {
    std::string err = dir.File("err.txt");
    // The file given after the arguments receives the error output, where the refusal is
    // explained.
    EXPECT_EQ(RunGame({"--headless", "--data-dir", dir.File("data"), "--scene", "Nope"}, err), 2);
    auto text = Files::ReadAll(err);
    ASSERT_TRUE(text);
    for (const char* want : {"'Nope'", "Home", "Loading", "Theme0"})
        EXPECT_NE(text->find(want), std::string::npos) << want << " in: " << *text;
}

TEST_F(AppTest, HelpNamesTheDataFolderDeployKeysScenesAndAutoplayModes) {
    std::string out = dir.File("help.txt");
    // Help goes to standard output, which is what the second argument of RunProgramCode captures.
    ASSERT_EQ(RunProgramCode({GameBinary(), "--help"}, out), 0);
    auto text = Files::ReadAll(out);
    ASSERT_TRUE(text);
    for (const char* want : {"/beatbounce", "XDG_DATA_HOME", "loadingTime=", "DefaultDataPath=", "RemoteSettingsUrl=",
                             "Home", "Theme7", "UiGallery", "perfect", "miss:N"})
        EXPECT_NE(text->find(want), std::string::npos) << want;
}

TEST_F(AppTest, HeadlessClosingLineSaysWhatHappened) {
    std::string err = dir.File("err.txt");
    // Autoplay makes five landings and then misses, hence a best score of 5, 5 landings and 1
    // death in the closing line.
    ASSERT_EQ(RunGame({"--headless", "--fps", "60", "--seconds", "30", "--data-dir", dir.File("data"), "--song",
                       "notaderepudio.mp3", "--autoplay=miss:5"},
                      err),
              0);
    auto text = Files::ReadAll(err);
    ASSERT_TRUE(text);
    // The search runs from the end, so the words below must stand in the last summary and cannot
    // be met by earlier output.
    auto last = text->substr(text->rfind("beatbounce: headless run"));
    for (const char* want : {"Theme", "best score 5", "5 landings", "1 death"})
        EXPECT_NE(last.find(want), std::string::npos) << want << " in: " << last;
}
}  // namespace
