/*
 * Sends a player's scores and profile to the cloud, and turns local progress into a backup text
 * and back. The save methods build a map from cloud path to value, hand it to Send and return it
 * whether or not it went out. GetGameData reads the settings into JSON, which Backup uploads;
 * RestoreGameData takes such a text from gameData, clears the settings it covers and writes them
 * again. The two must agree on key names and on which values are numbers.
 */
#include "progress/UserEntry.h"

#include <charconv>

#include "common/DateTimeText.h"
#include "content/RemoteFilesData.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "progress/AchievementObj.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/CloudService.h"

namespace {
using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// The member's whole-number value: a JSON integer, or a text that is one.
std::optional<int> WholeNumber(const json& v) {
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<int>(n);
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The number must fill the whole text: 12 is taken, while 12a, a leading space or an empty
    // text gives nothing.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return n;
}

// dump would put quotes around a string, so a string is taken as it is; other values become their
// JSON text, such as true or 1.5.
std::string AsText(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

void UserEntry::Send(const UpdateMap& map) const {
    if (map.empty()) return;
    CloudService& cloud = CloudService::Get();
    // An entry may stand for another player, so a map goes out only when this entry's auId is the
    // signed-in one.
    if (!cloud.signedIn() || cloud.auId() != auId) return;
    cloud.Update(map, [](bool ok, const std::string& error) {
        if (!ok) Log::Line("UserEntry.Send ex:" + error);
    });
}

UserEntry::UpdateMap UserEntry::SaveScores(const std::string& boardId, int score, int total) {
    // The local copies change first, so HasScore and ScoreOn answer with the new values even when
    // nothing is sent.
    scores[boardId] = score;
    scores[CoreUser::kTotalBoard] = total;
    UpdateMap m;
    m["/LeaderBoards/" + boardId + "/" + auId] = score;
    m["/LeaderBoards/Total/" + auId] = total;
    m[profileKey + "/score/" + boardId] = score;
    m[profileKey + "/score/Total"] = total;
    Send(m);
    SetMyRank(boardId);
    SetMyRank(CoreUser::kTotalBoard);
    return m;
}

UserEntry::UpdateMap UserEntry::SaveProfiles() {
    UpdateMap m;
    // Without an auId the board paths would end in an empty name, so nothing is built.
    if (auId.empty()) return m;
    m[profileKey + "/name"] = name;
    if (!fbId.empty()) {
        m[profileKey + "/fbId"] = fbId;
        m["/Links/" + fbId] = auId;
    }
    json all = json::object();
    for (const auto& [board, score] : scores) {
        m["/LeaderBoards/" + board + "/" + auId] = score;
        all[board] = score;
    }
    m[profileKey + "/score"] = all;
    Send(m);
    return m;
}

UserEntry::UpdateMap UserEntry::Backup() {
    UpdateMap m;
    m[profileKey + "/gameData"] = GetGameData();
    m[profileKey + "/lang"] = Configuration::instance ? Configuration::instance->GetLanguageID() : std::string();
    m[profileKey + "/lastDate"] = DateTimeText::Format(DateTimeText::Now());
    m[profileKey + "/version"] = std::string(BEATBOUNCE_VERSION);
    if (createdDate) {
        m[profileKey + "/createdDate"] = *createdDate;
        // Dropped once it is in a map, so later backups leave createdDate out.
        createdDate.reset();
    }
    Send(m);
    return m;
}

void UserEntry::SetMyRank(const std::string& boardID) {
    if (CoreUser::instance) CoreUser::instance->GetFriendList(boardID);
}

long long UserEntry::GetMyRank(const std::string& boardID) {
    auto it = ranks.find(boardID);
    // A rank of 0 counts as not known. SetMyRank goes through CoreUser and may change ranks, hence
    // the second lookup; an entry still missing gives 0.
    if (it == ranks.end() || it->second == 0) {
        SetMyRank(boardID);
        it = ranks.find(boardID);
    }
    return it == ranks.end() ? 0 : it->second;
}

std::string UserEntry::GetGameData() const {
    // The ordered type keeps members in the order they are added; plain json would sort them by
    // key.
    ordered r = ordered::object();
    auto num = [&r](const char* key) { r[key] = SettingsStore::GetInt(key, 0); };
    auto text = [&r](const char* key) { r[key] = SettingsStore::GetString(key, ""); };
    num("bonus_fb_login");
    num("bonus_sharing");
    num("diamonds");
    text("themes");
    num("selected_theme");
    text("balls");
    num("selected_ball");
    num("RateLater");
    num("dailygift_number");
    text("dailygift_date");
    num("retry");
    num("revive");
    num("istop1");
    num("perfect_count");
    if (RemoteFilesData::instance && CoreData::instance) {
        std::vector<std::string> open;
        for (const auto& song : RemoteFilesData::instance->songList)
            if (CoreData::instance->GetSongType(song->path, song->type) == SONGTYPE::OPEN) open.push_back(song->path);
        for (const auto& path : open) r["beststars" + path] = SettingsStore::GetInt("beststars" + path, 0);
        // An open song with a score needs no state in the record: RestoreGameData writes OPEN for
        // the song of each board in scores.
        for (const auto& path : open)
            if (!HasScore(CoreUser::SongToBoardId(path))) r[path] = SettingsStore::GetString(path, "");
    }
    for (const auto& a : AchievementObj::List())
        if (static_cast<AchievementStatus>(SettingsStore::GetInt(a.Key(), 0)) == AchievementStatus::RECEIVED)
            r[a.Key()] = SettingsStore::GetInt(a.Key(), 0);
    return r.dump();
}

void UserEntry::RestoreGameData() {
    if (gameData.empty()) return;
    // With exceptions off, a text that does not parse gives a discarded value, which is not an
    // object, so the check below stops before any setting is touched.
    json record = json::parse(gameData, nullptr, false);
    if (!record.is_object()) {
        Log::Line("UserEntry.RestoreGameData ex:the backup record is not a JSON object");
        return;
    }
    // An empty score map would wipe every local best score while restoring none.
    if (!scores.empty() && RemoteFilesData::instance) {
        for (const auto& song : RemoteFilesData::instance->songList) {
            SettingsStore::DeleteKey("bestscore" + song->path);
            SettingsStore::DeleteKey("beststars" + song->path);
            SettingsStore::DeleteKey(song->path);
        }
        for (const auto& [board, score] : scores) {
            const std::string song = CoreUser::BoardToSongId(board);
            SettingsStore::SetInt("bestscore" + song, score);
            // The total board stands for no single song, so it gets a best score but no OPEN
            // state.
            if (board != CoreUser::kTotalBoard) SettingsStore::SetString(song, "OPEN");
        }
        // Counted again from the restored states at the next unlock.
        SettingsStore::DeleteKey("SongUnlockCount");
    }
    // The record holds received achievements only, so the keys are cleared first; otherwise one it
    // lacks would keep its old state on this device.
    for (const auto& a : AchievementObj::List()) SettingsStore::DeleteKey(a.Key());
    // Must name each key that GetGameData writes with num, apart from diamonds; a key left out
    // here would be stored as text.
    static const char* const kIntegers[] = {"bonus_fb_login", "bonus_sharing",  "revive",           "RateLater",
                                            "perfect_count",  "selected_theme", "retry",            "selected_ball",
                                            "dailygift_number", "istop1"};
    // Runs after the deletions above, because it writes stars, song states and achievements back
    // under the same keys.
    for (const auto& [key, value] : record.items()) {
        if (key == "diamonds") {
            // The balance goes through CoreData, not straight to the settings; a value that is not
            // a whole number leaves it unchanged.
            if (auto n = WholeNumber(value); n && CoreData::instance) CoreData::instance->SetDiamonds(*n);
            continue;
        }
        // Matched by part of the name, since a song's path follows the beststars and bestscore
        // prefixes.
        bool integer = Contains(key, "beststars") || Contains(key, "bestscore") || Contains(key, "achie_");
        for (const char* k : kIntegers) integer = integer || key == k;
        if (integer) {
            if (auto n = WholeNumber(value)) SettingsStore::SetInt(key, *n);
        } else {
            SettingsStore::SetString(key, AsText(value));
        }
    }
    if (CoreData::instance) CoreData::instance->UpdateAchievement();
    SettingsStore::Save();
}
