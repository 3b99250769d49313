#pragma once
#include <string>

#include "common/SingleInstance.h"

// The signed-in player and the scores of the leaderboards. The local score bookkeeping always
// runs, with or without a player signed in (and without an instance).
class CoreUser : public SingleInstance<CoreUser> {
public:
    static constexpr const char* kTotalBoard = "Total";

    void Awake() override { ClaimInstance(); }

    // A new best score of a song: stored, and the "Total" of all catalogue best scores with it.
    static void ReportScore(int score, const std::string& songID);
    // The sum of the best scores of the catalogue songs.
    static int TotalBestScore();
};
