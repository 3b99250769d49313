#pragma once
#include <cstdint>

// How a drawn item mixes with what lies behind it. Opaque skips blending (cheaper in the software
// renderer, same picture).
enum class RenderBlend : std::uint8_t { Alpha, Additive, Opaque };
