/*
 * Links the local progress to a cloud account: sign-in, score boards, friends and backup. Start
 * repeats the last successful sign-in by name; when the cloud answers, the user entry is created
 * and AfterSignIn restores or backs up data, grants the one-time bonus, sends scores and loads
 * friends. Best scores live in CoreData, and the cloud gets copies under board ids, which are song
 * paths without their extension. Cloud replies arrive in callbacks, so state such as the user is
 * tested again after each wait.
 */
#include "progress/CoreUser.h"

#include <algorithm>
#include <chrono>

#include "common/DateTimeText.h"
#include "content/RemoteFilesData.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequests.h"
#include "platform/store/SettingsStore.h"
#include "progress/AchievementObj.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"
#include "services/CloudService.h"
#include "services/FirebaseManager.h"

namespace {
// Which account this data folder was last linked to: a device that never was takes the cloud's
// backup at sign-in (a new machine), one that was keeps its own and backs it up.
constexpr const char* kLinkedAccount = "cloud_linked_account";
// The display name last signed in with on this data folder (not a secret: it only names the
// account among those the secret store keeps for this OS user).
constexpr const char* kSignedInName = "cloud_signed_in_name";

// Leaves createdDate unset; the sign-in callback fills it for new players. The profile key is
// derived from the account id rather than copied.
UserEntry FromRecord(const CloudService::Record& r) {
    UserEntry e;
    e.auId = r.auId;
    e.fbId = r.fbId;
    e.name = r.name;
    e.photoUrl = r.photoUrl;
    e.scores = r.scores;
    e.gameData = r.gameData;
    e.lastDate = r.lastDate;
    e.lang = r.lang;
    e.version = r.version;
    e.profileKey = CloudService::ProfileKey(r.auId);
    return e;
}
}  // namespace

// A function-local static is built at first use, so listeners can connect before a CoreUser
// exists.
Signal<>& CoreUser::signInAsked() {
    static Signal<> s;
    return s;
}

Signal<int>& CoreUser::bonusEarned() {
    static Signal<int> s;
    return s;
}

void CoreUser::Awake() { ClaimInstance(); }

// Signs in again without asking when an earlier sign-in succeeded. The enabled test keeps a
// switched-off cloud from setting the CLOUD_OFF status at every start.
void CoreUser::Start() {
    if (!IsInstance()) return;
    const std::string name = SettingsStore::GetString(kSignedInName, "");
    if (!name.empty() && CloudService::Get().enabled()) FacebookLoginFireBase(name);
}

// Adds up catalogue songs only, so scores of imported songs do not count. The sum is 64 bits wide
// and capped before it is narrowed.
int CoreUser::TotalBestScore() {
    if (!CoreData::instance || !RemoteFilesData::instance) return 0;
    long long sum = 0;
    for (const auto& song : RemoteFilesData::instance->songList) sum += CoreData::instance->GetBestScore(song->path);
    // Stored as a 32-bit int; a hostile store must not wrap it negative.
    return static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
}

// Removes every ".mp3", not just a final one, and searches from the start after each removal.
// "a.mp3" becomes "a", and BoardToSongId turns it back.
std::string CoreUser::SongToBoardId(const std::string& path) {
    std::string id = path;
    for (auto at = id.find(".mp3"); at != std::string::npos; at = id.find(".mp3")) id.erase(at, 4);
    return id;
}

// The total board belongs to no song, so its id passes through unchanged.
std::string CoreUser::BoardToSongId(const std::string& boardId) {
    return boardId == kTotalBoard ? boardId : boardId + ".mp3";
}

// Stores the score without comparing it to the old best, so callers should pass one that is meant
// to replace it. The song's score is saved first because the total is read back from the store.
void CoreUser::ReportScore(int score, const std::string& songID) {
    if (!CoreData::instance) return;
    CoreData::instance->SetBestScore(score, songID);
    const int total = TotalBestScore();
    CoreData::instance->SetBestScore(total, kTotalBoard);
    Log::Line("CoreUser.ReportScore score:" + std::to_string(score) + " song:" + songID +
              " total:" + std::to_string(total));
    // Without a catalogue the song counts as imported too: its score stays local and is not sent.
    bool imported = !RemoteFilesData::instance || !RemoteFilesData::instance->songList.Find(songID);
    if (SignedIn() && !imported) instance->user->SaveScores(SongToBoardId(songID), score, total);
}

// Only raises the request signal; the cloud is contacted once FacebookLoginFireBase is called with
// a name.
void CoreUser::FacebookLogin() {
    if (user || signingIn()) return;
    AnalyticHelper::ButtonClick(FIRE_EVENT::Facebook_Login);
    signInAsked().Emit();
}

// Does nothing while signed in or signing in, so requests do not overlap. Progress shows in
// firebaseStatus: "busy", then "ok" or an error key.
void CoreUser::FacebookLoginFireBase(const std::string& displayName) {
    if (user || signingIn()) return;
    CloudService& cloud = CloudService::Get();
    if (!cloud.enabled()) {
        firebaseStatus = "CLOUD_OFF";
        return;
    }
    firebaseStatus = "busy";
    cloud.SignIn(displayName, [this, displayName](bool ok, const std::string& error, const CloudService::Record& me) {
        if (!ok) {
            // Errors about the name itself keep their own key; all others become the general
            // SIGN_IN_FAILED, with the detail only in the log.
            firebaseStatus = error.rfind("NAME_", 0) == 0 ? error : "SIGN_IN_FAILED";
            Log::Line("CoreUser.FacebookLoginFireBase ex:" + error);
            return;
        }
        firebaseStatus = "ok";
        // Saved only after success, so Start does not retry a name that was refused.
        SettingsStore::SetString(kSignedInName, displayName);
        // A record without a creation date marks a first sign-in.
        bool fresh = me.createdDate.empty();
        user = std::make_unique<UserEntry>(FromRecord(me));
        if (fresh) user->createdDate = DateTimeText::Format(DateTimeText::Now());
        Log::Line(std::string("CoreUser.FacebookLoginFireBase signed in as ") + (fresh ? "a new" : "an existing") +
                  " player");
        AnalyticHelper::FireEvent(FIRE_EVENT::Facebook_Login,
                                  {{"type", static_cast<int>(fresh ? LOGIN_TYPE::New_User : LOGIN_TYPE::Existing_User)}});
        // The friend code is the player's public handle; the account id stays out of logs.
        EventLog::Write("signed_in", {{"code", user->fbId}, {"name", user->name}, {"new", fresh}});
        FirebaseManager::SetUserId(user->auId);
        AfterSignIn(fresh);
    });
}

// Order matters: the restore comes before the account is marked as linked and before Backup, or
// this device's old data would be backed up in place of the data to restore. On later sign-ins to
// the same account the restore is skipped.
void CoreUser::AfterSignIn(bool /*fresh*/) {
    if (SettingsStore::GetString(kLinkedAccount, "") != user->auId && !user->gameData.empty()) {
        RestoreFromBackup();
    }
    SettingsStore::SetString(kLinkedAccount, user->auId);
    if (SettingsStore::GetInt("bonus_fb_login", 0) != 1) {
        // The mark is written before the signal, so the bonus goes out once per settings store,
        // whichever account signs in.
        SettingsStore::SetInt("bonus_fb_login", 1);
        bonusEarned().Emit(kSignInBonus);
        AchievementObj::CheckTypes({AchievementType::LOGIN_1ST});
    }
    onLogged.Emit();
    // Runs as a coroutine because the catalogue may still be loading; the rest of the sign-in does
    // not wait for it.
    StartCoroutine(UpdateMyScores());
    user->Backup();
    ReloadFriends(true);
}

void CoreUser::RestoreFromBackup() {
    if (!user) return;
    Log::Line("CoreUser.RestoreGameData from the cloud backup");
    user->RestoreGameData();
    // Raised after the store has been rewritten, so listeners that read it again see the restored
    // values.
    onGameDataRestored.Emit();
}

// Rebuilds the player's board scores from local data once the catalogue has songs. Only open songs
// with a score above 0 get a board: bests of 300, 200 and 0 give two boards and a total of 500.
TimedTask CoreUser::UpdateMyScores() {
    WaitUntil catalogue{[] { return RemoteFilesData::instance && !RemoteFilesData::instance->songList.empty(); }};
    co_await catalogue;
    // The wait can be long, so the user and the store are tested again before use.
    if (!user || !CoreData::instance) co_return;
    std::map<std::string, int> scores;
    long long total = 0;
    for (const auto& song : RemoteFilesData::instance->songList) {
        if (CoreData::instance->GetSongType(song->path, song->type) != SONGTYPE::OPEN) continue;
        int best = CoreData::instance->GetBestScore(song->path);
        if (best <= 0) continue;
        scores[SongToBoardId(song->path)] = best;
        total += best;
    }
    scores[kTotalBoard] = static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
    // Replaces the whole map, so scores that came with the cloud record but are not held locally
    // are dropped.
    user->scores = std::move(scores);
    user->SaveProfiles();
}

// Sorts pointers so that the ranks are written to the original entries, then returns copies. Ties
// keep their order with the player first, and ranks do not repeat: scores 50, 50 and 30 rank 1, 2
// and 3.
std::vector<UserEntry> CoreUser::GetFriendList(const std::string& boardId) {
    std::vector<UserEntry*> list;
    if (user && user->HasScore(boardId)) list.push_back(user.get());
    for (auto& f : friendList)
        if (f.HasScore(boardId)) list.push_back(&f);
    std::stable_sort(list.begin(), list.end(),
                     [&](const UserEntry* a, const UserEntry* b) { return a->ScoreOn(boardId) > b->ScoreOn(boardId); });
    std::vector<UserEntry> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Set before the copy below, so the returned entry carries its rank as well.
        list[i]->ranks[boardId] = static_cast<long long>(i) + 1;
        out.push_back(*list[i]);
    }
    return out;
}

// Allows one load at a time. The reply replaces friendList, so friends added in the meantime are
// remembered separately and merged back by account id.
void CoreUser::ReloadFriends(bool force) {
    CloudService& cloud = CloudService::Get();
    if (user && cloud.signedIn()) {
        if (loadingFriends_) return;
        loadingFriends_ = true;
        addedWhileLoading_.clear();
        cloud.LoadFriends([this](bool ok, const std::string& error, const std::vector<CloudService::Record>& list) {
            // Reset before any early return, or a sign-out during the load would block all later
            // reloads.
            loadingFriends_ = false;
            auto added = std::move(addedWhileLoading_);
            addedWhileLoading_.clear();
            if (!user) return;
            if (ok) {
                friendList.clear();
                for (const auto& r : list) friendList.push_back(FromRecord(r));
                for (auto& a : added)
                    if (std::none_of(friendList.begin(), friendList.end(), [&](const UserEntry& e) { return e.auId == a.auId; }))
                        friendList.push_back(std::move(a));
            } else {
                // A failed load keeps the previous list and still signals completion below, so
                // listeners are not left waiting.
                Log::Line("CoreUser.ReloadFriends ex:" + error);
            }
            CompletedLoadFriend();
        });
        return;
    }
    // Without a signed-in user nothing is fetched; listeners are told only if the list is empty
    // and was loaded before or the caller forces it.
    if ((loadedFriend || force) && friendList.empty()) CompletedLoadFriend();
}

void CoreUser::CompletedLoadFriend() {
    loadedFriend = true;
    onFriendLoaded.Emit();
}

// Calls done with an empty text on success, otherwise with an error key. Codes starting with
// FRIEND_CODE_ pass through; the rest become FRIEND_ADD_FAILED.
void CoreUser::AddFriend(const std::string& code, std::function<void(const std::string&)> done) {
    if (!user) return done("LOGIN_DESC");
    CloudService::Get().AddFriend(code, [this, done](bool ok, const std::string& error, const CloudService::Record& f) {
        if (!ok) {
            Log::Line("CoreUser.AddFriend ex:" + error);
            return done(error.rfind("FRIEND_CODE_", 0) == 0 ? error : "FRIEND_ADD_FAILED");
        }
        auto same = std::find_if(friendList.begin(), friendList.end(), [&](const UserEntry& e) { return e.auId == f.auId; });
        if (same == friendList.end()) friendList.push_back(FromRecord(f));
        // A load already under way may have been answered without this friend, so it is kept for
        // the merge in ReloadFriends.
        if (loadingFriends_) addedWhileLoading_.push_back(FromRecord(f));
        CompletedLoadFriend();
        done("");
    });
}

// Acts only on going to the background: settings are saved first, then the backup is sent.
void CoreUser::OnApplicationPause(bool paused) {
    if (!paused) return;
    SettingsStore::Save();
    if (user) user->Backup();
}

void CoreUser::OnApplicationQuit() {
    SettingsStore::Save();
    if (!user) return;
    // A desktop window closes without going to the background first: the backup goes now, and
    // the last requests get a short while to finish.
    user->Backup();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Ends as soon as no request is active, or after 3 seconds, so a dead connection cannot hold
    // the window open. Pump runs in each pass because the normal frame loop no longer does this
    // work here.
    while (WebRequests::ActiveCount() > 0 && std::chrono::steady_clock::now() < until) {
        WebRequests::WaitForActivity(50);
        WebRequests::Pump();
    }
}
