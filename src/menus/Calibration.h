#pragma once
#include <optional>
#include <vector>

#include "menus/PopupUI.h"
#include "platform/audio/AudioClip.h"
#include "progress/LatencyCalibration.h"

class AudioSource;
class RectTransform;
class UiButton;
class UiImage;
class UiText;

// The latency calibration screen: a steady click plays and the player taps along (any key, click
// or touch); each tap's offset from the click as heard shows at once, and after 16 taps the
// median offset is offered as the player's correction (Save), or refused with the reason.
// Retry starts over; Reset goes back to the default.
class Calibration : public PopupUI {
public:
    static inline Calibration* instance = nullptr;
    static constexpr double kPeriod = 0.6;  // 100 beats a minute

    UiText* tapsText = nullptr;
    UiText* offsetsText = nullptr;
    UiText* resultText = nullptr;
    UiText* inUseText = nullptr;
    RectTransform* meter = nullptr;      // the offsets' scale, ±kMeterRange wide
    std::vector<UiImage*> marks;         // one per tap, placed on the meter
    UiButton* saveButton = nullptr;
    static constexpr double kMeterRange = 0.2;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Close() override;

    // A tap at that moment (unscaled seconds); it is measured in the next Update.
    void Tap(double moment);
    // A press on the screen's card: a tap, unless it is the finger that a held play key puts
    // down (that key has been counted already, and the finger may reach the card a frame later).
    void PointerTap(double moment);
    void Retry();
    void Save();
    void Reset();

    const std::vector<double>& offsets() const { return offsets_; }
    const std::optional<LatencyCalibration::Result>& result() const { return result_; }
    bool running() const { return running_; }

    static AudioClipPtr ClickClip(int rate);

private:
    void Redraw();
    AudioSource* click_ = nullptr;
    std::vector<double> pending_;
    std::vector<double> offsets_;
    std::optional<LatencyCalibration::Result> result_;
    bool running_ = false;
    long long tapFrame_ = -1;  // the frame of the last tap
    bool saved_ = false;
    bool musicWasOn_ = false;
};
