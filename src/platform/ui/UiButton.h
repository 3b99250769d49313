#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/core/Signal.h"
#include "platform/ui/UiPointerHandler.h"

class UiGraphic;

// Clicks when pressed and released over it, unless a scroll view under it took the press as a
// drag. Looks pressed while held with the pointer over it; a disabled button still takes the
// pointer (nothing under it reacts) but never clicks.
class UiButton : public Component, public UiPointerHandler {
public:
    Signal<> onClick;
    // Raised when the pointer goes down on the button (a tap-anywhere-to-close backdrop listens).
    Signal<> onDown;

    // Tinted for the pressed and disabled looks; defaults to the picture or text on the object.
    // Keep it on this object or below it.
    UiGraphic* targetGraphic = nullptr;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.55f};
    float pressedScale = 0.94f;
    // Reached by the keyboard and gamepad focus ring; play-field controls that the keys already
    // drive (the play HUD) turn it off so the keys steer instead.
    bool focusable = true;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool pressed() const { return pressed_ && inside_; }

    // Clicks from code (tests, keyboard shortcuts).
    void Click();

    bool TakesPress() const override { return true; }
    void OnPointerDown(const UiPointerEvent&) override;
    void OnPointerUp(const UiPointerEvent&) override;
    void OnPointerClick(const UiPointerEvent&) override;
    void OnPointerInside(bool inside) override;

    void Awake() override;
    void OnDisable() override;

private:
    void ApplyLook();
    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
};
