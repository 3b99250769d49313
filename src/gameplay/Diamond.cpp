/*
 * Lets the ball pick up the diamond once: it raises the signal, plays the coin sound and runs a
 * short burst before hiding the whole diamond.
 */
#include "gameplay/Diamond.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

Signal<>& Diamond::collected() {
    static Signal<> s;
    return s;
}

void Diamond::OnTriggerEnter(Collider* other) {
    if (other->gameObject()->name() != "Ball") return;
    // The hidden mesh during the burst keeps a diamond from counting twice.
    if (!mesh || !mesh->activeSelf()) return;
    collected().Emit();
    services->sound->PlayCoins();
    StartCoroutine(Burst());
}

TimedTask Diamond::Burst() {
    mesh->SetActive(false);
    if (effect) {
        effect->SetActive(true);
        if (auto* p = effect->GetComponent<ParticleSystem>()) p->Play();
    }
    co_await WaitSeconds{0.6};
    // The mesh is restored and the burst hidden before the parent goes, so the diamond is whole
    // when its parent is next shown.
    mesh->SetActive(true);
    if (effect) effect->SetActive(false);
    if (SceneObject* p = gameObject()->parent()) p->SetActive(false);
}
