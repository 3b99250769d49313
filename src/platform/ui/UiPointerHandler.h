#pragma once
#include "platform/ui/UiPointer.h"

// Implemented by components that react to the pointer (buttons, scroll views, tap catchers).
// The input router hands a press to the nearest handler at or above the topmost element hit
// that TakesPress(), and a drag to the nearest one that TakesDrag().
class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }

    virtual void OnPointerDown(const UiPointerEvent&) {}
    // The pointer came up, or a drag took the press away (then no click follows).
    virtual void OnPointerUp(const UiPointerEvent&) {}
    // Released over the same handler it went down on, without a drag.
    virtual void OnPointerClick(const UiPointerEvent&) {}
    // Whether the pointer is over the pressed handler (pressed look).
    virtual void OnPointerInside(bool /*inside*/) {}

    // A press began on or under a drag handler (a scroll view stops its glide).
    virtual void OnInitializeDrag(const UiPointerEvent&) {}
    virtual void OnBeginDrag(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnEndDrag(const UiPointerEvent&) {}
};
