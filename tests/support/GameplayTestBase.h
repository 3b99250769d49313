/*
 * Writes one fixed set of gameplay numbers into the static fields of RemoteVariables before each
 * test. The values are process-wide, and the inherited TearDown resets them again through Clean().
 */
#pragma once
#include "content/RemoteVariables.h"
#include "support/ServicesTestBase.h"

// Services reset plus the shipped tuning values in the registry (as an offline first start
// resolves them), without running the registry itself.
class GameplayTestBase : public ServicesTestBase {
protected:
    void SetUp() override {
        ServicesTestBase::SetUp();
        // Must follow the base set-up, whose Clean() calls RemoteVariables::ResetValues() and
        // would undo these values.
        SetShippedTuning();
    }
    static void SetShippedTuning() {
        using R = RemoteVariables;
        R::FingerSensitivity = 3;
        R::FingerSpeed = 30;
        R::CameraFollowSpeed = 30;
        R::JumpHeight = 5;
        R::Block_MaxDistance = 4.5f;
        R::Block_Span = 9;
        R::FixLatency = 0;
        R::UpSpeedMax = 1.2f;
        R::Block_DeltaSize = 0.25f;
        R::Block_PerfectSize = 0.02f;
        R::Block_MaxSize = 6;
        R::Block_MinSize = 1;
        R::Block_Sag = 0.65f;
        R::Block_MovingTime = 0.6f;
        R::Block_Total = 5;
        R::UpSpeedScore = 30;
        R::ContinueMax = 1;
        R::Block_EndlessMovingOnly = 1;
        R::Block_PerfectTrigger = 5;
        R::Block_BadTrigger = 5;
        R::DiamondsRate = 10;
        R::Distance_Interval = 20;
        // Across the four pairs neither bound ever drops: the minimums run 1, 2, 2, 3 and the
        // maximums 3, 4, 5, 6.
        R::Distance_MinMax1 = {1, 3};
        R::Distance_MinMax2 = {2, 4};
        R::Distance_MinMax3 = {2, 5};
        R::Distance_MinMax4 = {3, 6};
        // Set by hand because nothing is loaded here.
        R::loaded = true;
    }
};
