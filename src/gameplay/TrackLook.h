#pragma once
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/TimedTask.h"

class ParticleSystem;
class SceneObject;
class ScreenImage;
class Spawner;
class SpriteRenderer;

// The track's look, apart from its tile pool: the backgrounds and their colour schemes (which
// colour the spawner's tiles), the scenery beside the track, the landing bursts and marks. It
// sits on the spawner's object.
class TrackLook : public Component {
public:
    Spawner* track = nullptr;  // the pool it colours, set by the spawner as it wakes

    // Scene data, set by the scene builder.
    std::vector<ScreenImage*> bgsIm;  // one per colour scheme; one is shown outside transitions
    std::vector<Color> colors;        // tile colour of each background
    std::vector<Color> colorSub;      // tint of the tinted sprites and image, per background (optional)
    ScreenImage* coloryImage = nullptr;
    std::vector<SpriteRenderer*> colorySprites;
    int currentBg = 0;
    bool onTransition = false;
    TaskId bgCoroutine = 0;
    SceneObject* trees = nullptr;       // scenery template (inactive), optional
    SceneObject* cloneTrees = nullptr;  // the copy in use
    // Builds a copy of the scenery template (the engine has no generic object copy).
    std::function<SceneObject*()> makeTrees;
    ParticleSystem* brustEffect = nullptr;   // landing burst
    ParticleSystem* burnedEffect = nullptr;  // landing burst in endless mode
    Color fireColor{0, 0, 0, 1};
    static constexpr float kBackgroundFade = 4;  // seconds of a background cross-fade

    void SwitchBackGround();
    TimedTask BackgroundTransition(int current, int next);
    // The colour scheme of a new run: background shown, tiles and decoys coloured.
    void ResetColorScheme();
    // A fresh copy of the scenery, its tinted sprites gathered and tinted.
    void ResetScenery();
    void TintSprites(const Color& c);

    // The look on an object, added when there is none yet.
    static TrackLook* On(SceneObject* obj);
};
