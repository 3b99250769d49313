#include "gameplay/ThemeTraits.h"

#include <array>

const ThemeTraits& ThemeTraits::Of(int theme) {
    // name, outlined, label above, extra tile, random first bg, keeps bg, tinted scenery, decoys
    // drop, rise from below, hit darken, endless, decoy darken
    static const std::array<ThemeTraits, kThemes> rows = {{
        {"neon night", false, false, false, true, false, false, true, false, 0.22f, 0.7f, 0.3f},
        {"sunset", false, false, false, false, false, false, false, false, 0.22f, 0.7f, 0.3f},
        {"ocean", false, false, false, false, false, false, false, false, 0.22f, 0.7f, 0.3f},
        {"galaxy", false, false, false, false, false, false, false, false, 0.22f, 0.7f, 0.3f},
        {"candy forest", false, false, false, false, false, true, false, false, 0.22f, 0.7f, 0.3f},
        {"winter", false, false, false, false, false, true, false, false, 0.22f, 0.7f, 0.3f},
        {"pastel", false, true, true, false, true, false, false, false, 0.22f, 0.7f, 0.3f},
        {"synthwave", true, true, true, true, false, false, false, false, 0.45f, 0.9f, 0.0f},
    }};
    // A number outside the table (a forced theme that does not exist) plays plain.
    static const ThemeTraits plain{"plain", false, false, false, false, false, false, false, false, 0.22f, 0.7f, 0.3f};
    return theme >= 0 && theme < kThemes ? rows[theme] : plain;
}
