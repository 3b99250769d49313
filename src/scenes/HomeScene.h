#pragma once
#include <cstddef>

// Builds the home scene "Home": tabs, top bar, bottom buttons, menu music.
void BuildHomeScene();
// Paints the next of the pictures the home screen shows ahead of building it (a returning start
// reads them from the picture cache instead); next counts the pictures done. False once none is
// left.
bool PrepareHomeArt(std::size_t& next);
