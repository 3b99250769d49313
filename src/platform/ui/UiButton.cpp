/*
 * Turns pointer events into a button's clicks and look. The handlers update the pressed and inside
 * flags, and ApplyLook derives the tint and squeeze from them and from the interactable flag.
 * Clicks go through Click, from the pointer or from code, so the same checks apply to both.
 */
#include "platform/ui/UiButton.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"

void UiButton::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<UiGraphic>();
    // The button's own picture or text is what the finger hits (texts let it through otherwise).
    if (auto* own = gameObject()->GetComponent<UiGraphic>()) own->raycastTarget = true;
    ApplyLook();
}

void UiButton::SetInteractable(bool on) {
    interactable_ = on;
    // Drops the press, so enabling the button again does not bring back the pressed look.
    if (!on) pressed_ = false;
    ApplyLook();
}

void UiButton::Click() {
    if (interactable_ && isActiveAndEnabled()) onClick.Emit();
}

void UiButton::OnPointerDown(const UiPointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyLook();
    onDown.Emit();
}

void UiButton::OnPointerUp(const UiPointerEvent&) {
    pressed_ = false;
    ApplyLook();
}

void UiButton::OnPointerClick(const UiPointerEvent&) { Click(); }

void UiButton::OnPointerInside(bool inside) {
    inside_ = inside;
    ApplyLook();
}

void UiButton::OnDisable() {
    pressed_ = inside_ = false;
    ApplyLook();
}

void UiButton::ApplyLook() {
    // The disabled tint wins over the pressed one.
    Color tint = !interactable_ ? disabledTint : (pressed() ? pressedTint : Color{1, 1, 1, 1});
    if (targetGraphic) targetGraphic->stateTint = tint;
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->visualScale = pressed() ? pressedScale : 1;
}
