#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiSprite.h"

class UiImage;

// A song row's spinning disk: a shine that turns over the record, frame by frame, on real time
// (the list is a menu: it turns even while the game is paused).
class DiskAnim : public Component {
public:
    UiImage* target = nullptr;         // the picture whose sprite turns
    std::vector<UiSpritePtr> frames;   // one turn
    float framesPerSecond = 16;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0;
};
