#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/Component.h"
#include "platform/core/Vector3.h"

// Named states, each playing a clip on its object ("FadeInOut" fades a label in and out). A
// clip that does not loop holds its last frame. Alpha goes to every renderer of the object and
// its children, and to the alpha sinks (UI graphics register one).
class Animator : public Component {
public:
    void AddState(std::string name, AnimationClip clip);
    bool HasState(std::string_view name) const;
    // Plays a state from the start (or from a normalized time 0..1). Unknown names are logged.
    void Play(std::string_view name, float normalizedTime = 0);
    void Stop() { playing_ = false; }

    const std::string& currentState() const;
    float normalizedTime() const;
    bool isPlaying() const { return playing_; }

    float speed = 1;
    bool useUnscaledTime = false;
    // Played when the object is enabled, if set.
    std::string defaultState;

    void AddAlphaSink(std::function<void(float)> sink) { alphaSinks_.push_back(std::move(sink)); }

    // Advances by dt seconds and applies the clip (Update calls it with the frame time).
    void Step(float dt);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    struct State {
        std::string name;
        AnimationClip clip;
    };
    void Apply();
    std::vector<State> states_;
    int current_ = -1;
    float time_ = 0;
    bool playing_ = false;
    Vector3 basePosition_, baseScale_;
    std::vector<std::function<void(float)>> alphaSinks_;
};
