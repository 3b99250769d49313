#pragma once

class SceneObject;

// The look of a play scene until each theme has its own: a sky behind, lit tiles, a white ball.
void AddPlainLook(SceneObject* ball);
void AddPlainTileLook(SceneObject* square);
// The tile label ("Text", with its LineBreak): white 3D text facing the camera.
void AddPlainLabelLook(SceneObject* text);
