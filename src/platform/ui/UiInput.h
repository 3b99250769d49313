#pragma once
#include "platform/ui/UiPointer.h"
#include "platform/ui/Vector2.h"

class SceneObject;
class UiCanvas;

// Routes the pointer to the UI each frame, before the per-frame handlers run:
// the topmost picture or text under the pointer (highest canvas, last drawn) takes it; an element
// such as a popup's backdrop therefore blocks everything under it. The play field checks
// PointerOverUi() and ignores a press the UI took.
class UiInput {
public:
    // One frame of pointer state (the UI system calls it from the input phase; tests call it).
    static void Process(const UiPointer& pointer);

    // True while the pointer is over a UI element that takes it, and for the whole of a press
    // (until and including its release frame) that began on one.
    static bool PointerOverUi();
    // True on the frame a press began on the UI.
    static bool PressTakenByUi();

    // The topmost element that takes the pointer at a pixel position, or nullptr.
    static SceneObject* Raycast(Vector2 pixel, UiCanvas** canvas = nullptr);

    // Movement in canvas units after which a press becomes a drag.
    static constexpr float kDragThreshold = 12;

    // Forgets the press in progress (scene changes, tests).
    static void Reset();
};
