/*
 * Builds the name and JSON parameters of each game report and hands them to the analytics service
 * through Send. Names come from the ToName tables and TRACK_NAME, so a change there changes what
 * is reported. State owned by other layers is pulled through the context functions at the moment
 * of the report, with a fallback or no report when they give nothing. Interstitial and
 * session-start reports also go to AppsFlyerInit. The session pair works across runs: End_Session
 * consumes a record kept in the settings store, while Start_Session needs no stored data.
 */
#include "services/AnalyticHelper.h"

#include <charconv>
#include <chrono>

#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "common/DateTimeText.h"
#include "platform/store/AnalyticsService.h"
#include "platform/core/OsServices.h"
#include "platform/store/SettingsStore.h"
#include "services/AppsFlyerInit.h"

using nlohmann::json;

namespace {
void Send(const std::string& name, json params) {
    // FireEvent's default data is a JSON null, which becomes an empty object here so that the
    // service gets an object in every case.
    if (!params.is_object()) params = json::object();
    AnalyticsService::LogEvent(name, std::move(params));
}

// Covers both ways of having no answer: a function that was never connected and one that returns
// nothing.
std::optional<std::string> Ask(const std::function<std::optional<std::string>()>& source) {
    return source ? source() : std::nullopt;
}

// Board id of a song: its path with every ".mp3" removed.
std::string WithoutMp3(std::string s) {
    // The search resumes where the text was cut, so "a.mp3.mp3" becomes "a". The match is
    // case-sensitive: ".MP3" stays.
    for (auto p = s.find(".mp3"); p != std::string::npos; p = s.find(".mp3", p)) s.erase(p, 4);
    return s;
}
}  // namespace

void AnalyticHelper::ButtonClick(FIRE_EVENT type) { Send(ToName(type), json::object()); }

void AnalyticHelper::FireEvent(FIRE_EVENT type, const json& data) { Send(ToName(type), data); }

void AnalyticHelper::FireString(const std::string& data) { Send(data, json::object()); }

void AnalyticHelper::PreviewSong_Click(const std::string& songName) {
    Send(ToName(FIRE_EVENT::PreviewSong), {{"SongName", WithoutMp3(songName)}});
}

void AnalyticHelper::ChangeTheme(int themeid) { Send(ToName(FIRE_EVENT::Change_Theme), {{"ThemeID", themeid}}); }

void AnalyticHelper::Rank_View(FIRE_EVENT type, const std::string& boardID) {
    Send(ToName(type), {{"SongName", WithoutMp3(boardID)}});
}

void AnalyticHelper::LocalSongAdd(int type) {
    const char* kind = type == 2 ? "Video" : type == 3 ? "Diamond" : "Free";
    Send(ToName(FIRE_EVENT::LocalSong_Add), {{"Type", kind}});
}

json AnalyticHelper::GetDefaultParam(bool includeScreen) {
    json p = json::object();
    // The location is always present when asked for; with no known screen it reads "POPUP_CLOSE".
    if (includeScreen)
        p[TRACK_NAME::location] = Ask(AnalyticHelper::context.currentLocation).value_or(ToName(LOCATION_NAME::POPUP_CLOSE));
    return p;
}

void AnalyticHelper::Fad(Click_Impression ci) {
    // The prefix and the member name make the event, as in "fad_impression". For AppsFlyer there
    // are only two keys, so a finish counts under the click key as well.
    Send(std::string(TRACK_NAME::fad) + ToName(ci), GetDefaultParam(true));
    AppsFlyerInit::TrackAd(ci == Click_Impression::impression ? AppsFlyerInit::KEY::interstitial_ads
                                                               : AppsFlyerInit::KEY::interstitial_ads_click);
}

void AnalyticHelper::Song(SONG_STATUS st, const Item& song, float song_time, int count, SONG_PLAY_COST cost) {
    json p = GetDefaultParam(false);
    // Without RemoteFilesData the song counts as not local and is reported with its path and name.
    bool local = RemoteFilesData::instance && RemoteFilesData::instance->IsLocalSong(song.path);
    if (local) {
        // Every local song shares this one id; its path, name and type are left out.
        p[TRACK_NAME::song_id] = TRACK_NAME::local_song;
    } else {
        p[TRACK_NAME::song_id] = song.path;
        p[TRACK_NAME::item_name] = song.name;
        p[TRACK_NAME::song_unlock] = song.type;
    }
    // A time of zero or less is omitted rather than sent as 0.
    if (song_time > 0) p[TRACK_NAME::song_time] = song_time;
    // The count and cost matter only for these two statuses, each under its own parameter names;
    // for the others both arguments are ignored.
    if (st == SONG_STATUS::song_retry) {
        p[TRACK_NAME::retry_times] = std::to_string(count);
        p[TRACK_NAME::retry_cost] = ToName(cost);
    } else if (st == SONG_STATUS::song_revival) {
        p[TRACK_NAME::revival_times] = std::to_string(count);
        p[TRACK_NAME::revival_cost] = ToName(cost);
    }
    Send(ToName(st), std::move(p));
}

void AnalyticHelper::Currency_Income(Income_Type income_type, float income_value) {
    if (income_type == Income_Type::NONE) return;
    Send(TRACK_NAME::currency_income,
         {{TRACK_NAME::item_source, ToName(income_type)}, {TRACK_NAME::item_value, NumberText(income_value)}});
}

void AnalyticHelper::Item_Buy(Buy_Type item_type, const std::string& item_name, float item_value,
                              const std::string& item_id) {
    // Spending is reported as a negative amount: a price of 20 goes out as "-20". A price of 0
    // negates to minus zero, which NumberText turns into "0".
    json p = {{TRACK_NAME::item_type, ToName(item_type)},
              {TRACK_NAME::item_name, item_name},
              {TRACK_NAME::item_value, NumberText(-item_value)}};
    if (!item_id.empty()) p[TRACK_NAME::item_id] = item_id;
    Send(TRACK_NAME::item_buy, std::move(p));
}

void AnalyticHelper::Item_Usage(Buy_Type item_type, const std::string& item_name) {
    json p = GetDefaultParam(true);
    p[TRACK_NAME::item_type] = ToName(item_type);
    p[TRACK_NAME::item_name] = item_name;
    Send(TRACK_NAME::item_usage, std::move(p));
}

void AnalyticHelper::Tutorial(const std::string& name, float total_time, int score, int stars, int revival_times,
                              int retry_times) {
    json p = json::object();
    // Only the finish event carries results; any other name is sent without parameters.
    if (name == TRACK_NAME::tutorial_finish) {
        p[TRACK_NAME::total_time] = total_time;
        p[TRACK_NAME::score] = score;
        p[TRACK_NAME::stars] = stars;
        p[TRACK_NAME::revival_times] = revival_times;
        p[TRACK_NAME::retry_times] = retry_times;
    }
    Send(name, std::move(p));
}

void AnalyticHelper::Screen(LOCATION_NAME name) { Send(TRACK_NAME::screen, {{TRACK_NAME::item_name, ToName(name)}}); }

void AnalyticHelper::ABTest() {
    // With no test running there is no report at all.
    if (auto name = Ask(context.abTestReport)) FireString(*name);
}

void AnalyticHelper::End_Session() {
    // The Duration key marks that a record exists. Deleting it below keeps the same session from
    // being reported twice; the Play value stays in the store but is not read again until a new
    // Duration is written.
    if (!SettingsStore::HasKey(SESSION_RECORD::Duration)) return;
    float duration = SettingsStore::GetFloat(SESSION_RECORD::Duration, 0);
    float play = SettingsStore::GetFloat(SESSION_RECORD::Play, 0);
    SettingsStore::DeleteKey(SESSION_RECORD::Duration);
    Send(TRACK_NAME::session, {{TRACK_NAME::country, DeviceCountry()},
                               {TRACK_NAME::duration, NumberText(duration)},
                               {TRACK_NAME::play, NumberText(play)},
                               {TRACK_NAME::end_time, NowText()}});
}

void AnalyticHelper::Start_Session() {
    // Shares its event name with End_Session; the start_time parameter tells the two apart.
    Send(TRACK_NAME::session, {{TRACK_NAME::country, DeviceCountry()}, {TRACK_NAME::start_time, NowText()}});
    AppsFlyerInit::TrackSession();
}

std::string AnalyticHelper::NumberText(float v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    // Gives the shortest text that reads back as the same float, independent of the locale. That
    // fits easily in 32 characters, so the "0" below is only a guard.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string AnalyticHelper::DeviceCountry() {
    if (auto name = Ask(context.deviceCountry)) return *name;
    return OsServices::DeviceModel();  // before the music player is up (the first session start)
}

std::string AnalyticHelper::NowText() { return DateTimeText::Format(DateTimeText::Now()); }
