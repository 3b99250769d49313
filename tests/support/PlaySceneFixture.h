#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/UIController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/ThemeScenes.h"
#include "support/GameplayTestBase.h"

// A play scene with its services and a silent song of a given tempo, first beat and length,
// on the virtual audio device.
class PlaySceneFixture : public GameplayTestBase {
protected:
    const Services* context = &GameServices();  // what the scene is built with

    void SetUp() override {
        GameplayTestBase::SetUp();
        Input::Install();
        UiSystem::Install();
        AudioOutput::Options o;
        o.headless = true;
        AudioOutput::Init(o);
    }
    void TearDown() override {
        SceneManager::Reset();
        AudioOutput::Shutdown();
        GameplayTestBase::TearDown();
    }

    // The revive offer's diamonds button, as the player presses it: the run goes on and the
    // offer closes (a continue called behind the offer's back leaves it over the next tap).
    static void TakeTheReviveWithDiamonds() {
        ASSERT_TRUE(UIController::ui && UIController::ui->ContinueShown());
        UIController::ui->continueui->GetComponent<ContinueUI>()->ContinueByDiamonds();
    }

    void OpenSong(float bpm, float startTime, float seconds, int theme = 0, bool decoded = true) {
        {
            AwakeBatch batch;
            SceneObject::Create("Configuration")->AddComponent<Configuration>();
            SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
            SceneObject::Create("CoreData")->AddComponent<CoreData>();
            SceneObject::Create("SuperpoweredSDK")->AddComponent<SuperpoweredSDK>();
        }
        Configuration::instance->forceTheme = theme;
        const std::string path = "/songs/test.mp3";
        auto song = std::make_shared<Item>(path, "Test", bpm, startTime, 0, "OPEN", 1);
        RemoteFilesData::instance->localSongList.PushFront(song);
        CoreData::instance->SetCurrentSong(path);
        constexpr int rate = 8000;
        auto frames = static_cast<std::size_t>(seconds * rate);
        if (decoded)
            SuperpoweredSDK::instance->_dicAudioClipMusic[path] =
                AudioClip::Create("test", rate, 1, std::vector<std::int16_t>(frames, 0));
        SuperpoweredSDK::instance->LoadMusic(path, false, false);
        RegisterThemeScenes(*context);
        SceneManager::LoadSceneNow("Theme" + std::to_string(theme));
    }
};
