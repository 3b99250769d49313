#pragma once
#include <string>

#include "menus/PopupUI.h"
#include "platform/core/Signal.h"

class UiText;

// One message to the player, with a follow-up action run when it is closed:
// 0 none, 1 go home, 2 the play scene's results screen. Only one exists at a time.
class MessagePopup : public PopupUI {
  public:
    static inline MessagePopup* instance = nullptr;

    UiText* message = nullptr;
    int func = 0;

    void Awake() override;
    void OnDestroy() override;
    void Set(const std::string& msg, int setFunc);
    void Close() override;

    // Raised on closing, after the home follow-up, with the follow-up number; the play scene's
    // hub shows its results for 2 and drops a revive offer left open.
    static Signal<int>& followUp();

  private:
    std::string shownText_;
};
