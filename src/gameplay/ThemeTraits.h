#pragma once

// What sets a theme's play apart, by name: one row per theme ("Theme0" .. "Theme7"). The scene
// builders and the track read these rather than theme numbers.
struct ThemeTraits {
    static constexpr int kThemes = 8;

    const char* name;
    // The tile is a filled body with a neon outline (its paint is "Obj/Color", decoys lose the
    // outline) and its label stands above it instead of widening it, fading on the hit.
    bool outlinedTile;
    bool labelAboveTile;
    bool extraTile;              // one more tile in the pool
    bool randomFirstBackground;  // a run starts on any of the backgrounds, not the first
    bool keepsBackground;        // no background change along the track
    bool tintedScenery;          // tinted trees beside the track and a haze over the horizon
    bool decoysDrop;             // a hit decoy drops away (else it slides back)
    bool tilesRiseFromBelow;     // new tiles fly up from below (else in from ahead)
    // How far a hit tile darkens toward black, in a run and in endless mode; decoys' darkening.
    float hitDarken;
    float hitDarkenEndless;
    float decoyDarken;

    // The row of a theme; a number outside the table gets a plain row.
    static const ThemeTraits& Of(int theme);
};
