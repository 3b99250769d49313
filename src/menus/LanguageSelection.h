#pragma once
#include <string>

#include "menus/PopupUI.h"

class SceneObject;
class UiText;

// The popup in which the player picks a language. Each item of langContainer is named exactly
// like its language id and has a child "Deactive" shown while it is not the chosen one.
class LanguageSelection : public PopupUI {
  public:
    static inline LanguageSelection* instance = nullptr;

    UiText* langText = nullptr;            // the chosen language
    SceneObject* langContainer = nullptr;  // one item per language
    SceneObject* langActive = nullptr;     // the marker of the chosen item
    int selectedId = -1;                   // index in LocalizationManager::supportedList

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void LanguageClick(int i);

    // The name a language has in itself, for the items ("Français" for French).
    static std::string NativeName(const std::string& id);

  private:
    void Mark(int i, bool chosen);
    bool bound_ = false;
};
