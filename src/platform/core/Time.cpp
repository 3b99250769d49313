/*
 * Defines the shared frame time state with its starting values, and the two readings that go to
 * the engine's clock between frames.
 */
#include "platform/core/Time.h"

#include "platform/core/Clock.h"

double Time::time = 0;
double Time::unscaledTime = 0;
float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
float Time::fixedDeltaTime = 1.0f / 240.0f;
std::int64_t Time::frameCount = 0;
int Time::targetFrameRate = -1;
bool Time::vSync = true;

double Time::frameStartClock = 0;
double Time::frameTime = 0;
double Time::clockRate = 1;

double Time::RealtimeSinceStartup() { return Clock::Now(); }

double Time::UnscaledNow() {
    if (Clock::IsVirtual()) return unscaledTime;
    // If unscaledTime is 12.0 and the frame began at clock reading 30.5, a reading of 30.75 gives
    // 12.25.
    return unscaledTime + (Clock::Now() - frameStartClock);
}

void Time::Reset() {
    time = unscaledTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 1.0f / 240.0f;
    frameCount = 0;
    frameStartClock = 0;
    frameTime = 0;
    clockRate = 1;
    targetFrameRate = -1;
    vSync = true;
}
