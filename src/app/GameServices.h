#pragma once
#include "services/Services.h"

// The game's services: each over its long-lived singleton, read at every call (the singletons
// come and go with the loading scene and the tests), and off while it is absent. Made once.
const Services& GameServices();
