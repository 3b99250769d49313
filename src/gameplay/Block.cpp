#include "gameplay/Block.h"

#include "platform/Material.h"

void Block::SetColor(const Color& c) {
    for (Material* m : ma) m->color = c;
}

Color Block::GetColor() const { return ma.empty() ? Color{0, 0, 0, 1} : ma.front()->color; }
