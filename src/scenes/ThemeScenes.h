#pragma once

class SceneObject;
struct Services;

// The play scenes "Theme0" ... "Theme7": the session, the track with its template tile, the
// diamond, ground segments, the death volume under the track, the collector behind the ball and
// the ball. Looks are added by the renderer's scene data; these are the objects play needs.
// Its objects reach their services through `services` (kept by the builders: it outlives them).
//
// Sizes: the ball is a sphere of radius 0.5 whose resting centre is 0.2 above the tile roots, and
// a tile's surface ("Square", 3 × 0.6 × 4 by default) has its top 0.5 below that centre, so the
// ball touches a surface exactly when a hop returns to its launch height: the landing is seen at
// the first physics step at or after the ideal beat time, whatever the frame rate.
void RegisterThemeScenes(const Services& services);
void BuildThemeScene(int theme, const Services& services);
// One tile like the scene's template (pool copies are made with it).
SceneObject* MakeThemeTile(int theme);

// Sizes shared with tests.
struct ThemeSizes {
    static constexpr float kBallRadius = 0.5f;
    static constexpr float kBallRestY = 0.2f;
    static constexpr float kSquareWidth = 3.0f;
    static constexpr float kSquareHeight = 0.6f;
    static constexpr float kSquareDepth = 4.0f;
};
