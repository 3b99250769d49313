/*
 * Reports the ball's death to whoever listens, without ending the run itself: a trigger volume
 * raises fell at once, while a solid obstacle throws the ball back, raises struck and lets fell
 * follow after a delay.
 */
#include "gameplay/DeathTrigger.h"

#include "gameplay/GAMETAG.h"
#include "gameplay/GameController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

Signal<>& DeathTrigger::fell() {
    static Signal<> s;
    return s;
}

Signal<>& DeathTrigger::struck() {
    static Signal<> s;
    return s;
}

void DeathTrigger::Start() {
    if (session) session->addSubscriber(this);
}

void DeathTrigger::OnTriggerEnter(Collider* other) {
    if (!session || !other->gameObject()->CompareTag(GAMETAG::Ball)) return;
    if (session->game != GameStatus::LIVE) return;
    services->sound->PlayDie();
    fell().Emit();
}

void DeathTrigger::OnCollisionEnter(Collider* other) {
    if (!session || !other->gameObject()->CompareTag(GAMETAG::Ball)) return;
    // All three axes are reversed, so (0, -3, 8) becomes (0, 3, -8). This happens outside a live
    // run too, where the sound and the delayed fell are left out.
    if (Rigidbody* rb = other->attachedRigidbody()) rb->SetVelocity(-rb->velocity());
    if (session->game == GameStatus::LIVE) {
        services->sound->PlayDie();
        StartCoroutine(DelayDie());
    }
    struck().Emit();
}

TimedTask DeathTrigger::DelayDie() {
    co_await WaitSeconds{2};
    fell().Emit();
}
