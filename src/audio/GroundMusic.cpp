#include "audio/GroundMusic.h"

#include <algorithm>

#include "audio/SongLoad.h"
#include "content/Item.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "services/AnalyticHelper.h"

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A fade takes its step from the frame it starts in. While game time stands still (an ad video)
// that frame has no game duration; the real one keeps the fade going so it always ends.
float FadeStep(float seconds) {
    float frame = Time::deltaTime > 0 ? Time::deltaTime : Time::unscaledDeltaTime;
    // Before the first frame both durations can be zero, and a zero step would keep the fade loops
    // running for ever.
    if (!(frame > 0)) frame = 1.0f / 60.0f;
    // At 60 frames a second a fade of 1 s steps by 1/60; a length of zero gives 1, which completes
    // the fade in one step.
    return seconds > 0 ? frame / seconds : 1.0f;
}

}  // namespace

void GroundMusic::Awake() {
    if (!audioSource) {
        std::vector<AudioSource*> sources;
        gameObject()->GetComponentsInChildren(sources, true);
        for (auto* s : sources)
            if (s->line() == AudioOutput::Line::Preview) audioSource = s;
        if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>(AudioOutput::Line::Preview);
    }
}

void GroundMusic::OnDestroy() {
    // The preview voice belongs to the home scene: it goes quiet with it.
    if (audioSource) audioSource->Stop();
    ShowLoading(false);
}

void GroundMusic::ResetShared() {
    songID.clear();
    time = 0;
    loadingImg = nullptr;
}

void GroundMusic::ShowLoading(bool show) {
    if (loadingImg) loadingImg->SetActive(show);
}

// --- background music ---

void GroundMusic::PlayMusic() {
    if (!services->settings->MusicOn()) return;
    if (isLoading) return;
    auto song = services->player->CurrentSong();
    if (!song) return;
    if (song->path != songID) {
        time = 0;
        songID = song->path;
    }
    StartCoroutine(LoadTask(song));
}

TimedTask GroundMusic::LoadTask(std::shared_ptr<Item> song) {
    const bool local = services->catalogue->IsLocalSong(song->path);
    SongLoad::How how;
    how.loop = true;
    // The home waits as long as it takes: no limit, so the load never fails for time.
    SongLoad load(*services, song->path, local, SongLoad::kNoLimit, how);
    if (!local && (load.Unknown() || load.Fetches())) co_return;  // no up-to-date copy: no music
    isLoading = true;
    // A load that fails, or never gets ready (no player), leaves the music off.
    WaitUntil ready = load.Loaded();
    co_await ready;
    if (load.stage() != SongLoad::Stage::Ready) co_return;
    Services::Music& music = *services->music;
    music.SetVolume(kVolume);
    music.SetPosition(time, false);
    music.SetSpeed(1);
    music.SmoothPlay(0.5f);
    isLoading = false;
    Log::Line("GroundMusic.PlayMusic song:" + song->path + " at:" + std::to_string(time) + " volume:0.4");
}

void GroundMusic::StopMusic(bool replayGround) {
    StopPreviewTask();
    if (Services::Music& music = *services->music; music.Playing()) {
        time = music.Position();
        music.SmoothStop(0.3f);
        Log::Line("GroundMusic.StopMusic at:" + std::to_string(time));
    }
    if (audioSource && audioSource->isPlaying()) StartCoroutine(PreviewFadeOut(kPreviewFade));
    if (replayGround) ResumeMusic();
}

void GroundMusic::ResumeMusic() {
    Services::Music& music = *services->music;
    Log::Line("GroundMusic.ResumeMusic at:" + std::to_string(time));
    music.SetVolume(kVolume);
    music.SetPosition(time, false);
    music.SetSpeed(1);
    music.SmoothPlay(0.5f);
}

// --- previews ---

bool GroundMusic::PreviewRunning() const {
    return previewTask_ && TaskScheduler::IsRunning(previewTask_);
}

void GroundMusic::StopPreviewTask() {
    if (previewTask_) StopCoroutine(previewTask_);
    previewTask_ = 0;
}

void GroundMusic::PlayMusicOnline(const std::string& songName) {
    AnalyticHelper::PreviewSong_Click(songName);
    StopMusic(false);
    StopPreviewTask();
    previewTask_ = StartCoroutine(PreviewFetch(songName));
}

TimedTask GroundMusic::PreviewFetch(std::string songName) {
    ShowLoading(true);
    SongLoad load = SongLoad::Preview(songName);
    WaitUntil done = load.Loaded();
    co_await done;
    if (!load.clip() || !audioSource) {  // the request logged why; the player sees no message
        ShowLoading(false);
        co_return;
    }
    ShowLoading(false);
    // This routine ends here; the loop it hands over to is the one kept from now on.
    previewTask_ = StartCoroutine(PreviewLoop(kPreviewFade, load.clip()));
}

TimedTask GroundMusic::PreviewLoop(float fade, AudioClipPtr clip) {
    // The clip goes on the voice only once the previous preview has faded out: putting it there
    // earlier would cut that fade short.
    while (waitingStop) co_await NextFrame{};
    ShowLoading(false);
    if (!audioSource || !clip) co_return;
    audioSource->Stop();
    audioSource->SetClip(clip);
    audioSource->SetLoop(false);
    audioSource->SetVolume(0);
    audioSource->Play();
    {
        float t = 0;
        const float step = FadeStep(fade);
        while (t < 1) {
            t += step;
            audioSource->SetVolume(Lerp(0, 1, t));
            co_await NextFrame{};
        }
    }
    // A 10 s clip with 1 s fades holds for 8 s, so the fade-out ends about when the clip does.
    const float hold = clip->length() - 2 * fade;
    if (hold > 0) co_await WaitSeconds{hold};  // a clip shorter than both fades fades out at once
    // Not stored in previewTask_, so stopping the preview cannot cut this fade off and leave
    // waitingStop set.
    StartCoroutine(PreviewFadeOut(fade));
    co_await WaitSeconds{fade * 1.1f};
    // The next pass replaces the handle, so StopPreviewTask reaches the pass that is actually
    // running.
    previewTask_ = StartCoroutine(PreviewLoop(fade, clip));
}

TimedTask GroundMusic::PreviewFadeOut(float duration) {
    // One fade-out at a time: a second would compete for the same volume.
    if (waitingStop || !audioSource) co_return;
    waitingStop = true;
    // Starting from the present volume avoids a jump when a preview is stopped halfway through its
    // fade-in.
    const float start = audioSource->volume();
    float t = 0;
    const float step = FadeStep(duration);
    while (t < 1) {
        t += step;
        audioSource->SetVolume(Lerp(start, 0, t));
        co_await NextFrame{};
    }
    audioSource->Stop();
    // Cleared after Stop, so a waiting PreviewLoop cannot start its clip only to have it stopped
    // here.
    waitingStop = false;
}
