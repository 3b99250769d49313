#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/net/CouchDatabase.h"

// The cloud database as the game uses it. The design addresses a tree of values by slash paths
// ("/Users/<auId>/name", "/LeaderBoards/<board>/<auId>", "/Links/<fbId>"); here each player is one
// document "user:<auId>" holding name, fbId (the friend code), score map, gameData, lang,
// lastDate, version, createdDate and the friends' ids, so all of one player's paths of an update
// land in one atomic write. "/Links/<code>" is a document "link:<code>". A board is read through
// the view "boards" keyed [board, score].
// The backup (gameData) is the player's alone: it is written sealed (libsodium's secretbox, "sealed1:"
// + Base64) under a key kept with the account's credentials in the secret store, so the same
// person on a fresh data folder opens it and nobody reading the database does. A backup an
// earlier version wrote in the clear is read once and written back sealed.
// Without an address (deploy key "CloudDatabaseUrl" empty) every operation answers "off".
class CloudService {
public:
    struct Record {
        std::string auId, fbId, name, photoUrl, gameData, createdDate, lastDate, lang, version;
        std::map<std::string, int> scores;
        std::vector<std::string> friends;
        long long rank = 0;  // on the board asked for (board reads only)
    };
    using Status = std::function<void(bool ok, const std::string& error)>;
    using RecordDone = std::function<void(bool ok, const std::string& error, const Record& me)>;
    using ListDone = std::function<void(bool ok, const std::string& error, const std::vector<Record>& list)>;
    using RankDone = std::function<void(bool ok, long long rank)>;

    static CloudService& Get();
    // Reads "CloudDatabaseUrl" and the secret store's places from the deployment settings.
    static void ConfigureFromDeploy();
    void Configure(const std::string& databaseUrl);
    bool enabled() const { return db_.enabled(); }
    bool signedIn() const { return db_.signedIn(); }
    const std::string& auId() const { return db_.account(); }
    const std::string& url() const { return db_.url(); }
    void SetDeadline(long seconds) { db_.SetDeadline(seconds); }

    // Opens the account this user keeps under that display name on this database, or creates one
    // (a fresh account id and password, kept in the secret store, and a friend code).
    void SignIn(const std::string& displayName, RecordDone done);
    void SignOut();
    // A multi-path update (absolute path -> value); all of the player's own paths in one write.
    // Paths of other players are refused here (the server refuses them too).
    void Update(const std::map<std::string, nlohmann::json>& paths, Status done);
    // The friends' records: the ids in the player's own list and the players who added them.
    void LoadFriends(ListDone done);
    // Adds the player with that friend code to the player's list.
    void AddFriend(const std::string& code, RecordDone done);
    // The best `limit` entries of a board, ranks 1.. set.
    void GlobalBoard(const std::string& boardId, int limit, ListDone done);
    // 1 + the number of players with a higher score on the board.
    void GlobalRank(const std::string& boardId, int score, RankDone done);

    static Record FromDoc(const nlohmann::json& doc);
    // A board view's answer: its rows in order, ranks 1..; false when it is not a view answer.
    static bool BoardRows(const nlohmann::json& body, const std::string& boardId, std::vector<Record>& list);
    // A reduced board view's answer: the number of players above; false when it is none.
    static bool RankRows(const nlohmann::json& body, long long& above);
    static std::string ProfileKey(const std::string& auId) { return "/Users/" + auId; }
    static std::string SecretName(const std::string& databaseUrl, const std::string& displayName);
    static constexpr const char* kSealedPrefix = "sealed1:";

private:
    void OpenAccount(const std::string& account, const std::string& password, const std::string& name,
                     bool fresh, RecordDone done);
    std::string SealBackup(const std::string& plain) const;
    // The player's own backup as read: opened, or as it is when written in the clear.
    std::string OpenBackup(const std::string& stored) const;
    void CreateProfile(const std::string& name, int attempts, RecordDone done);
    CouchDatabase db_;
    std::string backupKey_;  // while signed in
};
