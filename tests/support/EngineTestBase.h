#pragma once
#include <gtest/gtest.h>

#include "common/KeepAliveRegistry.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/AnalyticsService.h"
#include "platform/DeploySettings.h"
#include "platform/RemoteSettings.h"
#include "platform/SettingsStore.h"
#include "platform/WebRequests.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/TimedTask.h"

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
        SettingsStore::Close();
        DeploySettings::Clear();
        AnalyticsService::ClearRecent();
    }
};
