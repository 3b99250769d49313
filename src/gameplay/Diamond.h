#pragma once
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"

class SceneObject;

// The pick-up volume of the track's diamond (a child of the diamond object that the track moves).
class Diamond : public Component {
public:
    SceneObject* mesh = nullptr;    // the shown diamond; hidden while it bursts
    SceneObject* effect = nullptr;  // the burst

    // The ball took the diamond (the session counts it).
    static Signal<>& collected();

    void OnTriggerEnter(Collider* other) override;

private:
    TimedTask Burst();
};
