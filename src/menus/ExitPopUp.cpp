#include "menus/ExitPopUp.h"

#include "menus/Util.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

void ExitPopUp::Awake() {
    instance = this;
}

void ExitPopUp::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ExitPopUp::QuitApplication() {
    Util::PlayButtonSound();
    Log::Line("ExitPopUp.QuitApplication");
    SettingsStore::Save();
    Engine::Quit();
}
