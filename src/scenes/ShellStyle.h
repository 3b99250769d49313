#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/Vector2.h"

class PopupUI;
class SceneObject;
class UiButton;
class UiText;

// The look shared by the home scene and the shell's popups: card windows, candy buttons with
// localized labels, titles with a soft shadow, round icon buttons.
struct ShellStyle {
    static constexpr Color kInk = Color::FromRGBA8(0x2B, 0x2D, 0x52);
    static constexpr Color kMuted = Color::FromRGBA8(0x7A, 0x7F, 0xA8);

    // A label; with a key it is localized (and follows language changes).
    static UiText* Label(SceneObject* parent, const std::string& name, const std::string& key,
                         const std::string& text, float size, Color color, bool bold, Vector2 anchor,
                         Vector2 pos, Vector2 sizeWH);
    // A bold title with a shadow drawn under it.
    static UiText* Title(SceneObject* parent, const std::string& name, const std::string& key,
                         const std::string& text, float size, Vector2 anchor, Vector2 pos, Vector2 sizeWH,
                         Color color = {1, 1, 1, 1});
    // A candy button with a localized label.
    static UiButton* Button(SceneObject* parent, const std::string& name, Color color, const std::string& key,
                            Vector2 anchor, Vector2 pos, Vector2 sizeWH, float labelSize = 44);
    // A round button with an icon.
    static UiButton* IconButton(SceneObject* parent, const std::string& name, Color color, UiSpritePtr icon,
                                Vector2 anchor, Vector2 pos, float diameter);
    // A full-screen popup of class T: dimming backdrop "bg" and a white card "Window".
    template <typename T>
    static T* Popup(SceneObject* parent, const std::string& name, int animate, Vector2 windowSize);
    static void MakePopupBody(SceneObject* parent, const std::string& name, Vector2 windowSize,
                              SceneObject*& root, SceneObject*& window, class UiImage*& bg);
    // A vertical gradient picture, top to bottom, with soft light spots.
    static UiSpritePtr Backdrop(Color top, Color bottom, unsigned seed);
};

#include "platform/scene/SceneObject.h"
#include "menus/PopupUI.h"

template <typename T>
T* ShellStyle::Popup(SceneObject* parent, const std::string& name, int animate, Vector2 windowSize) {
    SceneObject* root = nullptr;
    SceneObject* window = nullptr;
    UiImage* bg = nullptr;
    MakePopupBody(parent, name, windowSize, root, window, bg);
    T* p = root->AddComponent<T>();
    p->animate = static_cast<PopUpAnimate>(animate);
    p->bg = bg;
    return p;
}
