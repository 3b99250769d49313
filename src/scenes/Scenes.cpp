#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "scenes/RenderGallery.h"
#include "scenes/ThemeScenes.h"
#include "scenes/UiGallery.h"

void RegisterScenes() {
    SceneManager::Register("Loading", [] { SceneObject::Create("Loading"); });
    SceneManager::Register("RenderGallery", BuildRenderGallery);
    SceneManager::Register("UiGallery", BuildUiGallery);
    RegisterThemeScenes();
}
