/*
 * Runs the prepare screen's drag hint. Enabling it records the location in the settings and starts
 * a coroutine that, after a short delay, swings the hand and the effect object on one shared sine
 * phase.
 */
#include "gameplay/GameUI.h"

#include <cmath>
#include <numbers>

#include "gameplay/HandEffect.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

void GameUI::OnEnable() {
    services->settings->SetLocation(LOCATION_NAME::PREPARE_GAME);
    if (hand) hand->anchoredPosition.x = 0;
    StartCoroutine(Hint());
}

void GameUI::OnDisable() {
    if (handEffect) {
        if (handEffect->left) handEffect->left->Stop();
        if (handEffect->right) handEffect->right->Stop();
    }
    services->settings->SetLocation(LOCATION_NAME::PLAY_GAME);
}

TimedTask GameUI::Hint() {
    co_await WaitSeconds{kHintDelay};
    if (handEffect) {
        if (handEffect->left) handEffect->left->Play();
        if (handEffect->right) handEffect->right->Play();
    }
    // The hand swings on game time; the effect's emitters follow it sideways.
    float phase = 0;
    for (;;) {
        const float s = std::sin(phase * 2 * std::numbers::pi_v<float>);
        if (hand) hand->anchoredPosition.x = kSweep * s;
        if (handEffect) handEffect->transform().localPosition.x = kEffectSweep * s;
        co_await NextFrame{};
        // The phase wraps at 1, a full sine period, so it stays small however long the screen is
        // open. At 1.6 seconds a swing, 0.4 seconds adds 0.25 and takes the hand from centre to
        // one side.
        phase = std::fmod(phase + Time::deltaTime / kSwingSeconds, 1.0f);
    }
}
