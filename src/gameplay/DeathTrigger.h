#pragma once
#include "gameplay/GameSubscriber.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"

// A death volume (trigger: the run ends at once) or a solid death obstacle (the ball bounces back
// and the run ends 2 seconds later).
class DeathTrigger : public Component, public GameSubscriber {
public:
    // The ball met a death volume in a live run: fell, the run ends now; struck a solid one, it
    // is dying (fell follows after the bounce).
    static Signal<>& fell();
    static Signal<>& struck();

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
