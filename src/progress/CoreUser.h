#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/SingleInstance.h"
#include "platform/core/Signal.h"
#include "progress/UserEntry.h"

enum class LOGIN_TYPE : std::int32_t { New_User = 0, Existing_User = 1 };

// The signed-in player and the scores of the leaderboards. The local score bookkeeping always
// runs, with or without a player signed in (and without an instance); everything cloud runs only
// while `user` is set.
class CoreUser : public SingleInstance<CoreUser> {
public:
    static constexpr const char* kTotalBoard = "Total";

    std::unique_ptr<UserEntry> user;
    std::vector<UserEntry> friendList;
    bool loadedFriend = false;
    Signal<> onFriendLoaded;
    Signal<> onLogged;
    // The cloud backup was applied to this device (songs, balance, collections changed under the screens).
    Signal<> onGameDataRestored;
    // The last sign-in's outcome for the screens: "" signed out, "busy", "ok", or the error key.
    std::string firebaseStatus;

    // The screens open the name dialog when the player asks to sign in.
    static Signal<>& signInAsked();
    // A diamond reward to pay through the top bar (the sign-in bonus).
    static Signal<int>& bonusEarned();
    static constexpr int kSignInBonus = 20;

    void Awake() override;
    // A player who signed in before is signed in again at start (the name opens the account).
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // A new best score of a song: stored, the "Total" of all catalogue best scores with it, and
    // for a signed-in player sent to the song's board and "Total".
    static void ReportScore(int score, const std::string& songID);
    // The sum of the best scores of the catalogue songs.
    static int TotalBestScore();
    static std::string SongToBoardId(const std::string& path);
    static std::string BoardToSongId(const std::string& boardId);

    // Asks for the sign-in (the name dialog); FacebookLoginFireBase signs in with the typed name.
    void FacebookLogin();
    void FacebookLoginFireBase(const std::string& displayName);
    bool signingIn() const { return firebaseStatus == "busy"; }

    TimedTask UpdateMyScores();
    // The signed-in player and the friends with a score on the board, best first; ranks set.
    std::vector<UserEntry> GetFriendList(const std::string& boardId);
    void ReloadFriends(bool force);
    void CompletedLoadFriend();
    // Applies the signed-in player's cloud backup to this device and tells the screens.
    void RestoreFromBackup();
    // Adds a friend by the code shown on their profile; "" on success, else the error text key.
    void AddFriend(const std::string& code, std::function<void(const std::string& error)> done);

    // Whole-program helpers.
    static bool SignedIn() { return instance && instance->user; }

private:
    void AfterSignIn(bool fresh);
    bool loadingFriends_ = false;
    // Friends added while a reload is under way: its answer may predate them.
    std::vector<UserEntry> addedWhileLoading_;
};
