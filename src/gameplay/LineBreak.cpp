/*
 * Slides a label back for half a second when the ball enters its trigger, then restores its place
 * and deactivates it.
 */
#include "gameplay/LineBreak.h"

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

void LineBreak::Awake() { originalPosition = transform().localPosition; }

void LineBreak::OnEnable() { isHiding = false; }

void LineBreak::OnTriggerEnter(Collider* other) {
    if (other->gameObject()->name() == "Ball") StartHide();
}

void LineBreak::StartHide() {
    if (isHiding) return;
    StartCoroutine(Hide(0.5f));
    services->sound->PlayCheckPoint();
    // Stays set until the next enable, so a second trigger during the slide starts no further
    // coroutine or sound.
    isHiding = true;
}

TimedTask LineBreak::Hide(float d) {
    float t = 0;
    while (t < d) {
        transform().localPosition.z -= 20 * Time::deltaTime;
        t += Time::deltaTime;
        co_await NextFrame{};
    }
    transform().localPosition = originalPosition;
    gameObject()->SetActive(false);
}
