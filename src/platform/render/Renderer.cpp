/*
 * Constructors append to one list and destructors erase from it, keeping creation order.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

namespace {
// Built on first use, so static renderers can register too.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}
}  // namespace

Renderer::Renderer(Pass pass) : pass_(pass) { Registry().push_back(this); }
Renderer::~Renderer() { std::erase(Registry(), this); }
const std::vector<Renderer*>& Renderer::All() { return Registry(); }
