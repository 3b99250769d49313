// Planted as a file of the home shell (menus): the wrapped libraries are the engine's own.
#include <SDL.h>
