#pragma once
#include <functional>

// Receiver of the five session broadcasts of GameController.
class GameSubscriber {
public:
    virtual ~GameSubscriber() = default;
    virtual void gameStart() = 0;
    virtual void gameContinue() = 0;
    virtual void gameOver() = 0;
    virtual void onGame() = 0;
    virtual void offGame() = 0;
};

// One broadcast: calls the matching operation on each subscriber.
using EventCall = std::function<void(GameSubscriber*)>;
