#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/Component.h"

// Plays the game through the pointer, as a skilled player would (--autoplay[=MODE]): touches to
// start, then drags so the ball comes down over the centre of the next real tile (decoys are
// ignored). It never moves the ball itself.
//   perfect   every landing on the centre (the default)
//   miss:N    steers off the track after N landings (of each life: a revive counts anew)
//   lift:N    lifts the finger once in the air after N landings (the tutorial pauses), and
//             touches again a second later
// Modes combine with commas: miss:15,lift:3. On the revive offer it waits; 2 seconds after the
// results screen shows it ends the program, unless scripted input is still to come.
class Autopilot : public Component {
public:
    struct Mode {
        int missAfter = -1;  // -1: never
        int liftAfter = -1;  // -1: never
        bool quitWhenOver = true;
    };
    // Parses a mode text; nothing for an unknown one.
    static std::optional<Mode> Parse(const std::string& text);
    static void Configure(std::optional<Mode> mode) { config_ = mode; }
    static bool Enabled() { return config_.has_value(); }
    static const Mode& config() { return *config_; }
    // Whether scripted input (taps, clicks, back presses) is still to come; set by the app.
    static inline std::function<bool()> scriptPending;

    Mode mode;

    void Awake() override;
    void LateUpdate() override;

    // The x the ball should be at when it lands next (the tile's x at that time), or nothing.
    static std::optional<float> NextTargetX();

private:
    static inline std::optional<Mode> config_;
    bool pressed_ = false;
    bool releasePending_ = false;
    bool lifted_ = false;
    double pausedSince_ = -1;
    double pressedAt_ = 0;
    int lifeReplay_ = 0, lifeStart_ = 0;
    double overSince_ = -1;
};
