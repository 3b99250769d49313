/*
 * Measures how far the player's taps fall from a looping click and turns a full set of them into a
 * latency correction. Taps are queued with their own timestamps, and Update sets the whole queue
 * against one reading of the click's heard position. When enough offsets are in, the run stops
 * itself and the result waits for Save. Redraw derives the labels, marks and button from the
 * stored state, so the steps that change what is shown end by calling it. Fine input pumping is
 * switched on for a run and off at its end, on closing and on destruction.
 */
#include "menus/Calibration.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "audio/GroundMusic.h"
#include "content/LocalizationManager.h"
#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"

namespace {
// Rounds to whole milliseconds and always writes a sign: 0.0123 gives "+12" and 0 gives "+0".
std::string Ms(double seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+d", static_cast<int>(std::lround(seconds * 1000)));
    return buf;
}
// Only the first {0} is replaced; a text without one comes back unchanged.
std::string With(const std::string& key, const std::string& value) {
    std::string text = LocalizationManager::Get(key);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}
}  // namespace

// The clip is one period long, so looping it gives the beat, and the position in it is the time
// since the last tick began. At 48000 Hz that is 28800 frames, of which the first 1440 (30 ms)
// hold the tick.
AudioClipPtr Calibration::ClickClip(int rate) {
    // One beat: a short bright tick at its start, then silence.
    const auto frames = static_cast<std::size_t>(std::llround(kPeriod * rate));
    std::vector<std::int16_t> pcm(frames * 2, 0);
    const std::size_t tick = static_cast<std::size_t>(0.03 * rate);
    for (std::size_t i = 0; i < tick && i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // The two sine weights add up to 1, so the samples stay within 26000 and fit 16 bits. At
        // the 30 ms cut the decay is down to exp(-4.8), under 1 percent, so the tick ends almost
        // at zero.
        double v = std::exp(-t * 160) * (0.7 * std::sin(2 * M_PI * 1800 * t) + 0.3 * std::sin(2 * M_PI * 3600 * t));
        auto s = static_cast<std::int16_t>(std::lround(v * 26000));
        pcm[2 * i] = pcm[2 * i + 1] = s;
    }
    return AudioClip::Create("calibration_click", rate, 2, std::move(pcm));
}

void Calibration::Awake() {
    instance = this;
    // Its own handle on the preview output: the menu music and previews are stopped meanwhile.
    click_ = gameObject()->AddComponent<AudioSource>(AudioOutput::Line::Preview);
}

void Calibration::OnDestroy() {
    if (instance == this) instance = nullptr;
    Input::SetFinePumping(false);
    if (click_) {
        click_->Stop();
        click_->SetClip(nullptr);
    }
}

void Calibration::Start() {
    GroundMusic* music = HomeManager::instance ? HomeManager::instance->groundMusic : nullptr;
    // Read before the music is stopped, so that Close resumes it only for a player who had music
    // on.
    musicWasOn_ = music && Configuration::instance && Configuration::instance->MusicIsOn();
    if (music) music->StopMusic(false);
    Retry();
}

// Start comes through here too, so a first run and a repeat begin from the same empty state.
void Calibration::Retry() {
    pending_.clear();
    offsets_.clear();
    result_.reset();
    saved_ = false;
    running_ = true;
    // Taps are timed to the millisecond: taken in as they come, not once a frame.
    Input::SetFinePumping(true);
    if (click_) {
        click_->Stop();
        click_->SetClip(ClickClip(AudioOutput::DeviceRate()));
        click_->SetLoop(true);
        click_->SetVolume(1);
        click_->SetTime(0);
        click_->Play();
    }
    Redraw();
}

void Calibration::Tap(double moment) {
    if (!running_) return;
    pending_.push_back(moment);
    // Lets Update recognise a pointer tap queued in the same frame as a key press and drop it in
    // favour of the key's.
    tapFrame_ = Time::frameCount;
}

void Calibration::PointerTap(double moment) {
    if (!Input::KeyFingerDown()) Tap(moment);
}

void Calibration::Update() {
    if (!running_ || closing()) return;
    if (Input::AnyKeyDown()) {
        // A key may also hold the pointer down as a finger: one tap, at the key's own moment.
        if (tapFrame_ == Time::frameCount && !pending_.empty()) pending_.pop_back();
        Tap(Input::KeyDownTime());
    }
    if (!click_) return;
    // Read every frame: the output keeps its heard position steady between reads, and a loop
    // read only now and then could look as if it had stood still.
    const double heard = click_->time();
    // Taken right after the heard position so that both describe the same instant.
    const double now = Time::UnscaledNow();
    if (pending_.empty()) return;
    // The click heard now, carried back to each tap's own moment.
    for (double moment : pending_) {
        // Taps queued beyond the full set are dropped, so offsets_ never grows past kTaps.
        if (static_cast<int>(offsets_.size()) >= LatencyCalibration::kTaps) break;
        // With 0.250 s heard now and a tap 30 ms old, the tap fell at 0.220 s. Just after the loop
        // wraps the value can be negative (0.010 heard gives -0.020), which is why the period is
        // passed along.
        offsets_.push_back(LatencyCalibration::Offset(heard - (now - moment), kPeriod));
        char line[48];
        std::snprintf(line, sizeof line, "Calibration.Tap offset_ms:%+.1f", offsets_.back() * 1000);
        Log::Line(line);
    }
    pending_.clear();
    if (static_cast<int>(offsets_.size()) >= LatencyCalibration::kTaps) {
        result_ = LatencyCalibration::Compute(offsets_);
        running_ = false;
        Input::SetFinePumping(false);
        click_->Stop();
        Log::Line("Calibration.Result ok:" + std::to_string(result_->ok) + " good:" + std::to_string(result_->good) +
                  " offset_ms:" + Ms(result_->seconds));
    }
    Redraw();
}

void Calibration::Save() {
    Util::PlayButtonSound();
    // The same test, apart from saved_, that Redraw uses to enable the button; a refused result is
    // never stored.
    if (!result_ || !result_->ok) return;
    LatencyCalibration::Save(static_cast<float>(result_->seconds));
    saved_ = true;
    Log::Line("Calibration.Save offset_ms:" + Ms(result_->seconds));
    Redraw();
}

// Removes the stored correction but keeps the taps and result of this run, so a good result can be
// saved again afterwards.
void Calibration::Reset() {
    Util::PlayButtonSound();
    LatencyCalibration::Clear();
    saved_ = false;
    Log::Line("Calibration.Reset");
    Redraw();
}

void Calibration::Close() {
    if (closing()) return;
    // Ends the run first, so taps that still arrive while the popup closes are ignored by Tap.
    running_ = false;
    Input::SetFinePumping(false);
    if (click_) click_->Stop();
    GroundMusic* music = HomeManager::instance ? HomeManager::instance->groundMusic : nullptr;
    if (music && musicWasOn_) music->ResumeMusic();
    PopupUI::Close();
}

void Calibration::Redraw() {
    const int n = static_cast<int>(offsets_.size());
    if (tapsText)
        tapsText->SetText(With("CALIBRATE_TAPS", std::to_string(n) + " / " + std::to_string(LatencyCalibration::kTaps)));
    if (offsetsText) {
        // The latest taps, newest last.
        std::string line;
        for (int i = std::max(0, n - 8); i < n; ++i) line += (line.empty() ? "" : "  ") + Ms(offsets_[i]);
        offsetsText->SetText(line.empty() ? "" : line + " ms");
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        UiImage* m = marks[i];
        if (!m) continue;
        const bool shown = i < offsets_.size();
        m->gameObject()->SetActive(shown);
        if (!shown || !meter) continue;
        // Clamped so that a far tap stays at the meter's end. On a meter 400 wide, an offset of
        // 0.05 s lands at 0.05 / 0.2 * 400 / 2 = 50 right of the centre, and 0.3 s lands at 200.
        double o = std::clamp(offsets_[i], -kMeterRange, kMeterRange);
        auto* rt = m->gameObject()->GetComponent<RectTransform>();
        if (rt) rt->anchoredPosition = {static_cast<float>(o / kMeterRange * meter->sizeDelta.x / 2), 0};
        // Outliers can only be told once a result exists, so during the run no mark is greyed.
        const bool outlier = result_ && std::fabs(offsets_[i] - result_->seconds) > LatencyCalibration::kOutlier;
        m->color = outlier ? Color{0.55f, 0.57f, 0.7f, 0.6f} : (i + 1 == offsets_.size() ? Color{1, 0.35f, 0.45f, 1}
                                                                                              : Color{0.2f, 0.55f, 1, 0.9f});
    }
    if (resultText) {
        if (!result_)
            resultText->SetText(LocalizationManager::Get("CALIBRATE_HINT"));
        else if (result_->ok)
            resultText->SetText(With("CALIBRATE_RESULT", Ms(result_->seconds)) +
                                (saved_ ? "\n" + LocalizationManager::Get("CALIBRATE_SAVED") : ""));
        else
            resultText->SetText(With("CALIBRATE_REFUSED", std::to_string(result_->good)));
    }
    if (inUseText) {
        auto saved = LatencyCalibration::Saved();
        std::string text = With("CALIBRATE_IN_USE", Ms(LatencyCalibration::Current()));
        if (!saved) text += " (" + LocalizationManager::Get("CALIBRATE_DEFAULT") + ")";
        inUseText->SetText(text);
    }
    if (saveButton) saveButton->SetInteractable(result_ && result_->ok && !saved_);
}
