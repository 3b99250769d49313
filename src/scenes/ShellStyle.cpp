/*
 * Holds the shared building blocks of the shell's look: labels, titles, buttons, the popup body
 * and painted backdrops. The widget helpers create the object through UiFactory, place it with
 * SetPoint and add a LocalizedText when a key is given. The popup template in the header calls
 * MakePopupBody and then puts the component on the root it returns. Backdrops are painted from two
 * colours and a seed and kept in the picture cache.
 */
#include "scenes/ShellStyle.h"

#include "content/LocalizedText.h"
#include <cstdio>

#include "platform/render/Gradient.h"
#include "platform/render/PictureCache.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using F = UiFactory;

UiText* ShellStyle::Label(SceneObject* parent, const std::string& name, const std::string& key,
                          const std::string& text, float size, Color color, bool bold, Vector2 anchor,
                          Vector2 pos, Vector2 sizeWH) {
    UiText* t = F::Text(parent, name, text, size, color, bold);
    F::Rt(t)->SetPoint(anchor, pos, sizeWH);
    if (!key.empty()) t->gameObject()->AddComponent<LocalizedText>(key);
    return t;
}

UiText* ShellStyle::Title(SceneObject* parent, const std::string& name, const std::string& key,
                          const std::string& text, float size, Vector2 anchor, Vector2 pos, Vector2 sizeWH,
                          Color color) {
    // The shadow is a second label, 3 to the right and 5 down, created first so that it lies under
    // the title. It gets the same key, size and box, so both change together with the language.
    // Just the front label is returned: writing a new text to it leaves the shadow as it was.
    UiText* shadow = Label(parent, name + "Shadow", key, text, size, {0.08f, 0.05f, 0.25f, 0.35f}, true,
                           anchor, {pos.x + 3, pos.y - 5}, sizeWH);
    shadow->bestFit = true;
    UiText* t = Label(parent, name, key, text, size, color, true, anchor, pos, sizeWH);
    t->bestFit = true;
    return t;
}

UiButton* ShellStyle::Button(SceneObject* parent, const std::string& name, Color color,
                             const std::string& key, Vector2 anchor, Vector2 pos, Vector2 sizeWH,
                             float labelSize) {
    UiButton* b = F::Button(parent, name, UiArt::Button(color), key, {1, 1, 1, 1}, labelSize);
    F::Rt(b)->SetPoint(anchor, pos, sizeWH);
    if (SceneObject* t = b->gameObject()->Find("Text")) {
        // The lip at the bottom of the candy sprite: the label sits a little higher.
        F::Rt(t)->Stretch(16, 14, 16, 4);
        t->GetComponent<UiText>()->bestFit = true;
        if (!key.empty()) t->AddComponent<LocalizedText>(key);
    }
    return b;
}

UiButton* ShellStyle::IconButton(SceneObject* parent, const std::string& name, Color color, UiSpritePtr icon,
                                 Vector2 anchor, Vector2 pos, float diameter) {
    UiButton* b = F::Button(parent, name, UiArt::Button(color));
    F::Rt(b)->SetPoint(anchor, pos, {diameter, diameter});
    UiImage* i = F::Image(b->gameObject(), "Icon", {1, 1, 1, 1}, std::move(icon));
    // The icon must not catch the tap, which belongs to the button below it. It takes 56 percent
    // of the diameter, about 47 for a button of 84, and sits 4 higher because of the lip of the
    // sprite.
    i->raycastTarget = false;
    i->preserveAspect = true;
    F::Rt(i)->SetPoint({0.5f, 0.5f}, {0, 4}, {diameter * 0.56f, diameter * 0.56f});
    return b;
}

// Results come back through the three references. The order of creation is the drawing order:
// dimming backdrop, then window, and in it the shadow before the card. What a builder adds to the
// window later lies on top of the card.
void ShellStyle::MakePopupBody(SceneObject* parent, const std::string& name, Vector2 windowSize,
                               SceneObject*& root, SceneObject*& window, UiImage*& bg) {
    RectTransform* r = F::Element(parent, name);
    r->Stretch();
    root = r->gameObject();
    bg = F::Image(root, "bg", {0.05f, 0.03f, 0.16f, 0.72f});
    F::Rt(bg)->Stretch();
    RectTransform* w = F::Element(root, "Window");
    w->SetPoint({0.5f, 0.5f}, {0, 0}, windowSize);
    window = w->gameObject();
    UiImage* shadow = F::Image(window, "Shadow", {0.05f, 0.02f, 0.2f, 0.35f}, UiArt::Panel());
    // Negative insets push the shadow beyond the card, 6 at the sides and 14 at the bottom, while
    // the top stays 2 inside. Only the parts that stick out are visible.
    F::Rt(shadow)->Stretch(-6, -14, -6, 2);
    shadow->raycastTarget = false;
    UiImage* card = F::Image(window, "Card", {1, 1, 1, 1}, UiArt::Panel());
    F::Rt(card)->Stretch();
}

namespace {
// A gradient with soft light spots.
PicturePtr PaintBackdrop(Color top, Color bottom, unsigned seed) {
    const int w = 180, h = 320;
    auto pic = TextureGenerator::LinearGradient(w, h, Gradient({{top, 0}, {bottom, 1}}, {}), 0);
    // Soft light spots, the same for a seed.
    std::uint32_t s = seed * 2654435761u + 1;
    auto next = [&s] {
        // A linear congruential generator in wrapping unsigned arithmetic. The lowest 8 bits are
        // dropped because they repeat after short periods; the next 16 give a value from 0 to 1.
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 9; ++i) {
        // Each spot takes four numbers in a fixed order: x, y, radius (12 to 46) and alpha (0.05
        // to 0.12). Adding or reordering a call changes the picture of every seed.
        float x = next() * w, y = next() * h, r = 12 + next() * 34;
        TextureGenerator::DrawSoftCircle(*pic, x, y, r, {1, 1, 1, 0.05f + next() * 0.07f}, 0.2f);
    }
    return pic;
}
}  // namespace

UiSpritePtr ShellStyle::Backdrop(Color top, Color bottom, unsigned seed) {
    char key[160];
    // Nine significant digits tell any two different floats apart, so backdrops share a cached
    // picture only when colours and seed agree. The longest key still fits into 160 characters.
    std::snprintf(key, sizeof key, "backdrop.%.9g,%.9g,%.9g,%.9g/%.9g,%.9g,%.9g,%.9g/%u", top.r, top.g, top.b, top.a,
                  bottom.r, bottom.g, bottom.b, bottom.a, seed);
    return UiSprite::Make(PictureCache::Get(key, [&] { return PaintBackdrop(top, bottom, seed); }));
}
