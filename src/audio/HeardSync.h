#pragma once
#include <optional>

// Keeps play in step with the song as it is heard, on a sound card (the virtual device of a
// headless run is exact and is left alone).
//
// A run's music is anchored when it starts: song position S is due to be heard at game time t.
// The start is moved on by the output latency, so S is heard then rather than a latency late.
// Each frame the position the mixer reports as heard (the device's consumed frames minus its
// queue) is compared with the anchor's; the difference steers the rate of game time until it is
// gone (a few per cent; up to 50 % for a moment after the device lost time at once, as under a
// loaded machine: too little to see, where a jump of the music would be heard). Only after a real
// stall of the main thread (a frame longer than Time::kMaxDelta), or a difference too large to
// steer away within a second, is the music moved back in step, latency included.
class HeardSync {
public:
    // The music as the device plays it: what the loop reads and moves. The mixer's music output
    // unless a test gives another.
    class Output {
    public:
        virtual ~Output() = default;
        virtual bool Real() const = 0;           // a sound card, not the virtual device
        virtual bool Playing() const = 0;        // playing and not paused
        virtual double Heard() const = 0;        // song seconds heard now
        virtual double Latency() const = 0;      // seconds from what is mixed now to the ear
        virtual void Seek(double position) = 0;  // mixing goes on from there
    };
    static void SetOutput(Output* output);  // nullptr: the mixer's music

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

    // The correction on top of the card's learned pace, and that pace itself: SDL's disk and dummy
    // drivers wait out a buffer's length after mixing it, so they play slower as mixing costs more
    // (about 5 % with the music stretched, more on a loaded machine).
    static constexpr double kMaxSlew = 0.03;
    static constexpr double kMaxPace = 0.15;
    static constexpr double kMaxCatchUp = 0.5;
    // Seconds of difference moved back at once without a stall: more than the catch-up rate
    // takes up in about a second.
    static constexpr double kRealign = 0.25;
    // After a stall, a difference beyond this is moved back at once.
    static constexpr double kStallRealign = 0.02;

    static void Reset();  // tests
};
