#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "gameplay/GameController.h"
#include "gameplay/UIController.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "progress/Configuration.h"
#include "support/PlaySceneFixture.h"

// Keys and the gamepad play as a finger does: the same run, the same ball.
namespace {
class KeyboardPlayTest : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        Input::Install();
        UiSystem::Install();
        UiFocus::Install();
        UiFocus::Reset();
    }
    void TearDown() override {
        UiFocus::Reset();
        PlaySceneFixture::TearDown();
    }
    // Opens a fresh play scene and returns the ball's x after `frames` frames of steering.
    float Steer(const std::function<void(int frame)>& input, int frames) {
        TearDown();
        SetUp();
        OpenSong(120, 1.0f, 60);
        Engine::RunFrames(2);
        for (int f = 0; f < frames; ++f) {
            input(f);
            Engine::RunFrame();
        }
        EXPECT_EQ(GameController::controller->game, GameStatus::LIVE);
        return GameController::controller->ball->transform().position().x;
    }
};
}  // namespace

TEST_F(KeyboardPlayTest, HeldArrowMovesTheBallWhereADragOfTheSameLengthWould) {
    const int frames = 14;  // the press frame, then a short steer that stays on the tiles
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    float byKeys = Steer(
        [](int f) {
            if (f == 0) Input::InjectKey(Input::Key::Right, true);
        },
        frames);
    float x = w / 2;
    float byDrag = Steer(
        [&](int f) {
            // The key's finger comes down on the frame after the key (the screen is looked at first).
            if (f == 1) Input::InjectPress(x, h * 0.75f);
            if (f >= 2) {
                x += Input::keySteerSpeed * w * static_cast<float>(Time::unscaledDeltaTime);
                Input::InjectMove(x, h * 0.75f);
            }
        },
        frames);
    EXPECT_GT(byKeys, 0.2f) << "the ball went right";
    EXPECT_NEAR(byKeys, byDrag, 1e-4f);
}

TEST_F(KeyboardPlayTest, SpaceHeldThroughAHopKeepsTheFingerDown) {
    OpenSong(120, 1.0f, 60);
    Configuration::instance->isTutorial = true;  // a lifted finger would pause the tutorial
    Engine::RunFrames(2);
    Input::InjectKey(Input::Key::Space, true);
    Engine::RunFrames(3);
    ASSERT_EQ(GameController::controller->game, GameStatus::LIVE);
    int score = GameController::controller->score;
    bool lifted = false;
    for (int f = 0; f < 90; ++f) {  // 1.5 s: three hops at 120 BPM
        Engine::RunFrame();
        lifted = lifted || Input::PointerUp() || !Input::PointerHeld();
    }
    EXPECT_FALSE(lifted);
    EXPECT_EQ(Time::timeScale, 1) << "not paused";
    EXPECT_GE(GameController::controller->score, score + 2);
    Input::InjectKey(Input::Key::Space, false);
    Engine::RunFrame();
    EXPECT_TRUE(Input::PointerUp());
}

TEST_F(KeyboardPlayTest, GamepadAStartsARun) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    OpenSong(120, 1.0f, 60);
    Engine::RunFrames(3);  // the game opens the controller as it is plugged in
    EXPECT_EQ(GameController::controller->game, GameStatus::DIE);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Engine::RunFrames(3);
    EXPECT_EQ(GameController::controller->game, GameStatus::LIVE);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    Engine::RunFrames(2);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Engine::RunFrames(1);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

TEST_F(KeyboardPlayTest, LosingTheWindowsFocusOrThePauseKeyPausesAnyRun) {
    OpenSong(120, 1.0f, 60);
    Configuration::instance->isTutorial = false;
    Engine::RunFrames(2);
    Input::InjectPress(270, 700);
    Engine::RunFrames(30);
    ASSERT_EQ(GameController::controller->game, GameStatus::LIVE);
    Engine::ApplicationPause(true);  // the window lost the focus
    Engine::RunFrame();
    EXPECT_EQ(Time::timeScale, 0);
    ASSERT_NE(UIController::ui, nullptr);
    EXPECT_TRUE(UIController::ui->PauseShown());
    Engine::ApplicationPause(false);  // coming back does not resume by itself
    Engine::RunFrames(5);
    EXPECT_EQ(Time::timeScale, 0);
    Input::InjectRelease();
    Engine::RunFrame();
    Input::InjectPress(270, 800);  // a touch on the pause screen resumes at once
    Engine::RunFrames(2);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(UIController::ui->PauseShown());
    // The pause key (the gamepad's Start) pauses too.
    Input::InjectKey(Input::Key::Pause, true);
    Engine::RunFrames(2);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(UIController::ui->PauseShown());
}
