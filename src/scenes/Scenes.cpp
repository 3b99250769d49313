#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "content/LanguageSelection.h"
#include "menus/MessagePopup.h"
#include "scenes/LoadingScene.h"
#include "scenes/RenderGallery.h"
#include "scenes/ThemeScenes.h"
#include "scenes/UiGallery.h"

void RegisterScenes() {
    SceneManager::Register("Loading", BuildLoadingScene);
    // The home shell fills "Home" in; until then it is an empty scene of that name.
    SceneManager::Register("Home", [] { SceneObject::Create("Home"); });
    MessagePopup::RegisterTemplate();
    LanguageSelection::RegisterTemplate();
    SceneManager::Register("RenderGallery", BuildRenderGallery);
    SceneManager::Register("UiGallery", BuildUiGallery);
    RegisterThemeScenes();
}
