#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

// Text in the world (tile labels, the Perfect label). The text is drawn once into a picture and
// kept until it changes, so a steady label costs one quad per frame.
class TextMesh : public Renderer {
public:
    enum class Anchor { Center, Left, Right };

    TextMesh() = default;
    TextMesh(std::string t, float size, const Color& c) : characterSize(size), color(c), text_(std::move(t)) {}

    // Height of a line in world units (times the object's y scale).
    float characterSize = 1;
    Color color{1, 1, 1, 1};
    Anchor anchor = Anchor::Center;
    SpriteRenderer::Facing facing = SpriteRenderer::Facing::Transform;
    Font::Style style = Font::Style::Bold;

    const std::string& text() const { return text_; }
    void SetText(std::string t);

    // The picture of the current text (drawn on first use); nullptr for empty text.
    const PicturePtr& picture();

    void Collect(RenderQueue& queue, const RenderContext& ctx) override;

    static constexpr int kPixelSize = 72;

private:
    std::string text_;
    PicturePtr picture_;
    bool dirty_ = true;
};
