#include "app/App.h"

#include <gtest/gtest.h>

#include <fstream>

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
    Files::WriteWhole(dir.File("assets/deploy.json"), R"({"ConfigPathNew2": ["not", "a", "text"]})");
    Files::SetAssetsDir(dir.File("assets"));
    CommandLine cl;
    cl.headless = true;
    cl.seconds = 0.1;
    cl.dataDir = dir.File("data");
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
}  // namespace
