/*
 * Queues pointer and back key events, then runs engine frames to see what each one reports: press
 * and release show for a single frame, held lasts from one to the other.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "support/EngineTestBase.h"

class InputTest : public EngineTestBase {};

TEST_F(InputTest, InjectedPointerGoesThroughBeganHeldReleased) {
    Input::InjectPress(100, 200);
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition().x, 100);
    Input::InjectMove(150.5f, 210);
    Engine::RunFrame();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 150.5f);
    Input::InjectRelease();
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    Engine::RunFrame();
    EXPECT_FALSE(Input::PointerUp());
}

// Both events are queued before the frame runs, so a tap shorter than a frame must show its two
// edges together, with held already false.
TEST_F(InputTest, TapWithinOneFrameIsBothBeganAndReleased) {
    Input::InjectPress(1, 1);
    Input::InjectRelease();
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(InputTest, BackKeyLastsOneFrame) {
    Input::InjectBack();
    Engine::RunFrame();
    EXPECT_TRUE(Input::BackReleased());
    Engine::RunFrame();
    EXPECT_FALSE(Input::BackReleased());
}
