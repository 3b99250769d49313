#pragma once
#include "gameplay/GameSubscriber.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

class GameController;

// A death volume (trigger: the run ends at once) or a solid death obstacle (the ball bounces back
// and the run ends 2 seconds later).
class DeathTrigger : public Component, public GameSubscriber {
public:
    // The ball met a death volume in a live run: fell, the run ends now; struck a solid one, it
    // is dying (fell follows after the bounce).
    static Signal<>& fell();
    static Signal<>& struck();

    // Set by the scene builder: the services and the session whose run the volume ends.
    const Services* services = &Services::Null();
    GameController* session = nullptr;

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(Collider* other) override;

    void gamePrepare() {}
    void gameStart() override {}
    void gameContinue() override {}
    void gameOver() override {}
    void onGame() override {}
    void offGame() override {}

private:
    TimedTask DelayDie();
};
