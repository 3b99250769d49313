/*
 * Runs small coroutines that write to a log between their waits, and checks in which frame each
 * entry appears. StartCoroutine runs a routine up to its first wait at once, and the scheduler
 * then resumes it in the frame where that wait is over. A routine belongs to the component that
 * started it and ends with it, so several tests also look at the scheduler's count to see that
 * nothing is left running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineTestBase.h"

namespace {

// The routines hold a plain pointer to this component, so they must not run on after its object is
// gone.
struct Recorder : Component {
    std::vector<std::string> log;
};

TimedTask Steps(Recorder* r) {
    r->log.push_back("a");
    co_await NextFrame{};
    r->log.push_back("b");
    co_await NextFrame{};
    r->log.push_back("c");
}

TimedTask WaitGame(Recorder* r, double s) {
    co_await WaitSeconds{s};
    r->log.push_back("game");
}

TimedTask WaitReal(Recorder* r, double s) {
    co_await WaitRealSeconds{s};
    r->log.push_back("real");
}

TimedTask Inner(Recorder* r) {
    r->log.push_back("inner1");
    co_await NextFrame{};
    r->log.push_back("inner2");
}

TimedTask Outer(Recorder* r) {
    r->log.push_back("outer1");
    co_await Inner(r);
    r->log.push_back("outer2");
}

// Has no end of its own, so it leaves the scheduler only when something stops it.
TimedTask Forever(Recorder* r) {
    for (;;) {
        r->log.push_back("tick");
        co_await NextFrame{};
    }
}

class TimedTaskTest : public EngineTestBase {
protected:
    Recorder* Make() { return SceneObject::Create("obj")->AddComponent<Recorder>(); }
};

TEST_F(TimedTaskTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
    Recorder* r = Make();
    r->StartCoroutine(Steps(r));
    EXPECT_EQ(r->log, (std::vector<std::string>{"a"}));
    Engine::RunFrame();
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b"}));
    // One frame is enough for the last step. The other two show that a finished routine adds
    // nothing more.
    Engine::RunFrames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(TaskScheduler::Count(), 0u);
}

TEST_F(TimedTaskTest, GameTimeWaitStopsAtTimeScaleZeroRealTimeDoesNot) {
    Recorder* r = Make();
    Time::timeScale = 0;
    r->StartCoroutine(WaitGame(r, 0.5));
    r->StartCoroutine(WaitReal(r, 0.5));
    Engine::RunFrames(60);  // one second of frames
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    Time::timeScale = 1;
    // 29 frames are 0.483 s, short of the 0.5 s asked. Two more make 0.517 s, which leaves a frame
    // for rounding. The second spent at scale 0 counts for nothing.
    Engine::RunFrames(29);
    EXPECT_EQ(r->log.size(), 1u);
    Engine::RunFrames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TimedTaskTest, GameTimeWaitLastsItsSeconds) {
    Recorder* r = Make();
    r->StartCoroutine(WaitGame(r, 1.0));
    // 59 frames are 0.983 s, so the wait must end with the 60th and not before.
    Engine::RunFrames(59);
    EXPECT_TRUE(r->log.empty());
    Engine::RunFrame();
    EXPECT_EQ(r->log.size(), 1u);
}

TEST_F(TimedTaskTest, AwaitedRoutineRunsToItsEndFirst) {
    Recorder* r = Make();
    r->StartCoroutine(Outer(r));
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer1", "inner1"}));
    Engine::RunFrame();
    // The outer routine goes on in the same frame in which the inner one ends, with no frame lost
    // between them.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(TimedTaskTest, EndsWithItsOwner) {
    struct Case {
        const char* name;
        void (*end)(Recorder*);
    };
    const Case cases[] = {
        {"object destroyed", [](Recorder* r) { SceneObject::Destroy(r->gameObject()); }},
        {"object deactivated", [](Recorder* r) { r->gameObject()->SetActive(false); }},
        {"owner stops all", [](Recorder* r) { r->StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts on a fresh engine, so a routine left over from one way of ending cannot
        // be counted in the next.
        ResetEngine(60);
        Recorder* r = Make();
        r->StartCoroutine(Forever(r));
        Engine::RunFrames(2);
        c.end(r);
        // Destroy takes effect only at the end of a frame, so the count is read after one.
        Engine::RunFrames(1);
        EXPECT_EQ(TaskScheduler::Count(), 0u);
    }
}

TEST_F(TimedTaskTest, StopOneLeavesOthers) {
    Recorder* r = Make();
    TaskId a = r->StartCoroutine(Forever(r));
    r->StartCoroutine(WaitGame(r, 10));
    r->StopCoroutine(a);
    // Stopping works at once, with no frame in between. The other routine still has its 10 s to
    // wait.
    EXPECT_FALSE(TaskScheduler::IsRunning(a));
    EXPECT_EQ(TaskScheduler::Count(), 1u);
}

TEST_F(TimedTaskTest, InactiveObjectCannotStartRoutine) {
    Recorder* r = Make();
    r->gameObject()->SetActive(false);
    // An id of 0 means that nothing was started. The empty log shows that not even the first step
    // ran, which otherwise comes at once.
    EXPECT_EQ(r->StartCoroutine(Forever(r)), 0u);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(TimedTaskTest, WaitUntilChecksEachFrame) {
    Recorder* r = Make();
    bool flag = false;
    // The pointers are passed as parameters, which are copied into the coroutine. Captures would
    // be lost with the lambda object at the end of this statement.
    r->StartCoroutine([](Recorder* rec, bool* f) -> TimedTask {
        co_await WaitUntil{[f] { return *f; }};
        rec->log.push_back("done");
    }(r, &flag));
    Engine::RunFrames(5);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    Engine::RunFrame();
    EXPECT_EQ(r->log.size(), 1u);
}

TEST_F(TimedTaskTest, EndOfFrameRunsAfterLateUpdate) {
    struct Order : Component {
        std::vector<std::string>* out;
        void LateUpdate() override { out->push_back("late"); }
    };
    std::vector<std::string> out;
    auto* o = SceneObject::Create("o")->AddComponent<Order>();
    // Must be set before the first frame, as LateUpdate writes through it.
    o->out = &out;
    o->StartCoroutine([](std::vector<std::string>* v) -> TimedTask {
        co_await EndOfFrame{};
        v->push_back("end");
    }(&out));
    Engine::RunFrame();
    EXPECT_EQ(out, (std::vector<std::string>{"late", "end"}));
}

}  // namespace
