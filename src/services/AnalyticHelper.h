#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/EconomyEnums.h"
#include "services/AnalyticsEnums.h"

class Item;

// Every game report with parameters goes through here to the analytics service. Reports are
// fire-and-forget: nothing waits and nothing fails toward the caller.
class AnalyticHelper {
public:
    static void ButtonClick(FIRE_EVENT type);
    static void FireEvent(FIRE_EVENT type, const nlohmann::json& data = nullptr);
    static void FireString(const std::string& data);
    static void PreviewSong_Click(const std::string& songName);
    static void ChangeTheme(int themeid);
    static void Rank_View(FIRE_EVENT type, const std::string& boardID);
    // 2: added by video, 3: by diamonds, else free.
    static void LocalSongAdd(int type);
    // A new parameter set, with the current screen under "location" when includeScreen.
    static nlohmann::json GetDefaultParam(bool includeScreen);
    static void Fad(Click_Impression ci);
    static void Song(SONG_STATUS st, const Item& song, float song_time, int count, SONG_PLAY_COST cost);
    // Diamond income by source; spending (NONE) is not reported.
    static void Currency_Income(Income_Type income_type, float income_value);
    static void Item_Buy(Buy_Type item_type, const std::string& item_name, float item_value, const std::string& item_id);
    static void Item_Usage(Buy_Type item_type, const std::string& item_name);
    static void Tutorial(const std::string& name, float total_time, int score, int stars, int revival_times,
                         int retry_times);
    static void Screen(LOCATION_NAME name);
    static void ABTest();
    // Reports the previous session from the stored record, if there is one.
    static void End_Session();
    static void Start_Session();

    // Number text as reports carry it: shortest form, no trailing zeros ("-20", "1.5").
    static std::string NumberText(float v);
    // Sent as the "country" of the session reports: the device model, as the music player names it.
    static std::string DeviceCountry();
    // Current local time as text, in the settings' date-time form.
    static std::string NowText();

    // What the reports read from the layers above, connected at start; each gives nothing while
    // its owner is not up: the screen shown now, the running A/B test's report name (name + "A"
    // or "B"), the device name of the music player.
    struct Context {
        std::function<std::optional<std::string>()> currentLocation;
        std::function<std::optional<std::string>()> abTestReport;
        std::function<std::optional<std::string>()> deviceCountry;
    };
    static inline Context context;
};
