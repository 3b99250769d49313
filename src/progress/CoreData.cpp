/*
 * Keeps the player's progress in the settings store and answers what is unlocked, selected and
 * scored. Getters read the store at each call; only the diamond balance and the theme order are
 * held in fields, so those two have to be written together with their stored copies. Unlocking a
 * song runs through the whole class: the song is looked up in the catalogue, counted, marked open,
 * checked against achievements and then given a theme that depends on the new count. Awake has to
 * claim the instance before Start loads the balance and connects to the catalogue's signal.
 */
#include "progress/CoreData.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "progress/Configuration.h"
#include "services/AnalyticHelper.h"
#include "services/AppsFlyerInit.h"

namespace {
// Falls back to 8, the same value Configuration starts with, so theme code works before that
// object exists.
int TotalThemes() { return Configuration::instance ? Configuration::instance->totalThemes : 8; }
}  // namespace

// Clears the shared pointer only if it names this object, so destroying a duplicate leaves the
// live store connected.
CoreData::~CoreData() {
    if (SongRecords::current == this) SongRecords::current = nullptr;
}

void CoreData::Awake() {
    if (ClaimInstance()) SongRecords::current = this;
}

void CoreData::Start() {
    if (!IsInstance()) return;
    if (RemoteFilesData::instance)
        songListLoaded_ = RemoteFilesData::instance->onSongListLoaded.Connect([this] { UpdateAchievement(); });
    // A store without a balance gives 15 diamonds. The 15 is not written back here; the first
    // SetDiamonds stores it.
    diamonds = SettingsStore::GetInt(CONFIG_STRING::Diamonds, 15);
    // Goes through SetDiamonds, so a debug deployment also overwrites the stored balance with 2000
    // at each start.
    if (Configuration::instance && Configuration::instance->isDebug) SetDiamonds(2000);
}

void CoreData::OnDestroy() {
    // The connected lambda captures this, so it must be gone before the object is. An id of 0
    // means Start made no connection.
    if (songListLoaded_ && RemoteFilesData::instance) RemoteFilesData::instance->onSongListLoaded.Disconnect(songListLoaded_);
}

// The first record flagged as new challenge decides alone; later ones are not looked at. Its
// status comes from the store, where a missing key reads as 0, and both unlocked and already
// rewarded count as open.
bool CoreData::CheckNewChallenge() const {
    for (const auto& a : achievementList)
        if (a.isNewChallenge()) {
            auto s = static_cast<AchievementStatus>(SettingsStore::GetInt(a.Key(), 0));
            return s == AchievementStatus::UNLOCK || s == AchievementStatus::RECEIVED;
        }
    return false;
}

void CoreData::UpdateAchievement() {
    for (auto& a : achievementList) a.UpdateStatus(true);
}

void CoreData::SetDiamonds(int amount) {
    diamonds = amount;
    SettingsStore::SetInt(CONFIG_STRING::Diamonds, diamonds);
}

void CoreData::IncreaseDiamonds(int change) { SetDiamonds(diamonds + change); }

// Imported songs are searched before the catalogue, so an id present in both gives the imported
// one. The fallback tests the catalogue's own type text, not the player's unlock state.
std::shared_ptr<Item> CoreData::GetCurrentSong() const {
    RemoteFilesData* files = RemoteFilesData::instance;
    if (!files) return nullptr;
    std::string id = SettingsStore::GetString(CONFIG_STRING::CurrentSong, "");
    if (auto s = files->localSongList.Find(id)) return s;
    if (auto s = files->songList.Find(id)) return s;
    for (const auto& s : files->songList)
        if (s->type == "OPEN") return s;
    if (!files->localSongList.empty()) return files->localSongList.at(0);
    return nullptr;
}

void CoreData::SetCurrentSong(const std::string& id) { SettingsStore::SetString(CONFIG_STRING::CurrentSong, id); }

int CoreData::GetBestScore(const std::string& id) const {
    return SettingsStore::GetInt(CONFIG_STRING::BestScore + id, 0);
}
void CoreData::SetBestScore(int score, const std::string& songid) {
    SettingsStore::SetInt(CONFIG_STRING::BestScore + songid, score);
}
int CoreData::GetBestStars(const std::string& id) const {
    return SettingsStore::GetInt(CONFIG_STRING::BestStars + id, 0);
}
void CoreData::SetBestStars(int stars, const std::string& id) {
    SettingsStore::SetInt(CONFIG_STRING::BestStars + id, stars);
}
int CoreData::GetSongVersion(const std::string& id) const {
    return SettingsStore::GetInt(CONFIG_STRING::SongVersion + id, 0);
}
void CoreData::SetSongVersion(const std::string& id, int version) {
    SettingsStore::SetInt(CONFIG_STRING::SongVersion + id, version);
}

// The song's path is itself the store key, without a prefix, and the value is the type text. Any
// non-zero UnlockAllSongs opens every song, while balls and themes test for exactly 1.
SONGTYPE CoreData::GetSongType(const std::string& id, const std::string& def) const {
    if (RemoteVariables::UnlockAllSongs != 0) return SONGTYPE::OPEN;
    std::string text = SettingsStore::GetString(id, def);
    if (text.empty()) text = def;
    if (auto t = ParseSONGTYPE(text)) return *t;
    // A state we do not know (damaged store, newer catalogue): the catalogue's, else locked, so
    // the song stays listed and nothing is given away.
    if (auto t = ParseSONGTYPE(def)) return *t;
    return SONGTYPE::LOCK;
}

// A song already stored as OPEN returns at once, so a repeated call neither reports nor counts it
// again. Only catalogue songs get past the lookup; for others the call logs and changes nothing.
void CoreData::SetOpenSong(const std::string& id, bool achievement) {
    if (SettingsStore::GetString(id, "") == "OPEN") return;
    auto song = RemoteFilesData::instance ? RemoteFilesData::instance->songList.Find(id) : nullptr;
    if (!song) {
        Log::Line("CoreData.SetOpenSong ex:no catalogue song " + id);
        return;
    }
    // Counted before the song is marked open: a first count would otherwise include it twice.
    int before = SongUnlockCount();
    // The diamond price is reported only for songs of type LOCK; other types are reported with 0.
    AnalyticHelper::Item_Buy(Buy_Type::SONG, song->name, song->type == "LOCK" ? static_cast<float>(song->diamonds) : 0,
                             id);
    SettingsStore::SetString(id, "OPEN");
    SettingsStore::SetInt(CONFIG_STRING::SongUnlockCount, before + 1);
    if (achievement)
        AchievementObj::CheckTypes({AchievementType::UNLOCK_SONG_5, AchievementType::UNLOCK_SONG_10,
                                    AchievementType::UNLOCK_SONG_ALL});
    AppsFlyerInit::TrackLvl();
    // Must follow the raised count, which picks the theme: with 8 themes the third unlocked song
    // gets the second theme in the order.
    SetSelectedThemeBySong(id, false);
}

// Counts lazily and, though const, writes the result to the store. A stored 0 means not counted
// yet, so the catalogue is walked again until some song is open; afterwards SetOpenSong keeps the
// number up.
int CoreData::SongUnlockCount() const {
    int stored = SettingsStore::GetInt(CONFIG_STRING::SongUnlockCount, 0);
    if (stored != 0) return stored;
    int n = 0;
    if (RemoteFilesData::instance)
        for (const auto& s : RemoteFilesData::instance->songList)
            if (GetSongType(s->path, s->type) == SONGTYPE::OPEN) ++n;
    SettingsStore::SetInt(CONFIG_STRING::SongUnlockCount, n);
    return n;
}

// Ids are stored with a comma on both sides, so looking for 1 searches ",1," and does not match
// the entry ",11,".
bool CoreData::InSet(const char* key, int id) {
    return SettingsStore::GetString(key, "").find("," + std::to_string(id) + ",") != std::string::npos;
}

// Appends without looking for duplicates; callers test membership first. Adding 3 and then 5 to an
// empty set gives ",3,,5,", which InSet reads correctly.
void CoreData::AddToSet(const char* key, int id) {
    SettingsStore::SetString(key, SettingsStore::GetString(key, "") + "," + std::to_string(id) + ",");
}

bool CoreData::IsOpenBall(int id) const {
    return RemoteVariables::UnlockAllSongs == 1 || id == 0 || InSet(CONFIG_STRING::Balls, id);
}

// Reports BallPrice but takes no diamonds; the balance is left to the caller. While UnlockAllSongs
// is 1 every ball counts as open, so nothing is added to the set.
void CoreData::SetOpenBall(int id, bool achievement) {
    if (IsOpenBall(id)) return;
    std::string n = std::to_string(id);
    AnalyticHelper::Item_Buy(Buy_Type::BALL, n, static_cast<float>(RemoteVariables::BallPrice), n);
    AddToSet(CONFIG_STRING::Balls, id);
    if (achievement)
        AchievementObj::CheckTypes({AchievementType::UNLOCK_BALL_5, AchievementType::UNLOCK_BALL_10,
                                    AchievementType::UNLOCK_BALL_ALL});
}

int CoreData::GetSelectedBall() const {
    const int id = SettingsStore::GetInt(CONFIG_STRING::SelectedBall, 0);
    // A damaged store or backup may name a ball there is none of: play ball 0.
    return id >= 0 && id < static_cast<int>(ballGradient.size()) ? id : 0;
}

void CoreData::SetSelectedBall(int id) {
    // Reported with the SONG kind, as the analytics dashboards expect.
    if (id != GetSelectedBall()) AnalyticHelper::Item_Usage(Buy_Type::SONG, std::to_string(id));
    // Written after the comparison above, because GetSelectedBall reads this same key and would
    // otherwise see no change.
    SettingsStore::SetInt(CONFIG_STRING::SelectedBall, id);
}

// Theme 0 and the default theme are open without an entry in the stored set.
bool CoreData::IsOpenTheme(int id) const {
    return RemoteVariables::UnlockAllSongs == 1 || id == RemoteVariables::DefaultTheme || id == 0 ||
           InSet(CONFIG_STRING::Themes, id);
}

void CoreData::SetOpenTheme(int id, bool achievement) {
    if (IsOpenTheme(id)) return;
    AddToSet(CONFIG_STRING::Themes, id);
    if (achievement) AchievementObj::CheckTypes({AchievementType::UNLOCK_THEME_2, AchievementType::UNLOCK_THEME_ALL});
}

// Tries in turn the deployment's forced theme, the player's pick, the theme saved for the song and
// a random draw. With an empty id the key is just SelectedTheme, so the saved-theme step reads the
// player's own choice.
int CoreData::GetSelectedTheme(const std::string& songID) {
    if (Configuration::instance && Configuration::instance->forceTheme >= 0) return Configuration::instance->forceTheme;
    const std::vector<int>& order = GetThemeArray();
    std::string key = songID + CONFIG_STRING::SelectedTheme;
    // A theme the player picked in the carousel is the theme of every song from then on.
    if (!songID.empty() && SettingsStore::GetInt(CONFIG_STRING::ThemeChosen, 0) == 1) {
        int chosen = SettingsStore::GetInt(CONFIG_STRING::SelectedTheme, RemoteVariables::DefaultTheme);
        // A pick that is not in the current order falls through to the song's own theme; an empty
        // order accepts any value.
        if (std::find(order.begin(), order.end(), chosen) != order.end() || order.empty()) return chosen;
    }
    if (SettingsStore::HasKey(key)) {
        int chosen = SettingsStore::GetInt(CONFIG_STRING::SelectedTheme, RemoteVariables::DefaultTheme);
        int t = SettingsStore::GetInt(key, chosen);
        if (std::find(order.begin(), order.end(), t) != order.end() || order.empty()) return t;
        // The saved theme is not in the order, so the first entry stands in; the stored value is
        // left as it is.
        return order.front();
    }
    // The player's own theme before any choice is the default one (always open), never a draw
    // that could name a locked theme.
    if (order.empty() || songID.empty()) return RemoteVariables::DefaultTheme;
    int t = order[static_cast<std::size_t>(Random::Range(0, static_cast<int>(order.size())))];
    // Saving the draw makes it happen once per song, so the theme stays the same on later calls.
    SettingsStore::SetInt(key, t);
    return t;
}

// Sets the flag along with the id; from then on GetSelectedTheme prefers this id over the songs'
// saved themes. Analytics numbers themes from 1, hence the + 1.
void CoreData::SetSelectedTheme(int id) {
    if (id != SettingsStore::GetInt(CONFIG_STRING::SelectedTheme, RemoteVariables::DefaultTheme))
        AnalyticHelper::ChangeTheme(id + 1);
    SettingsStore::SetInt(CONFIG_STRING::SelectedTheme, id);
    SettingsStore::SetInt(CONFIG_STRING::ThemeChosen, 1);
}

bool CoreData::ThemeChosen() const { return SettingsStore::GetInt(CONFIG_STRING::ThemeChosen, 0) == 1; }

// Pairs of unlocks share a theme. With 8 themes, counts 1 and 2 give index 0, 3 and 4 give 1, 15
// and 16 give 7, and 17 starts again at 0.
void CoreData::SetSelectedThemeBySong(const std::string& songID, bool isLocal) {
    const std::vector<int>& order = GetThemeArray();
    if (order.empty()) return;
    // A damaged store may hold a negative count: it would index before the order.
    int n = std::max(SongUnlockCount(), 0);
    int L = static_cast<int>(order.size());
    int b = ((n - 1) % (2 * L)) / 2;  // C++ % and / keep the dividend's sign and truncate: n = 0 gives 0
    // Importing a song does not raise the unlock count here, so once every theme has had its two
    // songs (17 or more with 8 themes) imported songs draw at random.
    if (isLocal && 2 * L < n) b = Random::Range(0, L);
    SettingsStore::SetInt(songID + CONFIG_STRING::SelectedTheme, order[static_cast<std::size_t>(b)]);
}

// Uses the cached order while its length matches the theme total, then the stored list, and
// shuffles a new one only if neither serves. The reference returned is to themeArray, so a later
// refill changes what it shows.
const std::vector<int>& CoreData::GetThemeArray() {
    int total = TotalThemes();
    if (!themeArray.empty() && static_cast<int>(themeArray.size()) == total) return themeArray;
    std::string text = SettingsStore::GetString(CONFIG_STRING::ThemeArray, "");
    if (!text.empty()) {
        std::vector<int> parsed;
        std::string_view rest = text;
        bool bad = false;
        for (;;) {
            auto comma = rest.find(',');
            std::string_view piece = rest.substr(0, comma);
            int v = 0;
            auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
            // The number must fill the whole piece: "3x", " 3" and an empty piece are skipped, and
            // the readable entries are kept.
            if (ec == std::errc() && end == piece.data() + piece.size())
                parsed.push_back(v);
            else
                bad = true;
            // Has to come before remove_prefix: npos + 1 wraps to 0, which would remove nothing
            // and repeat the last piece forever.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (bad) Log::Line("CoreData.GetThemeArray ex:unreadable entries in '" + text + "' skipped");
        // With no readable entry at all, control goes on to the shuffle, which replaces the
        // damaged text.
        if (!parsed.empty()) {
            themeArray = std::move(parsed);
            return themeArray;
        }
    }
    // A negative total gives an empty order, and the loops below do not run.
    std::vector<int> order(static_cast<std::size_t>(std::max(total, 0)));
    for (int i = 0; i < total; ++i) order[static_cast<std::size_t>(i)] = i;
    // Shuffles in place: each position swaps with one from itself onward, so the result still
    // holds every theme once.
    for (int i = 0; i < total; ++i) std::swap(order[static_cast<std::size_t>(i)],
                                              order[static_cast<std::size_t>(Random::Range(i, total))]);
    std::string joined;
    // Commas go only between entries; a trailing one would be read back as an unreadable empty
    // piece.
    for (std::size_t i = 0; i < order.size(); ++i) joined += (i ? "," : "") + std::to_string(order[i]);
    SettingsStore::SetString(CONFIG_STRING::ThemeArray, joined);
    themeArray = std::move(order);
    return themeArray;
}
