// Planted as a file of the renderer (platform/render): the scene, the store and the base compile.
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/scene/Transform.h"
#include "platform/store/SettingsStore.h"
