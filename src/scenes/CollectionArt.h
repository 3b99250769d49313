#pragma once
#include "platform/render/Picture.h"

// The pictures of the ball and theme collections, drawn from the same looks as play: a ball icon
// is the ball's skin lit as in play with a wisp of its trail, a theme card the theme's own sky with
// its tiles running to the horizon. Made once per process.
class CollectionArt {
public:
    static PicturePtr BallIcon(int ball);
    static PicturePtr ThemeCard(int theme);
};
