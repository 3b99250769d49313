#pragma once

class SceneObject;
class UIController;

// Builds the play-flow screens under the play scene's UI hub: prepare (with the hand hint),
// revive offer, pause and results, each hidden until the session shows it. The screens take the
// hub's services and session (set on it first).
void BuildPlayFlowScreens(SceneObject* root, UIController* ui);
