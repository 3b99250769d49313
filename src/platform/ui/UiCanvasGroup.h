#pragma once
#include "platform/scene/Component.h"

// Alpha and pointer switches applied to an element and everything under it.
class UiCanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // buttons below can be pressed
    bool blocksRaycasts = true;  // false: the pointer passes through everything below

    void OnDestroy() override;
};
