#pragma once
#include <cstdint>
#include <memory>

// Changes the music's speed with its pitch kept (Rubber Band's finer engine, real time), stereo
// at the device rate. Its output lags what it was fed by Latency() input frames: the frame heard
// now was fed that many frames before the newest one. Start() primes it with the source just
// before a position, so the first output is that position and nothing waits for the lag.
class MusicStretch {
public:
    explicit MusicStretch(int rate);
    ~MusicStretch();
    MusicStretch(const MusicStretch&) = delete;
    MusicStretch& operator=(const MusicStretch&) = delete;

    // Input frames the output lags behind the input (constant in input frames, whatever the speed).
    int Latency() const;
    // Frames of source before the start position that Start() is given.
    int StartPad() const;

    // Flushes, then primes with `pad` (StartPad() frames, interleaved stereo) of source; the next
    // output is the frame fed after them.
    void Start(const float* pad, double speed);
    void SetSpeed(double speed);
    // Input frames wanted before more output comes.
    int Wanted() const;
    void Feed(const float* interleaved, int frames);
    int Available() const;
    // Adds `frames` of output, each times its gain (g0 -> g1 over the frames), into out.
    // Returns the frames taken (fewer only when not available).
    int TakeAdd(float* out, int frames, float g0, float g1);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
