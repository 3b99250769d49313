#include "menus/MessagePopup.h"

#include "content/LocalizedText.h"
#include "content/SceneFader.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/ui/PopupTemplates.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

void MessagePopup::Awake() {
    // One message at a time: a second one goes away before it is seen.
    if (current && current != this) {
        SceneObject::Destroy(gameObject());
        return;
    }
    current = this;
}

void MessagePopup::OnDestroy() {
    if (current == this) current = nullptr;
}

void MessagePopup::Set(const std::string& msg, int setFunc) {
    if (current != this) return;
    if (label) label->SetText(msg);
    func = setFunc;
    gameObject()->SetActive(true);
}

void MessagePopup::Close() {
    if (closing()) return;
    if (func == 1) {
        // Go home: a fade unless home is already on screen.
        if (SceneManager::ActiveSceneName() != "Home" && SceneFader::instance)
            SceneFader::instance->FadeTo("Home");
    }
    PopupUI::Close();
}

SceneObject* MessagePopup::Build(SceneObject* parent) {
    RectTransform* rt = UiFactory::Element(parent, "MessagePopup");
    rt->Stretch();
    SceneObject* root = rt->gameObject();
    UiImage* bg = UiFactory::Image(root, "bg", {0, 0, 0, 0.6f});
    UiFactory::Rt(bg)->Stretch();
    RectTransform* win = UiFactory::Element(root, "Window");
    win->SetPoint({0.5f, 0.5f}, {0, 0}, {620, 460});
    UiFactory::Rt(UiFactory::Image(win->gameObject(), "Panel", {0.12f, 0.13f, 0.2f, 1}))->Stretch();
    UiText* text = UiFactory::Text(win->gameObject(), "Message", "", 34);
    UiFactory::Rt(text)->Stretch(40, 150, 40, 40);
    UiButton* ok = UiFactory::Button(win->gameObject(), "Close", nullptr, "OK", {0, 0.878f, 0.192f, 1});
    UiFactory::Rt(ok)->SetPoint({0.5f, 0}, {0, 80}, {300, 96});
    if (SceneObject* t = ok->gameObject()->Find("Text")) t->AddComponent<LocalizedText>("OK");

    auto* popup = root->AddComponent<MessagePopup>();
    popup->animate = PopUpAnimate::SLIDEDOWN;
    popup->bg = bg;
    popup->label = text;
    ok->onClick.Connect([popup] { popup->Close(); });
    return root;
}

void MessagePopup::RegisterTemplate() {
    PopupTemplates::Register("MessagePopup", Build);
}
