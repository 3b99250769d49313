#pragma once
#include "platform/render/Picture.h"

// The pictures of the ball and theme collections, drawn from the same looks as play: a ball icon
// is the ball's skin lit as in play with a wisp of its trail, a theme card the theme's own sky with
// its tiles running to the horizon. Made once per process.
class CollectionArt {
public:
    static PicturePtr BallIcon(int ball);
    static PicturePtr ThemeCard(int theme);
    // The theme's round medallion (home screen, song rows, results): its sky framed by a rim in
    // the tile colour, the track running to the horizon and the lit ball hopping over it.
    static PicturePtr ThemeDisk(int theme);
    // The house ad of a theme: its sky with the medallion standing in it.
    static PicturePtr Poster(int theme);
    // A pixel of a picture between its pixels (u, v in pixels), clamped at the edges.
    static Color Sample(const Picture& pic, float u, float v);
};
