#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Vector2.h"

class Component;
class RectTransform;
class SceneObject;
class UiButton;
class UiCanvas;
class UiImage;
class UiScrollView;
class UiSprite;
class UiText;

// Short ways to build UI in scene and template builders:
//   auto* canvas = UiFactory::Canvas("Canvas");
//   auto* play = UiFactory::Button(canvas->gameObject(), "Play", sprite, "PLAY");
//   UiFactory::Rt(play)->SetPoint({0.5f, 0}, {0, 200}, {420, 120});
// Every element starts centred in its parent, 100 x 100 units.
class UiFactory {
public:
    // A root object with a canvas.
    static UiCanvas* Canvas(const std::string& name, int sortingOrder = 0);
    // An empty element (a group, a container).
    static RectTransform* Element(SceneObject* parent, const std::string& name);
    // A flat colour, or a sprite tinted by the colour; nine-sliced when the sprite has borders.
    static UiImage* Image(SceneObject* parent, const std::string& name, Color color,
                          std::shared_ptr<UiSprite> sprite = nullptr);
    static UiText* Text(SceneObject* parent, const std::string& name, const std::string& text, float size,
                        Color color = {1, 1, 1, 1}, bool bold = false);
    // A picture that clicks, with an optional label (child "Text") stretched over it.
    static UiButton* Button(SceneObject* parent, const std::string& name, std::shared_ptr<UiSprite> sprite,
                            const std::string& label = "", Color color = {1, 1, 1, 1}, float labelSize = 40);
    // A clipped viewport with a content child "Content" (anchored to the top, full width for
    // vertical lists; to the left, full height for horizontal ones).
    static UiScrollView* ScrollView(SceneObject* parent, const std::string& name, bool vertical = true);
    static RectTransform* Rt(const Component* c);
    static RectTransform* Rt(const SceneObject* o);
};
