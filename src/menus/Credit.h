#pragma once
#include "menus/PopupUI.h"

class UiText;

// The credits; the first press anywhere closes them.
class Credit : public PopupUI {
  public:
    static inline Credit* instance = nullptr;

    UiText* version = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
