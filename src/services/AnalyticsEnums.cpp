/*
 * Maps the report enumerations to their texts through arrays indexed by the enum value. Order in
 * an array must therefore follow the values in the header.
 */
#include "services/AnalyticsEnums.h"

#include <iterator>

namespace {
// N is deduced from the array, so the range check follows its length. A value outside it gives an
// empty string, never null.
template <std::size_t N>
const char* Pick(const char* const (&names)[N], std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[i] : "";
}

constexpr const char* kSongStatus[] = {"song_fail", "song_start", "song_end", "song_retry", "song_revival", "song_result"};
constexpr const char* kCost[] = {"None", "Diamonds", "RewardVideo", "Live", "Free"};
constexpr const char* kClick[] = {"click", "impression", "finish"};
// Expanded from the same list as FIRE_EVENT, so names and values cannot drift apart.
constexpr const char* kFire[] = {
#define BEATBOUNCE_ENUM_NAME(n) #n,
    BEATBOUNCE_FIRE_EVENTS(BEATBOUNCE_ENUM_NAME)
#undef BEATBOUNCE_ENUM_NAME
};
constexpr const char* kLocation[] = {
    "POPUP_CLOSE",  "HOME",          "SETTINGS",     "ACHIEVEMENT",        "SHOP",
    "LEADERBOARD",  "FREE_GIFT",     "BALL_LIST",    "PREPARE_GAME",       "RESULT_GAME",
    "CONTINUE_GAME", "TIPS",         "DAILY_GIFT",   "LANGUAGE_SELECTION", "SELECT_LOCALSONG",
    "RATE_US",      "ACHIEVEMENT_POPUP", "CREDIT",   "LOADING_GAME",       "DOWNLOAD_SONG",
    "PLAY_GAME",    "UNLOCK_PUSH_SONG"};
// Catches a missing or extra entry, not two swapped ones. Adding a location means changing the
// enum, the array and this count.
static_assert(std::size(kLocation) == 22);
static_assert(std::size(kFire) == 49);
}  // namespace

const char* ToName(SONG_STATUS v) { return Pick(kSongStatus, static_cast<std::int32_t>(v)); }
const char* ToName(SONG_PLAY_COST v) { return Pick(kCost, static_cast<std::int32_t>(v)); }
const char* ToName(Click_Impression v) { return Pick(kClick, static_cast<std::int32_t>(v)); }
const char* ToName(FIRE_EVENT v) { return Pick(kFire, static_cast<std::int32_t>(v)); }
const char* ToName(LOCATION_NAME v) { return Pick(kLocation, static_cast<std::int32_t>(v)); }
