#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/SingleInstance.h"

// Milestone and counting reports. The operations are static and work without the object; the
// object only marks that the service is up for the whole process.
class AppsFlyerInit : public SingleInstance<AppsFlyerInit> {
public:
    enum class KEY : std::int32_t {
        lvup = 0,
        video_ads = 1,
        interstitial_ads = 2,
        video_ads_click = 3,
        interstitial_ads_click = 4,
        banner_ad_click = 5,
        firstopen = 6,
        session = 7,
    };
    static const char* ToName(KEY k);

    void Awake() override;

    // Event named k; the first open also reports the unlock progress.
    static void TrackEvent(KEY k);
    // "lvup_" + unlocked catalogue songs up to 10, then "lvup_maxminus2" and "lvup_max" near the end.
    static void TrackLvl();
    // Event named k, then k + "_" + its count bucket.
    static void TrackAd(KEY k);
    static void TrackSession();
    // Counts one more firing of k (stored under "COUNT_" + k) and gives the text reported with it:
    // "1" the first time, the count rounded up to the next multiple of N above it (the count
    // itself for "session"), "N" past max.
    static std::string GetCountNumber(const std::string& k, int N, int max);

    // The player's unlocked song count, from the player data above (connected at start); nothing
    // while it is not up.
    static inline std::function<std::optional<int>()> songUnlockCount;
};
