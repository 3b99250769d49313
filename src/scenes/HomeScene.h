#pragma once

// Builds the home scene "Home": tabs, top bar, bottom buttons, menu music.
void BuildHomeScene();
