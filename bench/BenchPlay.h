#pragma once
// Shared set-up of the play-scene benchmarks: a clean engine on the virtual clock with the
// headless audio device, the shipped tuning values and the long-lived services of a play scene.
#include "audio/SuperpoweredSDK.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"

inline void ResetEngineForBench() {
    Log::SetQuiet(true);
    SceneManager::Reset();
    TaskScheduler::Clear();
    Engine::Reset();
    Time::Reset();
    Physics::Reset();
    Input::Reset();
    Clock::UseVirtual(60);
    // The game's per-frame input steps (once per process): the pointer is routed through the
    // UI and the focus ring every frame, as in a run.
    Input::Install();
    Input::SetScreenSize(540, 960);
    UiSystem::Install();
    UiFocus::Install();
    Physics::Install();
    AudioOutput::Shutdown();
    AudioOutput::Options o;
    o.headless = true;
    AudioOutput::Init(o);
}

inline void ShippedTuning() {
    using R = RemoteVariables;
    R::FingerSensitivity = 3, R::FingerSpeed = 30, R::JumpHeight = 5, R::Block_MaxDistance = 4.5f;
    R::Block_Span = 9, R::FixLatency = 0, R::UpSpeedMax = 1.2f, R::Block_DeltaSize = 0.25f;
    R::Block_PerfectSize = 0.02f, R::Block_MaxSize = 6, R::Block_MinSize = 1, R::Block_Sag = 0.65f;
    R::Block_MovingTime = 0.6f, R::Block_Total = 5, R::UpSpeedScore = 30, R::ContinueMax = 1;
    R::Block_EndlessMovingOnly = 1, R::Block_PerfectTrigger = 5, R::Block_BadTrigger = 5, R::DiamondsRate = 10;
    R::Distance_Interval = 20, R::Distance_MinMax1 = {1, 3}, R::Distance_MinMax2 = {2, 4};
    R::Distance_MinMax3 = {2, 5}, R::Distance_MinMax4 = {3, 6}, R::loaded = true;
}

inline void CreatePlayServices() {
    AwakeBatch batch;
    SceneObject::Create("Configuration")->AddComponent<Configuration>();
    SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    SceneObject::Create("CoreData")->AddComponent<CoreData>();
    SceneObject::Create("SuperpoweredSDK")->AddComponent<SuperpoweredSDK>();
}
