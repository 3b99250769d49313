// Planted as a file of the renderer (platform/render): no game folder is on its path.
#include "progress/CoreData.h"
