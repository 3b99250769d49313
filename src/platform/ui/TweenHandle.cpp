/*
 * Looks the tween up by id on each call rather than holding a pointer, because entries are reused
 * after their tween ends. An ended id finds nothing, so a late call cannot change another tween.
 */
#include "platform/ui/TweenHandle.h"

#include "platform/ui/TweenRunner.h"

TweenHandle& TweenHandle::SetEase(EaseType ease) {
    if (auto* e = TweenRunner::FindEntry(id_)) e->ease = ease;
    return *this;
}

// The delay counts from when the tween was added, not from this call.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto* e = TweenRunner::FindEntry(id_)) e->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (auto* e = TweenRunner::FindEntry(id_)) e->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    if (auto* e = TweenRunner::FindEntry(id_)) e->onComplete = std::move(done);
    return *this;
}

bool TweenHandle::running() const { return TweenRunner::FindEntry(id_) != nullptr; }

void TweenHandle::Cancel() { TweenRunner::CancelWhere([this](const TweenRunner::Entry& e) { return e.id == id_; }); }
