#pragma once
#include <chrono>
#include <functional>

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "audio/SuperpoweredSDK.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "menus/Util.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/scene/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/net/WebRequests.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "support/AudioTestBase.h"
#include "support/TempDir.h"

// The long-lived services the menus stand on, fresh per test: settings, song lists, player data,
// music player and effects, over the virtual audio device and an empty settings store.
class MenuTestBase : public AudioTestBase {
  protected:
    Configuration* config = nullptr;
    RemoteFilesData* files = nullptr;
    CoreData* core = nullptr;
    SuperpoweredSDK* sdk = nullptr;
    TempDir dataDir;

    void SetUp() override {
        AudioTestBase::SetUp();
        Clean();
        Util::ForgetPendingMessages();  // an earlier test's, waiting for a screen
        Files::SetDataDir(dataDir.path());
        WebRequests::Init();
        AwakeBatch batch;
        config = SceneObject::Create("Configuration")->AddComponent<Configuration>();
        files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
        core = SceneObject::Create("CoreData")->AddComponent<CoreData>();
        auto* music = SceneObject::Create("SuperpoweredSDK");
        sdk = music->AddComponent<SuperpoweredSDK>();
        auto* fx = SceneObject::Create("AudioManager");
        fx->AddComponent<AudioManager>();
        fx->AddComponent<SoundManager>();
    }
    void TearDown() override {
        AudioTestBase::TearDown();
        Clean();
    }
    static void Clean() {
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        DeploySettings::Clear();
        RemoteVariables::ResetValues();
        AnalyticsService::ClearRecent();
        Random::Seed(1234);
    }

    // A catalogue of (path, type) rows, version 1 each.
    void SetCatalogue(std::initializer_list<std::pair<const char*, const char*>> rows) {
        ItemList list;
        for (auto& [path, type] : rows)
            list.Set(std::make_shared<Item>(path, std::string("Song ") + path, 120.f, 0.5f, 0, type, 1));
        files->ReplaceSongList(std::move(list));
    }

    // Frames until the condition holds, letting loopback transfers and decodes make progress in
    // between; the real-time limit only guards against a hung test.
    static bool RunUntilReal(const std::function<bool()>& done, double limitSeconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Engine::RunFrame();
            if (!done()) WebRequests::WaitForActivity(5);
        }
        return done();
    }
    static void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * 60 + 0.5)); }
};
