#pragma once
#include "app/GameServices.h"
#include "audio/SuperpoweredSDK.h"
#include "content/LocalizationManager.h"
#include "menus/SceneFader.h"
#include "menus/Util.h"
#include "menus/MessagePopup.h"
#include "scenes/ShellPopups.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DecodeWorker.h"
#include "menus/PopupTemplates.h"
#include "platform/ui/UiText.h"
#include "support/ContentTestBase.h"
#include "support/FixtureServer.h"
#include "support/MusicFiles.h"
#include "support/TempDir.h"

// The long-lived services, the music player on the virtual audio device and the scene fader,
// with light "Home" and "Theme0".."Theme7" scenes and a small language table.
class FaderTestBase : public ContentTestBase {
protected:
    void SetUp() override {
        ContentTestBase::SetUp();
        AudioOutput::Options o;
        o.headless = true;
        AudioOutput::Init(o);
        SceneManager::Register("Home", [] { SceneObject::Create("HomeRoot"); });
        for (int i = 0; i < 8; ++i) SceneManager::Register("Theme" + std::to_string(i), [] { SceneObject::Create("ThemeRoot"); });
        RegisterShellPopups();
        Package("Resources/localization.csv",
                "Key,English\nDOWNLOAD_FAILED,Download failed\nCANT_LOAD_SONG,Cannot load\nOK,OK\nLOADING,Loading\n");
        ASSERT_TRUE(MakeSong(package_, "notaderepudio.mp3", 2));
    }
    void TearDown() override {
        DecodeWorker::Shutdown();
        AudioOutput::Shutdown();
        PopupTemplates::Clear();
        Util::ForgetPendingMessages();  // they would greet the next test's screens
        ContentTestBase::TearDown();
    }

    void CreateFaderServices(const std::string& catalogue) {
        Package("Resources/Sound/songconfig.json", catalogue);
        CreateServices();
        SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        SceneObject::Create("SuperpoweredSDK")->AddComponent<SuperpoweredSDK>();
        fader_ = SceneFader::Create(GameServices());
        files_->LoadConfigData();
        Engine::RunFrames(30);  // the language table has loaded
    }

    // The text of the message popup on screen, if one is.
    static std::optional<std::string> Message() {
        auto* m = MessagePopup::instance;
        if (!m || !m->gameObject()->activeInHierarchy() || !m->message) return std::nullopt;
        return m->message->text;
    }
    static bool FaderShown() { return SceneFader::instance->canvas->activeSelf(); }

    SceneFader* fader_ = nullptr;
};

// The same with a content server holding a three-second remote.mp3.
class RemoteSongTestBase : public FaderTestBase {
protected:
    // Serves remote.mp3 (its bytes in remoteMp3_) and makes the services over `catalogue`.
    void ServeRemoteSong(const std::string& catalogue) {
        ASSERT_TRUE(MakeSong(songs_, "remote.mp3", 3));
        remoteMp3_ = Files::ReadAll(songs_.File("remote.mp3")).value();
        RemoteVariables::ConfigPath = server_.Url("/songconfig.json");
        RemoteVariables::DataPath = server_.Url("/songs/");
        CreateFaderServices(catalogue);
    }

    FixtureServer server_;
    TempDir songs_;
    std::string remoteMp3_;
};
