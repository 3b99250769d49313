#pragma once
#include "gameplay/GameController.h"
#include "gameplay/UIController.h"
#include "platform/scene/SceneObject.h"

// A play-scene UI hub whose four screens are plain hidden objects: the session's rules can be
// watched through which screen it shows, without the screens' own work. Wired to `session` as the
// scene builder wires them.
inline UIController* MakeScreenStubs(GameController* session) {
    SceneObject* root = SceneObject::Create("UI");
    auto* ui = root->AddComponent<UIController>();
    ui->session = session;
    session->hud = ui;
    for (SceneObject** s : {&ui->gameui, &ui->continueui, &ui->pauseui, &ui->gameover}) {
        *s = SceneObject::Create("Screen", root);
        (*s)->SetActive(false);
    }
    return ui;
}
