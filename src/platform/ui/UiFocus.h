#pragma once

class SceneObject;

// Keyboard and gamepad focus for menus: Tab, the arrow keys and the d-pad move a visible ring
// through the buttons of the screen or popup that takes input now, in reading order (top row
// first, left to right); Enter, Space or the gamepad's A press the focused button. While no
// button can take the focus (a run in play) the keys and the gamepad drive the finger instead
// (Input::keyFingerEnabled). The ring shows once a navigation key is used and hides when the
// mouse or a finger is used again.
class UiFocus {
public:
    // Registers the input step (once per process; after UiSystem::Install).
    static void Install();
    // Draws the ring over the UI (after UiSystem::InstallOverlay).
    static void InstallOverlay();
    // One frame's step (the pump; exposed for tests).
    static void Step();
    // The focused button's object, or nullptr (also while the ring is hidden).
    static SceneObject* Focused();
    static bool RingVisible();
    static void Reset();
};
