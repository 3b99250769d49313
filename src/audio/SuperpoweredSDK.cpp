#include "audio/SuperpoweredSDK.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/TextNumber.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "progress/MusicSpeed.h"

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The fade step comes from the frame in which the fade starts; before the first frame there is
// no duration yet, so take a 60 Hz frame rather than a step of zero that would never end.
float FirstFrameDuration() { return Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f; }
}  // namespace

void SuperpoweredSDK::Awake() {
    if (!ClaimInstance()) return;
    _musicSource = gameObject()->GetComponentInChildren<AudioSource>(true);
    if (!_musicSource) _musicSource = gameObject()->AddComponent<AudioSource>(AudioOutput::Line::Music);
}

void SuperpoweredSDK::LoadMusic(const std::string& path, bool isPlayAfterLoad, bool isLoop) {
    isReady = false;
    _path = path;
    _isLoop = isLoop;
    _isPlayAfterLoad = isPlayAfterLoad;
    musicLength = Random::Range(10.0f, 15.0f);
    auto it = _dicAudioClipMusic.find(path);
    if (it != _dicAudioClipMusic.end() && it->second) {
        isReady = true;
        musicLength = it->second->length();
        if (isPlayAfterLoad) PlayMusic();
        return;
    }
    StartCoroutine(LoadTask(path));
}

void SuperpoweredSDK::PrefetchMusic(const std::string& path) {
    if (_dicAudioClipMusic.count(path) || loading_.count(path)) return;
    StartCoroutine(LoadTask(path));
}

TimedTask SuperpoweredSDK::LoadTask(std::string path) {
    auto& slot = loading_[path];
    if (!slot) slot = AudioClipRequest::Get("file://" + path, AudioClipRequest::AudioType::MPEG);
    auto req = slot;
    // A named awaiter with a plain pointer: GCC 12 mishandles temporaries with owning captures
    // inside co_await expressions.
    const AudioClipRequest* pending = req.get();
    WaitUntil done{[pending] { return pending->isDone(); }};
    co_await done;
    if (auto it = loading_.find(path); it != loading_.end() && it->second == req) loading_.erase(it);
    if (!req->error().empty() || !req->clip()) co_return;  // not ready; the request logged why
    _dicAudioClipMusic[path] = req->clip();
    // Loads overlap: one that finishes after a newer LoadMusic for another path only fills the
    // cache. Two loads of one path share the decode; the first to finish makes it ready.
    if (_path != path || isReady) co_return;
    musicLength = req->clip()->length();
    isReady = true;
    if (_isPlayAfterLoad) PlayMusic();
}

void SuperpoweredSDK::PlayMusic() {
    if (!_musicSource) return;
    const double position = _musicSource->time();
    _musicSource->Stop();
    auto it = _dicAudioClipMusic.find(_path);
    if (it == _dicAudioClipMusic.end() || !it->second) return;
    _musicSource->SetClip(it->second);
    _musicSource->SetLoop(_isLoop);
    _musicSource->SetTime(position);
    _musicSource->Play();
}

void SuperpoweredSDK::PauseMusic() {
    if (_musicSource) _musicSource->Pause();
}

void SuperpoweredSDK::StartFade(TimedTask task) {
    if (fadeTask_) StopCoroutine(fadeTask_);
    fadeTask_ = 0;
    fadeTask_ = StartCoroutine(std::move(task));
}

bool SuperpoweredSDK::IsFading() const { return fadeTask_ && TaskScheduler::IsRunning(fadeTask_); }

void SuperpoweredSDK::SmoothPlay(float sec) { StartFade(FadeIn(sec)); }

void SuperpoweredSDK::SmoothStop(float sec) { StartFade(FadeOut(sec)); }

TimedTask SuperpoweredSDK::FadeIn(float sec) {
    PlayMusic();
    const float start = 0;
    const float target = GetVolume();
    if (!(target > 0) || !(sec > 0)) {
        SetVolume(target);
        co_return;
    }
    float t = 0;
    const float step = FirstFrameDuration() / sec;
    for (;;) {
        if (t >= 1) {
            SetVolume(target);
            co_return;
        }
        t += step;
        SetVolume(Lerp(start, target, t));
        co_await NextFrame{};
    }
}

TimedTask SuperpoweredSDK::FadeOut(float sec) {
    const float start = GetVolume();
    if (sec > 0) {
        float t = 0;
        const float step = FirstFrameDuration() / sec;
        while (t < 1) {
            t += step;
            SetVolume(Lerp(start, 0, t));
            co_await NextFrame{};
        }
    }
    PauseMusic();
    SetVolume(0);
    SetPosition(0);
}

void SuperpoweredSDK::SetVolume(float volume) {
    if (_musicSource) _musicSource->SetVolume(volume);
}

float SuperpoweredSDK::GetVolume() const { return _musicSource ? _musicSource->volume() : 0.0f; }

void SuperpoweredSDK::SetPosition(float position, bool /*andStop*/) {
    if (_musicSource) _musicSource->SetTime(position);
}

float SuperpoweredSDK::GetPosition() const { return _musicSource ? static_cast<float>(_musicSource->time()) : 0.0f; }

bool SuperpoweredSDK::IsPlaying() const { return _musicSource && _musicSource->isPlaying(); }

// The music follows the ball's time scale with its pitch kept, unless the player keeps it at the
// song's own speed. Asked from a physics step, which the mixer already stands ahead of.
void SuperpoweredSDK::SetSpeed(float speed) {
    if (!_musicSource) return;
    if (!MusicSpeed::FollowsSpeed()) speed = 1;
    _musicSource->output().SetSpeed(speed, AudioOutput::LeadOver(Time::time));
}

float SuperpoweredSDK::GetSpeed() const { return _musicSource ? static_cast<float>(_musicSource->output().speed()) : 1.0f; }

void SuperpoweredSDK::UpdateMusicLength() {}

// The cache keeps every clip for the life of the application.
void SuperpoweredSDK::RemoveMusic(const std::string& /*path*/) {}

std::array<float, 2> SuperpoweredSDK::ParseBPM(std::string_view bpmStr) {
    if (bpmStr.empty()) return {100.0f, 0.0f};
    float tempo = 100.0f;
    try {
        const auto bar = bpmStr.find('|');
        auto first = TextNumber::ToFloat(bpmStr.substr(0, bar));
        if (!first) throw std::invalid_argument("Input string was not in a correct format.");
        tempo = *first;
        if (bar == std::string_view::npos) throw std::out_of_range("Index was outside the bounds of the array.");
        const auto rest = bpmStr.substr(bar + 1);
        auto ms = TextNumber::ToFloat(rest.substr(0, rest.find('|')));
        if (!ms) throw std::invalid_argument("Input string was not in a correct format.");
        const float beat = 60.0f / tempo;
        float offset = beat * 0.835f + *ms / 1000.0f;
        if (offset > beat) offset = std::fmod(offset, beat);
        return {tempo, offset};
    } catch (const std::exception& e) {
        Log::Line(std::string("Velkaron SuperpoweredSDK.ParseBPM ex:") + e.what());
        return {tempo, 0.0f};
    }
}

std::array<float, 2> SuperpoweredSDK::GetBPM(const std::string& /*path*/) { return ParseBPM(""); }

std::string SuperpoweredSDK::GetDeviceCountry() const { return OsServices::DeviceModel(); }
