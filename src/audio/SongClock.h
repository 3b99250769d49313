#pragma once

// The song in play as the player hears it: the one clock play reads. Positions are seconds of the
// song; "now" is the current game time, which inside a physics step is the step's own time.
class SongClock {
public:
    // The position heard at game time t (no later than the current frame); where the song stands
    // while it is not playing.
    static float PositionAt(double gameTime);
    // The position heard now.
    static float Position();
    // The music clock: the position heard now minus the latency correction (the player's
    // calibration, else FixLatency).
    static float GetMusicTime();
    // The latency correction itself, seconds.
    static float Latency();
    // Where to set the player now so that `heard` is what is heard at the current game time.
    static float SeekTarget(float heard);

    // The song's length in seconds (a placeholder until it is decoded), whether it plays, and its
    // speed following the game's time scale.
    static float Length();
    static bool IsPlaying();
    // There is a music player and it is not playing (the song has ended, or not begun).
    static bool IsStopped();
    static void SetSpeed(float speed);
};
