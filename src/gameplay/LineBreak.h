#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "services/Services.h"
#include "platform/core/Vector3.h"

// A tile's label ("ENDLESS MODE", "NEW HIGHSCORE"): slides back and hides when the ball passes it.
class LineBreak : public Component {
public:
    const Services* services = &Services::Null();  // set by the track as it takes the tile
    std::string text;  // what the 3D text shows
    Vector3 originalPosition{};
    bool isHiding = false;

    void SetText(const std::string& t) { text = t; }
    void StartHide();

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;

private:
    TimedTask Hide(float d);
};
