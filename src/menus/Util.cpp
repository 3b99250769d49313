#include "menus/Util.h"

#include "content/SceneFader.h"
#include "menus/MessagePopup.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/ui/PopupTemplates.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "progress/CoreData.h"

namespace {
// Popups belong to the scene they open in. Until the home and play hubs hold them, they open on
// a canvas of their own, above the scene's UI and below the fader.
SceneObject* PopupParent() {
    for (SceneObject* r : SceneManager::Roots())
        if (r->name() == "PopupCanvas" && !r->destroyed()) return r;
    return UiFactory::Canvas("PopupCanvas", 500)->gameObject();
}
}  // namespace

SceneObject* Util::ShowPopUp(const std::string& name) {
    return PopupTemplates::ShowPopUp(name, PopupParent());
}

void Util::ShowMessage(const std::string& msg, int setFunc) {
    Log::Line("Util.ShowMessage msg:" + msg);
    SceneObject* popup = ShowPopUp("MessagePopup");
    if (!popup) return;
    if (auto* m = popup->GetComponent<MessagePopup>()) m->Set(msg, setFunc);
}

void Util::GoToGamePlay(const std::string& songID) {
    if (!SceneFader::instance || !CoreData::instance) return;
    SceneFader::instance->FadeTo("Theme" + std::to_string(CoreData::instance->GetSelectedTheme(songID)),
                                 songID);
}
