#pragma once

class SceneObject;

// The balls tab (grid, try-out preview, buy and select buttons) and the themes tab (carousel of
// theme cards with the buttons for the centre card), built into the home scene's tab areas.
void BuildBallsTab(SceneObject* tab);
void BuildThemesTab(SceneObject* tab);
// The ball icons for screens that show a ball while the balls tab was never opened.
void RegisterBallIcons();
