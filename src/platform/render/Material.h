#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/render/Picture.h"

// Surface look shared by any number of renderers: changing a material changes all of them.
class Material {
public:
    Material() = default;
    explicit Material(const Color& c, const Color& emission = {0, 0, 0, 1}) : color(c), emissionColor(emission) {}

    Color color{1, 1, 1, 1};
    // Added to the lit colour and drawn as a glow around spheres; black: no glow.
    Color emissionColor{0, 0, 0, 1};
    PicturePtr mainTexture;  // optional, on sprites and text

    // Named properties as scene data refers to them: "_Color", "_EmissionColor".
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;
};
using MaterialPtr = std::shared_ptr<Material>;
