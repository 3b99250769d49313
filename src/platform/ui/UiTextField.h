#pragma once
#include <string>

#include "platform/scene/Component.h"

class UiText;

// A one-line text field: while it is active the keyboard types into it (Backspace erases one
// character) and its label shows the value with a caret. Control characters are dropped.
class UiTextField : public Component {
public:
    UiText* label = nullptr;
    std::string value;
    std::size_t maxChars = 24;  // characters, not bytes
    bool upperCase = false;
    // The value given to start with is replaced by the first character typed (it reads as
    // selected); Backspace edits it instead.
    bool replaceOnType = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Refresh();

    static std::size_t CharCount(const std::string& utf8);
};
