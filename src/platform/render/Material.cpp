#include "platform/render/Material.h"

void Material::SetColor(std::string_view name, const Color& c) {
    if (name == "_EmissionColor")
        emissionColor = c;
    else
        color = c;  // "_Color", "_TintColor" and anything else name the main colour
}

Color Material::GetColor(std::string_view name) const {
    return name == "_EmissionColor" ? emissionColor : color;
}
