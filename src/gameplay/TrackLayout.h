#pragma once
#include <array>
#include <vector>

#include "gameplay/GAME_PLAY.h"

// Where the track's next tile goes and what it carries: the section, the sideways position drawn
// from the section's table, the sweep, the label, the diamond and the decoys. Pure rules over the
// run's state and the tuning, drawing on the one random generator; no scene objects. The spawner
// calls the steps in this order for each tile and applies them to its pool (the tiles' own sweep
// draws in between, so the order of the draws is the track's).
class TrackLayout {
public:
    enum class Label { None, EndlessMode, NewHighScore };
    enum class Diamond { Leave, Hide, Place };

    // What the layout carries from tile to tile.
    struct Run {
        int spawnCount = -1;
        float prevPosX = 0;
        bool showedEndlessModeText = false;
        int bestScore = 0;
        bool endlessMode = false;  // the song's last part has begun: the next label says so
    };
    // The circumstances of one tile.
    struct Where {
        GAME_PLAY gamePlay = GAME_PLAY::NORMAL;
        bool openSong = false;   // a free catalogue song: its tiles never sweep
        int endlessCount = 0;    // restarts of the song in this run
        int poolSize = 0;        // tiles in the pool: the first round carries no label or diamond
        bool canLabel = false;   // the tile has a label
    };
    struct Tile {
        int number = 0;
        float x = 0, z = 0;
        bool moving = false;
        bool forward = false;  // the sweep's first direction
        Label label = Label::None;
    };
    static constexpr int kMaxDecoys = 16;
    using Decoys = std::array<float, kMaxDecoys>;

    // The section of the track a tile count falls in (one per Distance_Interval tiles).
    static int Section(int spawnCount);
    // The sideways positions a tile may take: widening with the section, the widest in endless
    // mode; a challenge layout has three lanes.
    static void Positions(int section, int endlessCount, GAME_PLAY gamePlay, std::vector<float>& out);
    // The next tile: number, place, sweep and label.
    static Tile Place(Run& run, const std::vector<float>& table, const Where& where);
    // The diamond: hidden in the first round, else now and then on a tile without a label when
    // it is free, less often as the ball speeds up.
    static Diamond DiamondFor(const Tile& tile, int poolSize, bool diamondFree, float timeScale);
    // The decoys beside a tile in a challenge layout: the other lanes (three lanes), or one of them
    // (two). Returns how many were written.
    static int DecoysFor(const Tile& tile, GAME_PLAY gamePlay, const std::vector<float>& table, Decoys& out);
};
