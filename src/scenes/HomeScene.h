#pragma once

// Builds the home scene "Home": tabs, top bar, bottom buttons, menu music.
void BuildHomeScene();
// Paints one more of the pictures the home screen shows ahead of building it (a returning start
// reads them from the picture cache instead); false once none is left.
bool PrepareHomeArt();
