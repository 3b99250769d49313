#pragma once
#include <optional>

// Keeps play in step with the song as it is heard, on a sound card (the virtual device of a
// headless run is exact and is left alone).
//
// A run's music is anchored when it starts: song position S is due to be heard at game time t.
// The start is moved on by the output latency, so S is heard then rather than a latency late.
// Each frame the position the mixer reports as heard (the device's consumed frames minus its
// queue) is compared with the anchor's; the difference steers the rate of game time a little
// until it is gone (at most 3 %; for a few frames up to 25 % after the device lost time at once;
// too little to see), so a card that plays slow or fast drifts no more. A difference too large
// to steer away (the main thread stalled, a pause) is closed at once by moving the music back in
// step, latency included.
class HeardSync {
public:
    // The run's music just started (or resumed) at song position `position`, due at game time `at`.
    static void Started(double position, double at);
    static void Stopped();
    // The music's speed changed at game time `at`: from then on the song moves on that much
    // faster than game time.
    static void SpeedChanged(double speed, double at);
    static bool Active();
    // The song position due to be heard at game time t while the music plays in step; nothing on
    // the virtual device or while nothing plays.
    static std::optional<double> Due(double gameTime);

    // Frame step: measures and steers (an input-phase pump, registered at the first start).
    static void Step();

    // The last measured difference, heard minus due (seconds), and the rate in force.
    static double LastError();
    static double Rate();
    // How often the music was moved back in step.
    static int Realigns();

    static constexpr double kMaxSlew = 0.03;
    static constexpr double kMaxCatchUp = 0.25;
    static constexpr double kRealign = 0.08;  // seconds of difference closed by moving the music

    static void Reset();  // tests
};
