#pragma once
#include <string>

#include "platform/core/Vector3.h"

// One pointer (the mouse, or the first finger) and the back key, as seen by this frame.
// Positions are in screen pixels from the top-left corner, y down, as floats (touch screens report
// fractions of a pixel, and the steering needs them).
//
// The Input pump runs first in every frame: it applies the injected events queued since the last
// frame, then reads the SDL events if SDL video is up (quit, focus and minimise included).
class Input {
public:
    // Registers the pump (once per process).
    static void Install();

    static bool PointerDown();      // began this frame
    static bool PointerHeld();      // down now (also in the frame it began)
    static bool PointerUp();        // released this frame
    static Vector3 PointerPosition();  // z is 0
    static bool BackReleased();     // Escape, Backspace or the Android back key released this frame
    static bool AnyKeyDown();       // a key other than the back keys went down this frame (not a repeat)
    // When this frame's pointer press and key press happened, in unscaled seconds
    // (Time::UnscaledNow's scale): a tap's own moment, finer than the frame it is seen in.
    static double PointerDownTime();
    static double KeyDownTime();

    // Text entry (a name field): while on, typed characters arrive in TypedText() and Backspace
    // erases (TextErased()) instead of going back. Typed text is not part of input recordings.
    static void BeginTextEntry();
    static void EndTextEntry();
    static bool TextEntryActive();
    static const std::string& TypedText();  // UTF-8 typed this frame
    static int TextErased();                // Backspace presses this frame
    // Scripted typing: arrives as typed text in the next frame while text entry is on.
    static void InjectText(const std::string& text);

    // Only one finger is tracked while this is off (the game switches it off).
    static bool multiTouchEnabled;

    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Scripted input (autopilot, tests): queued now, applied in order at the next frame's input phase.
    // A press or key may carry its own moment (unscaled seconds); by default the frame it applies in.
    static void InjectPress(float x, float y, double at = -1);
    static void InjectMove(float x, float y);
    static void InjectRelease();
    static void InjectBack();
    static void InjectKey(double at = -1);

    // Clears the pointer, the queue and the frame flags (tests).
    static void Reset();

    // One frame's input step (the pump).
    static void Pump();
};
