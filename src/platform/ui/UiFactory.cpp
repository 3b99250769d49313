/*
 * Builds the common UI elements from scene objects and components. Each builder hands back a
 * component, from which callers reach the object through gameObject() and the layout through Rt.
 * The larger builders reuse the smaller ones: a button is an image with an optional text child and
 * a click component on the image's object.
 */
#include "platform/ui/UiFactory.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRectMask.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"

namespace {
// The RectTransform is added at once because Element and ScrollView fetch it straight afterwards
// without a null check.
SceneObject* Make(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}
}  // namespace

UiCanvas* UiFactory::Canvas(const std::string& name, int sortingOrder) {
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<UiCanvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* UiFactory::Element(SceneObject* parent, const std::string& name) {
    return Make(parent, name)->GetComponent<RectTransform>();
}

UiImage* UiFactory::Image(SceneObject* parent, const std::string& name, Color color,
                          std::shared_ptr<UiSprite> sprite) {
    SceneObject* o = Make(parent, name);
    auto* img = o->AddComponent<UiImage>();
    img->color = color;
    if (sprite) {
        // The borders must be read before the next line moves the sprite away.
        if (sprite->sliced()) img->type = UiImage::Type::Sliced;
        img->sprite = std::move(sprite);
    }
    return img;
}

UiText* UiFactory::Text(SceneObject* parent, const std::string& name, const std::string& text, float size,
                        Color color, bool bold) {
    SceneObject* o = Make(parent, name);
    auto* t = o->AddComponent<UiText>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

UiButton* UiFactory::Button(SceneObject* parent, const std::string& name, std::shared_ptr<UiSprite> sprite,
                            const std::string& label, Color color, float labelSize) {
    UiImage* img = Image(parent, name, color, std::move(sprite));
    SceneObject* o = img->gameObject();
    if (!label.empty()) {
        UiText* t = Text(o, "Text", label, labelSize, {1, 1, 1, 1}, true);
        Rt(t)->Stretch(12, 6, 12, 6);
    }
    auto* b = o->AddComponent<UiButton>();
    b->targetGraphic = img;
    return b;
}

UiScrollView* UiFactory::ScrollView(SceneObject* parent, const std::string& name, bool vertical) {
    SceneObject* o = Make(parent, name);
    o->AddComponent<UiRectMask>();
    // The viewport takes presses between the rows, so a drag anywhere scrolls.
    auto* hit = o->AddComponent<UiImage>();
    // At zero alpha the fill and sprite helpers of UiDrawContext draw nothing, while the image
    // remains as a target for the pointer.
    hit->color = {1, 1, 1, 0};
    SceneObject* content = Make(o, "Content");
    auto* crt = content->GetComponent<RectTransform>();
    if (vertical) {
        // The pivot sits on the top edge, so content that grows taller extends downward and its
        // first row stays put. The width follows the viewport, and the height is 100 until it is
        // changed.
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 100};
    } else {
        // The same turned sideways: the left edge is fixed and the content grows to the right.
        crt->anchorMin = {0, 0};
        crt->anchorMax = {0, 1};
        crt->pivot = {0, 0.5f};
        crt->sizeDelta = {100, 0};
    }
    crt->anchoredPosition = {};
    auto* sv = o->AddComponent<UiScrollView>();
    sv->content = crt;
    // The viewport is the scroll view's own element, so the area being scrolled is also the one
    // its mask clips.
    sv->viewport = o->GetComponent<RectTransform>();
    sv->vertical = vertical;
    sv->horizontal = !vertical;
    return sv;
}

// Null gives null, so the result of a lookup can be passed straight in.
RectTransform* UiFactory::Rt(const Component* c) { return c ? c->gameObject()->GetComponent<RectTransform>() : nullptr; }

RectTransform* UiFactory::Rt(const SceneObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }
