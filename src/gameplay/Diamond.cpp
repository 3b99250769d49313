/*
 * Counts a diamond when the object named Ball enters, then plays a short burst and puts the
 * diamond away. The mesh's visibility doubles as the collected flag.
 */
#include "gameplay/Diamond.h"

#include "audio/SoundManager.h"
#include "gameplay/GameController.h"
#include "platform/physics/Collider.h"
#include "platform/core/EventLog.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

void Diamond::OnTriggerEnter(Collider* other) {
    if (other->gameObject()->name() != "Ball") return;
    // The hidden mesh during the burst keeps a diamond from counting twice.
    if (!mesh || !mesh->activeSelf()) return;
    if (GameController::controller) {
        GameController::controller->diamond += 1;
        if (EventLog::IsOpen()) EventLog::Write("diamond", {{"diamond", GameController::controller->diamond}});
    }
    if (SoundManager::instance) SoundManager::instance->PlayCoins();
    StartCoroutine(Burst());
}

TimedTask Diamond::Burst() {
    mesh->SetActive(false);
    if (effect) {
        effect->SetActive(true);
        if (auto* p = effect->GetComponent<ParticleSystem>()) p->Play();
    }
    co_await WaitSeconds{0.6};
    // The mesh is shown again before the parent is hidden, so the diamond is whole and can be
    // collected the next time the track activates the parent.
    mesh->SetActive(true);
    if (effect) effect->SetActive(false);
    if (SceneObject* p = gameObject()->parent()) p->SetActive(false);
}
