#pragma once
#include <gtest/gtest.h>

#include "app/LayerWiring.h"
#include "common/KeepAliveRegistry.h"
#include "platform/core/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/AnalyticsService.h"
#include "platform/core/DeploySettings.h"
#include "platform/net/RemoteSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/net/CouchDatabase.h"
#include "platform/net/WebRequests.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"

// Fresh engine state for every test: no objects, no tasks, time at zero, virtual clock.
class EngineTestBase : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(fps()); }
    void TearDown() override { ResetEngine(fps()); }
    virtual int fps() const { return 60; }

    static void ResetEngine(int fps) {
        Log::SetQuiet(true);
        SceneManager::Reset();
        TaskScheduler::Clear();
        KeepAliveRegistry::Clear();
        Engine::Reset();
        Time::Reset();
        Clock::UseVirtual(fps);
        Physics::Reset();
        Input::Reset();
        // Services: an empty in-memory settings store, no transfers, no remote or deployment values.
        RemoteSettings::Reset();
        WebRequests::Reset();
        CouchDatabase::Reset();
        SettingsStore::Close();
        DeploySettings::Clear();
        AnalyticsService::ClearRecent();
        ConnectLayers();  // the game's notifications between its folders, as at start
    }
};
