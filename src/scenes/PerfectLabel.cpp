#include "scenes/PerfectLabel.h"

#include "content/RemoteVariables.h"
#include "gameplay/GameController.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

void PerfectLabel::LateUpdate() {
    auto* gc = GameController::controller;
    if (!gc || !gc->ball) return;
    // The tile just landed and the next one; anything further ahead came round from behind.
    float ahead = transform().position().z - gc->ball->transform().position().z;
    float reach = 1.5f * (RemoteVariables::Block_Span > 0 ? RemoteVariables::Block_Span : 4.0f);
    if (ahead > reach)
        if (auto* r = gameObject()->GetComponent<Renderer>()) r->alpha = 0;
}
