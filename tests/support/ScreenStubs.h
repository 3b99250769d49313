#pragma once
#include "gameplay/UIController.h"
#include "platform/scene/SceneObject.h"

// A play-scene UI hub whose four screens are plain hidden objects: the session's rules can be
// watched through which screen it shows, without the screens' own work.
inline UIController* MakeScreenStubs() {
    SceneObject* root = SceneObject::Create("UI");
    auto* ui = root->AddComponent<UIController>();
    for (SceneObject** s : {&ui->gameui, &ui->continueui, &ui->pauseui, &ui->gameover}) {
        *s = SceneObject::Create("Screen", root);
        (*s)->SetActive(false);
    }
    return ui;
}
