#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "scenes/LoadingScene.h"

void RegisterScenes() {
    SceneManager::Register("Loading", BuildLoadingScene);
}
