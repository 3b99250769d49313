#pragma once
#include <optional>
#include <string>

#include "platform/scene/Component.h"

// Plays the game through the pointer, as a skilled player would (--autoplay[=MODE]): touches to
// start, then drags so the ball comes down over the centre of the next real tile (decoys are
// ignored). It never moves the ball itself.
//   perfect   every landing on the centre (the default)
//   miss:N    steers off the track after N landings
// When the run is over and no continue comes, it ends the program 2 seconds later.
class Autopilot : public Component {
public:
    struct Mode {
        int missAfter = -1;  // -1: never
        bool quitWhenOver = true;
    };
    // Parses a mode text; nothing for an unknown one.
    static std::optional<Mode> Parse(const std::string& text);
    static void Configure(std::optional<Mode> mode) { config_ = mode; }
    static bool Enabled() { return config_.has_value(); }
    static const Mode& config() { return *config_; }

    Mode mode;

    void Awake() override;
    void LateUpdate() override;

    // The x the ball should be at when it lands next (the tile's x at that time), or nothing.
    static std::optional<float> NextTargetX();

private:
    static inline std::optional<Mode> config_;
    bool pressed_ = false;
    bool releasePending_ = false;
    double overSince_ = -1;
};
