/*
 * Steps a picture through its frames while playing; Stop hides it and rewinds, so the next turn
 * begins at frame 0.
 */
#include "menus/DiskAnim.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"

void DiskAnim::Play() {
    playing_ = true;
    if (target) target->gameObject()->SetActive(true);
}

void DiskAnim::Stop() {
    playing_ = false;
    time_ = 0;
    if (target) target->gameObject()->SetActive(false);
}

void DiskAnim::Update() {
    if (!playing_ || !target || frames.empty()) return;
    time_ += Time::unscaledDeltaTime;
    // 0.6 s at 16 a second over 8 frames: 9.6 mod 8 is 1.6, so frame 1.
    const auto i = static_cast<std::size_t>(std::fmod(time_ * framesPerSecond, static_cast<float>(frames.size())));
    if (target->sprite != frames[i]) target->sprite = frames[i];
}
