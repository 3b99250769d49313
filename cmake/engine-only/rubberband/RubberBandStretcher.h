#pragma once
#error "Game code does not use this library directly: it is wrapped by a service of the engine layer (src/platform/)."
