/*
 * Defines the vocabulary of the analytics reports: enumerations whose values index the name tables
 * behind ToName, and string constants for event names, parameter names and stored keys. The values
 * must stay contiguous from 0, because each one is used directly as an array index. Renaming a
 * member or a text changes the reported data, and for SESSION_RECORD also which stored values are
 * found.
 */
#pragma once
#include <cstdint>

// The enumerations of the analytics reports. Each is reported by its member's name (ToName).

// The event name of a song report.
enum class SONG_STATUS : std::int32_t {
    // Sent as the whole event name by AnalyticHelper::Song. Only song_retry and song_revival add a
    // count and a cost.
    song_fail = 0,
    song_start = 1,
    song_end = 2,
    song_retry = 3,
    song_revival = 4,
    song_result = 5,
};

// Reported as the retry or revival cost, by the texts in kCost, which are written out by hand and
// must be kept in this order.
enum class SONG_PLAY_COST : std::int32_t { None = 0, Diamonds = 1, RewardVideo = 2, Live = 3, Free = 4 };

// Appended to an event prefix ("fad_" ...).
enum class Click_Impression : std::int32_t { click = 0, impression = 1, finish = 2 };

// The single list behind both the FIRE_EVENT members and their names. Each use passes a macro as
// X, which is applied to every entry in turn. Position sets the value, from Start at 0 to
// BannerAds_LoadFailed at 48, so inserting in the middle shifts all later values. A new entry also
// needs the count of 49 asserted beside the name table raised.
#define BEATBOUNCE_FIRE_EVENTS(X)                                                                      \
    X(Start) X(Play) X(Continue) X(Finish) X(Button_Menu) X(Button_FreeVideo) X(Button_Share)          \
    X(Button_Tips) X(Button_Replay) X(Button_DailyReward) X(Button_Shop) X(Button_Settings)            \
    X(Button_Rate_Us) X(Wrong_Play) X(Wrong_Play_Fixed) X(First_Open_Game) X(DailyReward_1)            \
    X(DailyReward_2) X(DailyReward_3) X(DailyReward_4) X(DailyReward_5) X(Change_Language)             \
    X(Change_Theme) X(Change_Ball) X(VideoNoneSkipable_Attempt) X(VideoNoneSkipable_Play)              \
    X(VideoNoneSkipable_Finish) X(VideoNoneSkipable_Loaded) X(VideoNoneSkipable_LoadFailed)            \
    X(VideoSkipable_Attempt) X(VideoSkipable_Play) X(VideoSkipable_Finish) X(PreviewSong)              \
    X(Facebook_Login) X(Facebook_Share) X(Twitter_Share) X(Friend_Rank_View) X(Global_Rank_View)       \
    X(Notifications_Click) X(LocalSong) X(LocalSong_Add) X(LocalSong_Remove) X(Change_Adn)             \
    X(FreeVideo_AutoOpen) X(FreeVideo_Click_Normal) X(FreeVideo_Click_Force) X(BannerAds_Show)         \
    X(BannerAds_Loaded) X(BannerAds_LoadFailed)

// Plain game events; the event name is the member's name.
enum class FIRE_EVENT : std::int32_t {
// Turns each entry into an enumerator followed by a comma; without explicit values the compiler
// numbers them from 0.
#define BEATBOUNCE_ENUM_MEMBER(n) n,
    BEATBOUNCE_FIRE_EVENTS(BEATBOUNCE_ENUM_MEMBER)
#undef BEATBOUNCE_ENUM_MEMBER
};

// The screen or popup the player is on.
enum class LOCATION_NAME : std::int32_t {
    // Also the location reported when the current screen is unknown.
    POPUP_CLOSE = 0,
    HOME = 1,
    SETTINGS = 2,
    ACHIEVEMENT = 3,
    SHOP = 4,
    LEADERBOARD = 5,
    FREE_GIFT = 6,
    BALL_LIST = 7,
    PREPARE_GAME = 8,
    RESULT_GAME = 9,
    CONTINUE_GAME = 10,
    TIPS = 11,
    DAILY_GIFT = 12,
    LANGUAGE_SELECTION = 13,
    SELECT_LOCALSONG = 14,
    RATE_US = 15,
    ACHIEVEMENT_POPUP = 16,
    CREDIT = 17,
    LOADING_GAME = 18,
    DOWNLOAD_SONG = 19,
    PLAY_GAME = 20,
    UNLOCK_PUSH_SONG = 21,
};

// The argument's type picks the overload and thereby the table. The returned text is a literal, so
// callers may keep the pointer and must not free it.
const char* ToName(SONG_STATUS v);
const char* ToName(SONG_PLAY_COST v);
const char* ToName(Click_Impression v);
const char* ToName(FIRE_EVENT v);
const char* ToName(LOCATION_NAME v);

// Event and parameter names; each text equals its name, the four prefixes end with '_'.
// Settings-store keys of the previous session's record: the settings write it, End_Session reports it.
struct SESSION_RECORD {
    // Its presence tells End_Session that there is a session to report, and it is deleted once
    // read. Renaming the key would leave a record already stored on a device unreported.
    static constexpr const char* Duration = "Session_Duration";
    static constexpr const char* Play = "Session_Play";
};

// Plain C strings: comparing two of them with == compares pointers, so one side has to be a
// std::string, as in AnalyticHelper::Tutorial.
struct TRACK_NAME {
    static constexpr const char* rad = "rad_";
    // Completed with a Click_Impression name, giving for example "fad_click".
    static constexpr const char* fad = "fad_";
    static constexpr const char* bad = "bad_";
    // The texts of these three also stand in kSongStatus, from which Song takes its event names,
    // so a rename has to touch both.
    static constexpr const char* song_start = "song_start";
    static constexpr const char* song_fail = "song_fail";
    static constexpr const char* song_end = "song_end";
    static constexpr const char* share = "share";
    // Used for more than items: song reports put the song's name here and screen reports the
    // location's name.
    static constexpr const char* item_name = "item_name";
    static constexpr const char* item_buy = "item_buy";
    static constexpr const char* item_type = "item_type";
    static constexpr const char* item_price = "item_price";
    // Sent as text from NumberText, positive for income and negative for a purchase.
    static constexpr const char* item_value = "item_value";
    static constexpr const char* item_id = "item_id";
    static constexpr const char* item_source = "item_source";
    static constexpr const char* item_usage = "item_usage";
    static constexpr const char* currency_income = "currency_income";
    // One event for both ends of a session: a start carries start_time, an end carries end_time,
    // duration and play.
    static constexpr const char* session = "session";
    static constexpr const char* abtesting = "abtesting";
    static constexpr const char* location = "location";
    static constexpr const char* reward = "reward";
    static constexpr const char* song_name = "song_name";
    static constexpr const char* song_id = "song_id";
    static constexpr const char* song_type = "song_type";
    static constexpr const char* song_unlock = "song_unlock";
    static constexpr const char* song_time = "song_time";
    // A value rather than a parameter name: it replaces the path under song_id for local songs.
    static constexpr const char* local_song = "local_song";
    static constexpr const char* name = "name";
    static constexpr const char* sample = "sample";
    static constexpr const char* start_time = "start_time";
    static constexpr const char* end_time = "end_time";
    static constexpr const char* duration = "duration";
    static constexpr const char* play = "play";
    static constexpr const char* country = "country";
    static constexpr const char* revival_cost = "revival_cost";
    // Text in song reports but a number in the tutorial report; retry_times follows the same
    // split.
    static constexpr const char* revival_times = "revival_times";
    static constexpr const char* retry_cost = "retry_cost";
    static constexpr const char* retry_times = "retry_times";
    static constexpr const char* loading = "loading";
    static constexpr const char* main_menu = "main_menu";
    static constexpr const char* tutorial = "tutorial";
    static constexpr const char* tutorial_start = "tutorial_start";
    // The one tutorial event that carries results, recognised by this exact text.
    static constexpr const char* tutorial_finish = "tutorial_finish";
    static constexpr const char* total_time = "total_time";
    static constexpr const char* score = "score";
    static constexpr const char* stars = "stars";
    static constexpr const char* screen = "screen";
};
