#pragma once
#include "platform/scene/Component.h"

// Clips the drawing and the pointer hits of everything below the element to its rectangle
// (scroll view viewports).
class UiRectMask : public Component {};
