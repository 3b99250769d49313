#pragma once

// The player's choice whether a run's music follows the ball's speed-up (its pitch kept) or
// stays at the song's own speed. Stored in the settings store; until the player chooses, the
// deployment's MusicFollowsSpeed (on when absent).
class MusicSpeed {
public:
    static constexpr const char* kKey = "music_follows_speed";
    static constexpr const char* kDeployKey = "MusicFollowsSpeed";
    static bool FollowsSpeed();
    static void SetFollowsSpeed(bool on);
};
