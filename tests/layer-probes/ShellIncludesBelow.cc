// Planted as a file of the home shell (menus): its own folder and the layers below compile.
#include "audio/AudioManager.h"
#include "menus/Util.h"
#include "platform/loop/Engine.h"
#include "progress/CoreData.h"
