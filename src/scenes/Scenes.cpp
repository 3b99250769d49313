#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

void RegisterScenes() {
    SceneManager::Register("Loading", [] { SceneObject::Create("Loading"); });
}
