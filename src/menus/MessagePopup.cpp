#include "menus/MessagePopup.h"

#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"

void MessagePopup::Awake() {
    if (instance && instance != this) {
        // A second message while one is shown is dropped at the end of the frame, unseen.
        gameObject()->SetActive(false);
        SceneObject::Destroy(gameObject());
        return;
    }
    instance = this;
}

void MessagePopup::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // Shown outside a screen (the loading scene) and gone with its scene, unread: it waits for
    // the next screen.
    SceneObject* parent = gameObject()->parent();
    if (!closing() && !shownText_.empty() && parent && parent->name() == "PopupCanvas")
        Util::KeepMessage(shownText_, func);
}

void MessagePopup::Set(const std::string& msg, int setFunc) {
    if (instance != this) return;
    if (message) message->SetText(msg);
    shownText_ = msg;
    gameObject()->SetActive(true);
    func = setFunc;
}

void MessagePopup::Close() {
    if (closing()) return;
    switch (func) {
        case 1:
            if (HomeManager::instance)
                HomeManager::instance->ShowHome();
            else
                Util::FadeTo("Home");
            break;
        default:
            break;
    }
    followUp().Emit(func);
    PopupUI::Close();
}

Signal<int>& MessagePopup::followUp() {
    static Signal<int> s;
    return s;
}
