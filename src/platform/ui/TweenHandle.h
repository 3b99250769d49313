#pragma once
#include <cstdint>
#include <functional>

#include "platform/ui/Easing.h"

// A running tween, for chaining settings right after it is started:
//   Tween::MoveLocalY(window, 0, 0.3f).SetEase(EaseType::EaseOutExpo).SetRealTime();
// Settings on a tween that has ended do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    TweenHandle& SetEase(EaseType ease);
    TweenHandle& SetDelay(float seconds);
    // Real time keeps running while the game is paused (time scale 0).
    TweenHandle& SetRealTime(bool realTime = true);
    TweenHandle& OnComplete(std::function<void()> done);

    std::uint64_t id() const { return id_; }
    bool running() const;
    void Cancel();

private:
    std::uint64_t id_ = 0;
};
