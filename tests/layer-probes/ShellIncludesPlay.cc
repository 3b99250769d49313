// Planted as a file of the home shell (menus): play sits above it, so this must not compile.
#include "gameplay/Ball.h"
