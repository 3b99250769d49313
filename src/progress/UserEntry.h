#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One player as the boards show them, and for the signed-in player the update maps that go to
// the cloud: scores, profile and the backup record of the local progress.
class UserEntry {
public:
    using UpdateMap = std::map<std::string, nlohmann::json>;

    std::string auId;
    std::string fbId;  // here: the friend code
    std::string name;
    std::string photoUrl;
    std::map<std::string, int> scores;
    std::map<std::string, long long> ranks;
    std::string gameData;
    std::optional<std::string> createdDate;
    std::string lastDate, lang, version;
    std::string profileKey;

    // Each builds its map and, for the signed-in player with a cloud, sends it.
    UpdateMap SaveScores(const std::string& boardId, int score, int total);
    UpdateMap SaveProfiles();
    UpdateMap Backup();

    long long GetMyRank(const std::string& boardID);
    void SetMyRank(const std::string& boardID);

    // The backup record of this device's progress (members in their fixed order).
    std::string GetGameData() const;
    // Applies gameData to this device.
    void RestoreGameData();

    bool HasScore(const std::string& board) const { return scores.count(board) != 0; }
    int ScoreOn(const std::string& board) const {
        auto it = scores.find(board);
        return it == scores.end() ? 0 : it->second;
    }

private:
    void Send(const UpdateMap& map) const;
};
