#pragma once
#include <string>
#include <vector>

// Every stored tuning key with the value a fresh device resolves offline, under the shipped
// deployment settings (assets/deploy.json). kind as in the settings store: 0 int, 1 float, 2 text.
struct TuningDefault {
    std::string key;
    int kind;
    double number;
    std::string text;
};

inline const std::vector<TuningDefault>& TuningDefaults() {
    static const std::vector<TuningDefault> rows = {
        {"FingerSensitivity", 1, 3, ""},
        {"FingerSpeed", 1, 30, ""},
        {"CameraFollowSpeed", 1, 30, ""},
        {"JumpHeight", 1, 5, ""},
        {"Block_MaxDistance", 1, 4.5, ""},
        {"Block_Span", 1, 9, ""},
        {"FixLatency_Superpowered", 1, 0, ""},
        {"UpSpeedMax", 1, 1.2, ""},
        {"Block_DeltaSize", 1, 0.25, ""},
        {"Block_PerfectSize", 1, 0.02, ""},
        {"Block_MaxSize", 1, 6, ""},
        {"Block_MinSize", 1, 1, ""},
        {"Block_Sag", 1, 0.65, ""},
        {"Block_MovingTime", 1, 0.6, ""},
        {"PushNewSongDate", 1, 2, ""},
        {"Block_Total", 0, 5, ""},
        {"UpSpeedFromScore", 0, 30, ""},
        {"ContinueMax", 0, 1, ""},
        {"Block_EndlessMovingOnly", 0, 1, ""},
        {"Video_LocalSong", 0, 2, ""},
        {"PriceBall", 0, 20, ""},
        {"PriceTheme", 0, 20, ""},
        {"Tutorial_AdsStar", 0, 2, ""},
        {"Block_PerfectTrigger", 0, 5, ""},
        {"Block_BadTrigger", 0, 5, ""},
        {"UnlockAllSongs", 0, 0, ""},
        {"DiamondsRate", 0, 10, ""},
        {"StarBonus", 0, 10, ""},
        {"DefaultThemeNew", 0, 5, ""},
        {"DiamondsVideoBonus", 0, 20, ""},
        {"RateAtScore", 0, 200, ""},
        {"RateAtPlayCount", 0, 5, ""},
        {"Unlock_NewChallenge", 0, 5, ""},
        {"ConfigPathNew2", 2, 0, "http://127.0.0.1:8765/songconfig.json"},
        {"DataPath", 2, 0, "http://127.0.0.1:8765/songs/"},
        {"DataVersion", 2, 0, "4.0"},
        {"LanguageVersion", 2, 0, "2.0"},
        {"Distance_Interval", 0, 20, ""},
        {"Distance_MinMax1", 2, 0, "1:3"},
        {"Distance_MinMax2", 2, 0, "2:4"},
        {"Distance_MinMax3", 2, 0, "2:5"},
        {"Distance_MinMax4", 2, 0, "3:6"},
        {"ActiveBanner", 0, 1, ""},
    };
    return rows;
}
