/*
 * Turns game milestones into analytics events that carry no parameters: all a report says is in
 * its name. The base names come from ToName; ads and sessions add a suffix from GetCountNumber,
 * which keeps its counters in SettingsStore, and TrackLvl builds its names from the unlock count.
 */
#include "services/AppsFlyerInit.h"

#include <nlohmann/json.hpp>

#include "content/RemoteFilesData.h"
#include "platform/store/AnalyticsService.h"
#include "platform/store/SettingsStore.h"

namespace {
void Send(const std::string& name) { AnalyticsService::LogEvent(name, nlohmann::json::object()); }
}  // namespace

const char* AppsFlyerInit::ToName(KEY k) {
    switch (k) {
        case KEY::lvup: return "lvup";
        case KEY::video_ads: return "video_ads";
        case KEY::interstitial_ads: return "interstitial_ads";
        case KEY::video_ads_click: return "video_ads_click";
        case KEY::interstitial_ads_click: return "interstitial_ads_click";
        case KEY::banner_ad_click: return "banner_ad_click";
        case KEY::firstopen: return "firstopen";
        case KEY::session: return "session";
    }
    return "";
}

void AppsFlyerInit::Awake() { ClaimInstance(); }

void AppsFlyerInit::TrackEvent(KEY k) {
    Send(ToName(k));
    if (k == KEY::firstopen) TrackLvl();
}

void AppsFlyerInit::TrackLvl() {
    std::optional<int> unlocked = songUnlockCount ? songUnlockCount() : std::nullopt;
    if (!unlocked) return;
    int n = *unlocked;
    // Without a song list the total is 0, which neither later test can match because n is above 10
    // there.
    std::size_t total = RemoteFilesData::instance ? RemoteFilesData::instance->songList.size() : 0;
    // Tested first, so 10 unlocked songs out of 12 give "lvup_10" and not "lvup_maxminus2".
    if (n <= 10)
        Send("lvup_" + std::to_string(n));
    else if (total == static_cast<std::size_t>(n) + 2)
        Send("lvup_maxminus2");
    else if (total == static_cast<std::size_t>(n))
        Send("lvup_max");
}

void AppsFlyerInit::TrackAd(KEY k) {
    std::string name = ToName(k);
    Send(name);
    Send(name + "_" + GetCountNumber(name, 5, 15));
}

void AppsFlyerInit::TrackSession() {
    std::string name = ToName(KEY::session);
    Send(name + "_" + GetCountNumber(name, 5, 15));
}

std::string AppsFlyerInit::GetCountNumber(const std::string& k, int N, int max) {
    std::string key = "COUNT_" + k;
    int p = SettingsStore::GetInt(key, 0) + 1;
    // Stored before the returns below, so firings past max are still counted.
    SettingsStore::SetInt(key, p);
    if (p < 2) return std::to_string(p);
    if (p > max) return "N";
    if (k == ToName(KEY::session) || N <= 0) return std::to_string(p);
    // With N = 5, p = 2 gives "5", p = 5 gives "10" and p = 15 gives "20".
    return std::to_string(p + N - (p % N));
}
