#pragma once
#include "menus/PopupUI.h"

// "Quit the game?", opened by the back key on the home tab.
class ExitPopUp : public PopupUI {
  public:
    static inline ExitPopUp* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    // Saves the settings store and ends the application after this frame.
    void QuitApplication();
};
