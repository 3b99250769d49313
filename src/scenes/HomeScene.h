#pragma once
#include <cstddef>

struct Services;

// Builds the home scene "Home": tabs, top bar, bottom buttons, menu music (whose song loads reach
// the catalogue and player through services).
void BuildHomeScene(const Services& services);
// Paints the next of the pictures the home screen shows ahead of building it (a returning start
// reads them from the picture cache instead); next counts the pictures done. False once none is
// left.
bool PrepareHomeArt(std::size_t& next);
