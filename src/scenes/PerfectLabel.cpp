#include "scenes/PerfectLabel.h"

#include "content/RemoteVariables.h"
#include "gameplay/GameController.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

void PerfectLabel::LateUpdate() {
    auto* gc = GameController::controller;
    if (!gc || !gc->ball) return;
    // A Perfect flashes the label of every tile; only the one just landed on (still in sight
    // behind the ball while it fades) is shown, the others would crowd the ball and the score.
    float ahead = transform().position().z - gc->ball->transform().position().z;
    float span = RemoteVariables::Block_Span > 0 ? RemoteVariables::Block_Span : 9.0f;
    if (ahead > 0.5f * span || ahead < -1.2f * span)
        if (auto* r = gameObject()->GetComponent<Renderer>()) r->alpha = 0;
}
