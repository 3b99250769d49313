/*
 * Shows the pause prompt and brings the run back by one of two paths, at once or after a
 * countdown. Both end in ResumeMusic, which restores the time scale and restarts the song from the
 * session's pauseTime.
 */
#include "gameplay/PauseUI.h"

#include <string>

#include "gameplay/GameController.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

void PauseUI::OnEnable() {
    if (countDownText) countDownText->gameObject()->SetActive(false);
    if (pauseText) pauseText->SetActive(true);
    if (overlay) {
        overlay->SetRendererAlpha(0);
        overlay->CrossFadeAlpha(1, kOverlayFade, true);
    }
}

float PauseUI::RunMusicVolume() const {
    // A player who switched the music off keeps it off after a pause.
    return services->settings->MusicOn() ? 1.0f : 0.0f;
}

void PauseUI::ResumeMusic(float fadeSeconds) {
    Time::timeScale = 1;
    Services::Music& music = *services->music;
    if (session) music.SetPosition(session->pauseTime, false);
    music.SetVolume(RunMusicVolume());
    music.SmoothPlay(fadeSeconds);
}

void PauseUI::Resume() {
    gameObject()->SetActive(false);
    ResumeMusic(0.5f);
    EventLog::Write("resume", {{"countdown", false}});
}

void PauseUI::CountDown() {
    // CountDownTask hides the prompt as it starts, so a second press during the count finds it
    // inactive and starts no second countdown.
    if (!pauseText || !pauseText->activeSelf()) return;
    StartCoroutine(CountDownTask());
}

TimedTask PauseUI::CountDownTask() {
    if (countDownText) countDownText->gameObject()->SetActive(true);
    if (pauseText) pauseText->SetActive(false);
    int n = kCountFrom;
    while (n != 0) {
        if (countDownText) countDownText->SetText(std::to_string(n));
        --n;
        // Waits on real time because the pause holds game time still. Counting from 2 shows 2 and
        // 1 for a second each, then 0 for one frame.
        co_await WaitRealSeconds{1};
    }
    if (countDownText) countDownText->SetText("0");
    co_await NextFrame{};
    if (pauseText) pauseText->SetActive(true);
    gameObject()->SetActive(false);
    ResumeMusic(1.0f);
    if (overlay) overlay->CrossFadeAlpha(0, kOverlayFade, true);
    EventLog::Write("resume", {{"countdown", true}});
}
