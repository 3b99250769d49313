#pragma once
#include "platform/scene/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/TimedTask.h"
#include "platform/core/Vector3.h"

class SceneObject;

// The hourly gift's button: while the gift is due it shakes in short bursts, one second apart,
// and shows its "Badge" sibling; otherwise it rests and the badge is hidden.
class ItweenShakeEffect : public Component {
public:
    float shake_intensity = 0.2f;
    float shake_decay = 0.001f;
    float intensity = 0;
    bool waiting = false;
    Vector3 originPosition;
    Quaternion originRotation;
    SceneObject* badge = nullptr;
    static constexpr double kGiftSeconds = 1800;

    // More than half an hour since the time stored under "hourlygift_time".
    static bool GiftDue();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    TimedTask Rest();
};
