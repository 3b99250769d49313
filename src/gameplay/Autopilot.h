#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

class Ball;
class GameController;
class Spawner;
class UIController;

// Plays the game through the pointer, as a skilled player would (--autoplay[=MODE]): touches to
// start, then drags so the ball comes down over the centre of the next real tile (decoys are
// ignored). It never moves the ball itself.
//   perfect   every landing on the centre (the default)
//   miss:N    steers off the track after N landings (of each life: a revive counts anew)
//   lift:N    lifts the finger once in the air after N landings (the tutorial pauses), and
//             touches again a second later
//   offset:D  aims every landing D units right of the tile's centre (negative: left), so runs
//             reach plain landings, streaks of misses and the tiles' shrinking
// Modes combine with commas: miss:15,lift:3,offset:0.1. On the revive offer it waits; 2 seconds after the
// results screen shows it ends the program, unless scripted input is still to come.
class Autopilot : public Component {
public:
    struct Mode {
        int missAfter = -1;  // -1: never
        int liftAfter = -1;  // -1: never
        bool quitWhenOver = true;
        float offset = 0;  // sideways aim off the tile's centre
        // Per landing, for scripted runs: offsets[n] aims the landing that makes score n + 1;
        // past its end, offset holds.
        std::vector<float> offsets;
        // The decoy of the row is aimed at instead of the real tile on these scores (the landing
        // that would make score n + 1), where the row has one.
        std::vector<int> decoyAt;
        float OffsetFor(int score) const {
            return score >= 0 && score < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(score)] : offset;
        }
    };
    // Parses a mode text; nothing for an unknown one.
    static std::optional<Mode> Parse(const std::string& text);
    static void Configure(std::optional<Mode> mode) { config_ = mode; }
    static bool Enabled() { return config_.has_value(); }
    static const Mode& config() { return *config_; }
    // Whether scripted input (taps, clicks, back presses) is still to come; set by the app.
    static inline std::function<bool()> scriptPending;

    Mode mode;
    // Set by the scene builder: the run it plays, its track, its HUD and the ball's contact.
    GameController* session = nullptr;
    const Spawner* track = nullptr;
    const UIController* hud = nullptr;
    const Ball* ball = nullptr;

    void Awake() override;
    void LateUpdate() override;

    // The x the ball should be at when it lands next (the tile's x at that time), or nothing.
    std::optional<float> NextTargetX() const;
    // The x of a decoy in the next real tile's row, or nothing.
    std::optional<float> NextDecoyX() const;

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
