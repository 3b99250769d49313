#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineTestBase.h"

namespace {
struct Recorder : Component {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter(Collider* o) override { log->push_back("enter " + o->gameObject()->name() + " t=" + T()); }
    void OnTriggerExit(Collider* o) override { log->push_back("exit " + o->gameObject()->name()); }
    void OnCollisionEnter(Collider* o) override { log->push_back("hit " + o->gameObject()->name()); }
    static std::string T() { return std::to_string(static_cast<int>(Time::time * 240 + 0.5)); }
};

// The bodies stand where the last fixed step left them.
double LastStepTime() { return std::floor((Time::time + 1e-6) * 240) / 240; }

class PhysicsTest : public EngineTestBase {
protected:
    int fps() const override { return 30; }
};
}  // namespace

TEST_F(PhysicsTest, ConstantGravityIsIntegratedExactlyWhateverTheFrameRate) {
    for (int fps : {30, 60, 144}) {
        ResetEngine(fps);
        auto* ball = SceneObject::Create("Ball");
        auto* body = ball->AddComponent<Rigidbody>();
        Physics::gravity = {0, -160, 0};
        body->SetVelocity({0, 40, 3});
        Engine::RunFrames(fps / 2);  // 0.5 s of flight
        double t = ball->transform().position().z / 3;  // the time the last step reached
        EXPECT_NEAR(t, 0.5, 1.0 / 240) << fps;
        float y = static_cast<float>(40 * t - 80 * t * t);
        EXPECT_NEAR(ball->transform().position().y, y, 1e-3) << fps;
        EXPECT_NEAR(body->velocity().y, 40 - 160 * t, 1e-3) << fps;
    }
}

TEST_F(PhysicsTest, VelocitySetBetweenStepsStartsAtThatTime) {
    // A hop launched in a frame handler lands one flight time later, not up to a step early.
    ResetEngine(144);
    auto* ball = SceneObject::Create("Ball");
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    Engine::RunFrames(3);
    double launched = Time::time;  // 3/144 s: between two steps
    body->SetVelocity({0, 1, 0});
    Engine::RunFrames(10);
    EXPECT_NEAR(ball->transform().position().y, LastStepTime() - launched, 1e-5);
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitToBothSidesAtTheStepTime) {
    std::vector<std::string> log;
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, true);
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    ball->AddComponent<Recorder>(&log);
    ball->transform().localPosition = {0, 0, -2};
    auto* tile = SceneObject::Create("Tile");
    Collider::AddBox(tile, {1, 1, 1}, true);
    std::vector<std::string> tileLog;
    tile->AddComponent<Recorder>(&tileLog);

    body->SetVelocity({0, 0, 24});  // 0.1 unit per step: touches the box at z = -1, i.e. step 10
    Engine::RunFrames(6);            // 48 steps: through the box and out at z = +1 (step 30)
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "enter Tile t=10");
    EXPECT_EQ(log[1], "exit Tile");
    ASSERT_EQ(tileLog.size(), 2u);
    EXPECT_EQ(tileLog[0], "enter Ball t=10");
}

TEST_F(PhysicsTest, FixedVolumesWithoutBodiesDoNotMeet) {
    std::vector<std::string> log;
    auto* a = SceneObject::Create("A");
    Collider::AddBox(a, {1, 1, 1}, true);
    a->AddComponent<Recorder>(&log);
    auto* b = SceneObject::Create("B");
    Collider::AddBox(b, {1, 1, 1}, true);
    Engine::RunFrames(2);
    EXPECT_TRUE(log.empty());
    b->AddComponent<Rigidbody>()->isKinematic = true;  // a kinematic body makes it take part
    Engine::RunFrames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsTest, DeactivatedVolumeLeavesWithoutExitAndEntersAgainWhenBack) {
    std::vector<std::string> log;
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, true);
    ball->AddComponent<Rigidbody>()->useGravity = false;
    ball->AddComponent<Recorder>(&log);
    auto* tile = SceneObject::Create("Tile");
    Collider::AddBox(tile, {1, 1, 1}, true);
    Engine::RunFrames(1);
    tile->SetActive(false);
    Engine::RunFrames(1);
    tile->SetActive(true);
    Engine::RunFrames(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 10), "enter Tile");
    EXPECT_EQ(log[1].substr(0, 10), "enter Tile");
}

TEST_F(PhysicsTest, SolidContactReportsOnceAndStopsTheFall) {
    std::vector<std::string> log;
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, false);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Recorder>(&log);
    ball->transform().localPosition = {0, 3, 0};
    auto* floor = SceneObject::Create("Floor");
    Collider::AddBox(floor, {10, 1, 10}, false);  // top at y = 0.5
    Engine::RunFrames(60);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "hit Floor");
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, TouchingCountsAsOverlap) {
    auto* s = SceneObject::Create("S");
    auto* sphere = Collider::AddSphere(s, 0.5f, true);
    auto* b = SceneObject::Create("B");
    auto* box = Collider::AddBox(b, {2, 0.6f, 4}, true, {0, -0.3f, 0});
    s->transform().localPosition = {0, 0.5f, 0};  // resting on the top face
    EXPECT_TRUE(sphere->Overlaps(*box));
    s->transform().localPosition = {0, 0.51f, 0};
    EXPECT_FALSE(sphere->Overlaps(*box));
    s->transform().localPosition = {1.4f, 0.1f, 0};  // beside the edge, within the radius
    EXPECT_TRUE(sphere->Overlaps(*box));
    b->transform().localScale = {0.5f, 1, 1};  // the box scales with its object
    EXPECT_FALSE(sphere->Overlaps(*box));
}

TEST_F(PhysicsTest, VolumesFollowTheirParentsFromStepToStep) {
    std::vector<std::string> log;
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, true);
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    ball->AddComponent<Recorder>(&log);
    auto* track = SceneObject::Create("Track");
    auto* tile = SceneObject::Create("Tile", track);
    Collider::AddBox(tile, {1, 1, 1}, true);
    tile->transform().localPosition = {0, 0, 4};
    struct Move {
        Vector3 trackAt;
        Vector3 trackScale;
        std::size_t events;  // the log's length after the frame
    };
    const Move moves[] = {
        {{0, 0, 0}, {1, 1, 1}, 0},    // the tile 4 units ahead
        {{0, 0, -4}, {1, 1, 1}, 1},   // the track brings it onto the ball
        {{0, 0, -4}, {1, 1, 1}, 1},   // staying: no new event
        {{3, 0, -4}, {1, 1, 1}, 2},   // the track moves aside
        {{0, 0, 0}, {1, 1, 0.1f}, 3},   // shrunk along z: the tile, now 0.4 ahead, reaches the ball
        {{0, 0, 0}, {1, 1, 1}, 4},    // back to full size: away again
    };
    for (const Move& m : moves) {
        track->transform().localPosition = m.trackAt;
        track->transform().localScale = m.trackScale;
        Engine::RunFrames(1);
        EXPECT_EQ(log.size(), m.events) << m.trackAt.x << "," << m.trackAt.z << " scale " << m.trackScale.z;
    }
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].substr(0, 10), "enter Tile");
    EXPECT_EQ(log[1], "exit Tile");
    EXPECT_EQ(log[2].substr(0, 10), "enter Tile");
    EXPECT_EQ(log[3], "exit Tile");
}

TEST_F(PhysicsTest, APushOutOfASurfaceCountsForTheSameStepsLaterContacts) {
    // The ball sinks 0.2 into the floor; pushed out, it reaches a trigger just above, in the
    // same step. Judged where it stood before the push, it would miss the trigger until the next.
    std::vector<std::string> log;
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, false);
    ball->AddComponent<Rigidbody>()->useGravity = false;
    ball->AddComponent<Recorder>(&log);
    ball->transform().localPosition = {0, 0.3f, 0};
    auto* floor = SceneObject::Create("Floor");
    Collider::AddBox(floor, {10, 1, 10}, false, {0, -0.5f, 0});  // top at y = 0
    auto* gate = SceneObject::Create("Gate");
    Collider::AddBox(gate, {1, 0.25f, 1}, true, {0, 1.075f, 0});  // from y = 0.95 to 1.2
    Physics::Step();
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 1e-5f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "hit Floor");
    EXPECT_EQ(log[1].substr(0, 10), "enter Gate");
}
