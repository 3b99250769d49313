// Planted as a file of the engine's base (platform/core): the window is a service above it.
#include "platform/render/Window.h"
