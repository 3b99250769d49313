/*
 * Keeps the quit popup's shared pointer current and, once quitting is confirmed, saves the
 * settings before telling the engine to stop.
 */
#include "menus/ExitPopUp.h"

#include "menus/Util.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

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
