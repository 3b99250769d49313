#pragma once
#include <string>

#include "platform/core/Vector3.h"

union SDL_Event;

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
    // Sees each SDL event first and keeps those it answers true for (the window's own keys).
    static void SetEventFilter(bool (*filter)(const SDL_Event& e));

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
    // Presses are dated when SDL takes them in from the system, not when the frame reads them;
    // while this is on, SDL takes them in about every millisecond of a frame's wait (a screen
    // that times taps, such as the latency calibration).
    static void SetFinePumping(bool on);
    static bool FinePumping();

    // Text entry (a name field): while on, typed characters arrive in TypedText() and Backspace
    // erases (TextErased()) instead of going back. Typed text is not part of input recordings.
    static void BeginTextEntry();
    static void EndTextEntry();
    static bool TextEntryActive();
    static const std::string& TypedText();  // UTF-8 typed this frame
    static int TextErased();                // Backspace presses this frame
    // Scripted typing: arrives as typed text in the next frame while text entry is on.
    static void InjectText(const std::string& text);
    // Keys and gamepad buttons the game reads besides the pointer. A gamepad's A is Enter, B is
    // Escape (the back key), the d-pad is the arrows; Start is Pause.
    enum class Key { Space, Enter, Left, Right, Up, Down, Tab, A, D, Escape, Backspace, Pause, Count };
    static bool KeyDown(Key k);  // went down this frame
    static bool KeyHeld(Key k);
    static bool KeyUp(Key k);    // went up this frame
    static bool ShiftHeld();
    // Parses a key's name as --key writes it ("Space", "Left", "a" ...); false if unknown.
    static bool KeyFromName(const std::string& name, Key& out);
    static std::string KeyNames();  // for --help

    // Mouse wheel or touchpad scrolling this frame, in wheel notches (fractions from touchpads);
    // y > 0 scrolls up (content moves down), x > 0 scrolls right.
    static float WheelX();
    static float WheelY();

    // Keyboard and gamepad play: while on, Space/Enter/A hold a finger down and Left/Right, A/D,
    // the d-pad or the left stick drag it sideways at keySteerSpeed screen widths per second (the
    // stick's deflection scales it). The finger is down while any of them is held, so lifting
    // every key lifts the finger. The UI's focus ring switches this off while a screen has
    // buttons to move through.
    static bool keyFingerEnabled;
    // The pointer is that finger now (a play key holds it down), not the mouse or a touch.
    static bool KeyFingerDown();
    static float keySteerSpeed;
    // The left stick's sideways deflection, -1..1 (dead zone removed).
    static float StickX();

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
    static void InjectKey(Key k, bool down);
    static void InjectWheel(float x, float y);
    static void InjectStick(float x);

    // Clears the pointer, the queue and the frame flags (tests).
    // Waits until an input event (or a WakeWaiter) arrives, at most `seconds`; the event stays
    // queued for the next Install pump. The engine's rest in a window.
    static void WaitForEvent(double seconds);
    // Ends a WaitForEvent from any thread.
    static void WakeWaiter();

    static void Reset();

    // One frame's input step (the pump).
    static void Pump();
};
