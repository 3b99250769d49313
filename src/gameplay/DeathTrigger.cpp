#include "gameplay/DeathTrigger.h"

#include "audio/SoundManager.h"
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
    if (GameController::controller) GameController::controller->addSubscriber(this);
}

void DeathTrigger::OnTriggerEnter(Collider* other) {
    auto* gc = GameController::controller;
    if (!gc || !other->gameObject()->CompareTag(GAMETAG::Ball)) return;
    if (gc->game != GameStatus::LIVE) return;
    if (SoundManager::instance) SoundManager::instance->PlayDie();
    fell().Emit();
}

void DeathTrigger::OnCollisionEnter(Collider* other) {
    auto* gc = GameController::controller;
    if (!gc || !other->gameObject()->CompareTag(GAMETAG::Ball)) return;
    if (Rigidbody* rb = other->attachedRigidbody()) rb->SetVelocity(-rb->velocity());
    if (gc->game == GameStatus::LIVE) {
        if (SoundManager::instance) SoundManager::instance->PlayDie();
        StartCoroutine(DelayDie());
    }
    struck().Emit();
}

TimedTask DeathTrigger::DelayDie() {
    co_await WaitSeconds{2};
    fell().Emit();
}
