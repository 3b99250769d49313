#pragma once
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

class SceneObject;

// The pick-up volume of the track's diamond (a child of the diamond object that the track moves).
class Diamond : public Component {
public:
    const Services* services = &Services::Null();  // set by the scene builder
    SceneObject* mesh = nullptr;    // the shown diamond; hidden while it bursts
    SceneObject* effect = nullptr;  // the burst

    // The ball took the diamond (the session counts it).
    static Signal<>& collected();

    void OnTriggerEnter(Collider* other) override;

private:
    TimedTask Burst();
};
