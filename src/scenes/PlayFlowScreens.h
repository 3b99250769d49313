#pragma once

class SceneObject;
class UIController;

// Builds the play-flow screens under the play scene's UI hub: prepare (with the hand hint),
// revive offer, pause and results, each hidden until the session shows it.
void BuildPlayFlowScreens(SceneObject* root, UIController* ui);
