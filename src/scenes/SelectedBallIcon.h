#pragma once
#include "platform/scene/Component.h"
#include "platform/ui/UiSprite.h"

// Keeps the picture of its object on the ball the player has chosen: the Balls tab's icon and
// the ball achievements show the ball of the runs, and follow a new choice at once.
class SelectedBallIcon : public Component {
public:
    // The chosen ball (0 without player data).
    static int Chosen();
    // The ball's icon as a sprite, made once per ball.
    static UiSpritePtr Sprite(int ball);

    void LateUpdate() override;
};
