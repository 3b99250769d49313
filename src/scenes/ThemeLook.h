#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Picture.h"

class Gradient;
class ParticleSystem;
class Physics2;
class SceneObject;
class Spawner;

// The looks of the eight play themes, all drawn by code: background pictures with the tile
// colour of each, the tint of the scenery where a theme has one, the tile, the ball with its
// trail and glow, the landing effects and the theme disks shown on the home screen.
class ThemeLook {
public:
    static constexpr int kThemes = 8;

    static int BackgroundCount(int theme);
    // Made once per process (the same picture for every scene of the theme).
    static PicturePtr Background(int theme, int index);
    static const std::vector<Color>& Colors(int theme);
    // Empty in themes without tinted scenery.
    static const std::vector<Color>& ColorSub(int theme);
    // "ThemeDisk/<theme>": the round card of the theme.
    static PicturePtr Disk(int theme);

    // The surface of a tile ("Square" and, for an outlined tile, its "Obj/Color" and "Obj/Stroke").
    static void DressTile(int theme, SceneObject* square);
    // Everything else of a built play scene.
    static void DressScene(int theme, Spawner* spawner, SceneObject* ball, SceneObject* camera);

    // The play scene's particle effects, made as play makes them (the render gallery shows them):
    // the ball's trail ("Trail" with its "Smoke") in a ball skin's trail colours, the burst of a
    // broken tile in the theme's colour and of a burned one (both played by play), and the
    // glitter over a tile's surface (its "PS" object; started by play).
    static ParticleSystem* MakeBallTrail(const Gradient& trailColors, SceneObject* parent = nullptr);
    static ParticleSystem* MakeBreakBurst(int theme);
    static ParticleSystem* MakeBurnBurst();
    static ParticleSystem* AddTileSparkles(SceneObject* ps);

    // Registers "ThemeDisk/N" and "BallMaterials/N" with Resources.
    static void RegisterResources();
};
