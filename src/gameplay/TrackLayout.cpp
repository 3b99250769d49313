/*
 * Turns a tile count and the tuning values into a track: the section picks a width range, the
 * range becomes a table of sideways positions, and tiles draw their place from it. Run carries the
 * count and the last position between calls, so tiles must be placed one after another. The
 * diamond and decoy steps read the finished tile, since a label rules out both.
 */
#include "gameplay/TrackLayout.h"

#include <cmath>

#include "content/RemoteVariables.h"
#include "platform/core/Random.h"

namespace {
constexpr float kEps = 1e-4f;
bool Near(float a, float b) { return std::fabs(a - b) <= kEps; }
}  // namespace

int TrackLayout::Section(int spawnCount) {
    int interval = RemoteVariables::Distance_Interval;
    return interval == 0 ? 0 : spawnCount / interval;
}

void TrackLayout::Positions(int section, int endlessCount, GAME_PLAY gamePlay, std::vector<float>& out) {
    float mn = 0, mx = 0;
    const RemoteVariables::Float2* pair = nullptr;
    if (section > 2 || endlessCount >= 1)
        pair = &RemoteVariables::Distance_MinMax4;
    else if (section == 2)
        pair = &RemoteVariables::Distance_MinMax3;
    else if (section == 1)
        pair = &RemoteVariables::Distance_MinMax2;
    else if (section == 0)
        pair = &RemoteVariables::Distance_MinMax1;
    if (pair) {
        mn = (*pair)[0];
        mx = (*pair)[1];
    }
    if (gamePlay != GAME_PLAY::NORMAL) {
        // Side lanes must lie beyond Block_MaxSize: with a maximum of 2 and mx of 1.5 the lanes
        // are -2.1, 0 and 2.1.
        float m = mx <= RemoteVariables::Block_MaxSize ? RemoteVariables::Block_MaxSize + 0.1f : mx;
        out.assign({-m, 0, m});
        return;
    }
    float d = mx - mn;
    // Repeats weight the draw: eight of the fourteen entries are mx, so the widest position comes
    // up most often.
    out.assign({0, mn, mn + 0.2f * d, mn + 0.4f * d, mn + 0.6f * d, mn + 0.8f * d, mx, mx, mx, mx, mx, mx, mx, mx});
}

TrackLayout::Tile TrackLayout::Place(Run& run, const std::vector<float>& table, const Where& where) {
    const int n = static_cast<int>(table.size());
    Tile t;
    run.spawnCount += 1;
    const int k = run.spawnCount;
    t.number = k;
    t.z = RemoteVariables::Block_Span * static_cast<float>(k);

    if (k > 2) {
        int i = k == 3 ? Random::Range(n - 2, n) : Random::Range(0, n);
        // After a tile on the right, a positive draw is mirrored to the left seven times in eight;
        // after one on the left it stays positive.
        if (run.prevPosX > 0 && table[i] > 0)
            t.x = Random::Range(0, 8) != 0 ? -table[i] : table[i];
        else
            t.x = table[i];
        run.prevPosX = t.x;
    }
    t.forward = Random::Range(0, 2) == 0;

    if (!where.openSong && where.gamePlay == GAME_PLAY::NORMAL) {
        // The draw comes before the count test, so early tiles use up a random number too.
        bool rule = Random::Range(0, 10) == 0 && k > RemoteVariables::UpSpeedScore;
        if (where.endlessCount > 0)
            t.moving = rule;
        else if (RemoteVariables::Block_EndlessMovingOnly == 0)
            t.moving = rule;
    }

    if (k > where.poolSize && where.canLabel) {
        if (run.endlessMode && !run.showedEndlessModeText) {
            t.label = Label::EndlessMode;
            run.showedEndlessModeText = true;
            // Both labels fall due on this tile, so the record moves on: at 50 it becomes 51 and
            // the next tile can announce it.
            if (k == run.bestScore) run.bestScore += 1;
        } else if (k == run.bestScore) {
            t.label = Label::NewHighScore;
        }
    }
    if (t.label != Label::None) {
        // A label tile stands still in the middle.
        t.moving = false;
        t.x = 0;
    }
    return t;
}

TrackLayout::Diamond TrackLayout::DiamondFor(const Tile& tile, int poolSize, bool diamondFree, float timeScale) {
    if (tile.number <= poolSize) return Diamond::Hide;
    if (tile.label != Label::None || !diamondFree) return Diamond::Leave;
    // A rate of 10 at time scale 1.5 gives one chance in 15.
    int w = static_cast<int>(timeScale * static_cast<float>(RemoteVariables::DiamondsRate));
    return Random::Range(0, w) == 1 ? Diamond::Place : Diamond::Leave;
}

int TrackLayout::DecoysFor(const Tile& tile, GAME_PLAY gamePlay, const std::vector<float>& table, Decoys& out) {
    if (tile.label != Label::None || gamePlay == GAME_PLAY::NORMAL) return 0;
    int count = 0;
    if (gamePlay == GAME_PLAY::GRID3) {
        for (float p : table)
            if (!Near(p, tile.x) && count < kMaxDecoys) out[count++] = p;
        return count;
    }
    const int n = static_cast<int>(table.size());
    int g = 0;
    for (int i = 0; i < n; ++i)
        if (Near(table[i], tile.x)) {
            g = i;
            break;
        }
    // From an outer lane the decoy takes the middle one; from the middle a coin toss picks a side.
    out[count++] = (g == 0 || g == 2) ? table[1] : (Random::Range(0, 2) == 0 ? table[0] : table[2]);
    return count;
}
