#pragma once
#include <string>

#include "platform/ui/PopupUI.h"

class SceneObject;
class UiText;

// The message popup: a text and a close button. Only one is shown at a time.
class MessagePopup : public PopupUI {
  public:
    UiText* label = nullptr;
    int func = 0;  // follow-up action when closed (Util)

    void Set(const std::string& msg, int setFunc);
    void Close() override;

    void Awake() override;
    void OnDestroy() override;

    // Builds the template "Prefabs/MessagePopup" under parent.
    static SceneObject* Build(SceneObject* parent);
    static void RegisterTemplate();

    static inline MessagePopup* current = nullptr;
};
