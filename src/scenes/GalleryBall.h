#pragma once
#include "platform/scene/Component.h"

class SceneObject;
class TrailRenderer;

// Render gallery: hops its object from tile to tile along +z and keeps the camera behind it.
class GalleryBall : public Component {
public:
    float span = 3;         // distance between tiles
    int tiles = 8;
    float hopsPerSecond = 2;
    float height = 1.6f;    // top of the hop above the resting height
    float restY = 0.55f;
    SceneObject* cameraObject = nullptr;
    float cameraBack = 6.5f, cameraY = 4.2f;

    void Update() override;
};
