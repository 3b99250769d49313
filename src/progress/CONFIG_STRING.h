#pragma once
#include "services/AnalyticsEnums.h"

// Settings-store keys of the player data and the settings. Keys with a suffix or prefix are
// joined with the song path or test name by the code that uses them.
struct CONFIG_STRING {
    // player data
    static constexpr const char* Diamonds = "diamonds";
    static constexpr const char* CurrentSong = "current_song";
    static constexpr const char* BestScore = "bestscore";  // + path
    static constexpr const char* BestStars = "beststars";  // + path
    static constexpr const char* SongVersion = "v";        // + path
    static constexpr const char* SongUnlockCount = "SongUnlockCount";
    static constexpr const char* Balls = "balls";
    static constexpr const char* SelectedBall = "selected_ball";
    static constexpr const char* Themes = "themes";
    static constexpr const char* SelectedTheme = "selected_theme";  // alone, or path + it
    static constexpr const char* ThemeChosen = "theme_chosen";      // 1 once the player picked a theme
    static constexpr const char* ThemeArray = "ThemeArray";

    // settings and session counters
    static constexpr const char* Music = "music";
    static constexpr const char* Sound = "sound";
    static constexpr const char* Intro = "intro";
    static constexpr const char* LanguageID = "language_id";
    static constexpr const char* DataVersion = "data_version";
    static constexpr const char* LanguageVersion = "language_version";
    static constexpr const char* DailyGiftDate = "dailygift_date";
    static constexpr const char* DailyGiftNumber = "dailygift_number";
    static constexpr const char* HourlyGiftTime = "hourlygift_time";
    static constexpr const char* FreeAddSong = "FreeAddSong";
    static constexpr const char* TutorialAd = "TutorialAd";
    static constexpr const char* ABTest = "ABTest_op";  // + test name
    static constexpr const char* Session_Duration = SESSION_RECORD::Duration;
    static constexpr const char* Session_Play = SESSION_RECORD::Play;
};
