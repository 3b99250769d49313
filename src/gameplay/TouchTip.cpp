/*
 * Once enabled, fades up to three graphics in while a timer runs, then switches on the results
 * object and destroys its own.
 */
#include "gameplay/TouchTip.h"

#include "gameplay/UIController.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiGraphic.h"

void TouchTip::OnEnable() {
    for (UiGraphic* g : {overlay, title, text}) {
        if (!g) continue;
        // Starts from invisible, so the fade covers the full range.
        g->SetRendererAlpha(0);
        g->CrossFadeAlpha(1, kFade, false);
    }
    StartCoroutine(ThenResults());
}

TimedTask TouchTip::ThenResults() {
    co_await WaitSeconds{kShown};
    if (UIController::ui && UIController::ui->gameover) UIController::ui->gameover->SetActive(true);
    SceneObject::Destroy(gameObject());
}
