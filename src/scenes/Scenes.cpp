/*
 * Ties scene names to the functions that build them and lets each family of screens add its own
 * popup templates. The Loading and Home entries are lambdas that hold a reference to the services,
 * not a copy, so a temporary passed in would dangle by the time they run.
 */
#include "scenes/Scenes.h"

#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/AdsScreens.h"
#include "scenes/CloudScreens.h"
#include "scenes/GiftPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/RenderGallery.h"
#include "scenes/ShellPopups.h"
#include "scenes/SongListScene.h"
#include "scenes/ThemeScenes.h"
#include "scenes/UiGallery.h"

void RegisterScenes(const Services& services) {
    SceneManager::Register("Loading", [&services] { BuildLoadingScene(services); });
    SceneManager::Register("Home", [&services] { BuildHomeScene(services); });
    RegisterShellPopups();
    RegisterCloudPopups();
    RegisterGiftPopups();
    RegisterSongListPopups();
    RegisterAdsScreens();
    SceneManager::Register("RenderGallery", BuildRenderGallery);
    SceneManager::Register("UiGallery", BuildUiGallery);
    RegisterThemeScenes(services);
}
