#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Signal.h"

class UiText;

// A label showing the text of one key of the language table; it follows language changes while
// it is visible.
class LocalizedText : public Component {
  public:
    std::string key;
    UiText* text = nullptr;  // the element it fills; the object's own text when not set

    LocalizedText() = default;
    explicit LocalizedText(std::string k) : key(std::move(k)) {}

    void OnEnable() override;
    void OnDisable() override;
    // Shows the key's text now.
    void Refresh();

  private:
    Signal<>::Id subscription_ = 0;
};
