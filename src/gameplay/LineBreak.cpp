#include "gameplay/LineBreak.h"

#include "platform/Collider.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

void LineBreak::Awake() { originalPosition = transform().localPosition; }

void LineBreak::OnEnable() { isHiding = false; }

void LineBreak::OnTriggerEnter(Collider* other) {
    if (other->gameObject()->name() == "Ball") StartHide();
}

void LineBreak::StartHide() {
    if (isHiding) return;
    // The checkpoint sound belongs to the effects player.
    isHiding = true;
    StartCoroutine(Hide(0.5f));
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
