#pragma once

// What the runs of this process came to, for the closing line of a headless run.
struct PlayTally {
    static inline int landings = 0;
    static inline int deaths = 0;
    static inline int bestScore = 0;

    static void Landed(int score) {
        ++landings;
        if (score > bestScore) bestScore = score;
    }
    static void Died() { ++deaths; }
    static void Reset() { landings = deaths = bestScore = 0; }
};
