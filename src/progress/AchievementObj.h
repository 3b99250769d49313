#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/ui/UiSprite.h"

enum class AchievementType : std::int32_t {
    LOGIN_1ST = 1,
    SCORE_100 = 2,
    SCORE_250 = 3,
    SCORE_500 = 4,
    SCORE_1000 = 5,
    STARS_1 = 6,
    STARS_10 = 7,
    STARS_ALL = 8,
    UNLOCK_SONG_5 = 9,
    UNLOCK_SONG_10 = 10,
    UNLOCK_SONG_ALL = 11,
    PERFECT_10 = 12,
    UNLOCK_BALL_5 = 13,
    UNLOCK_BALL_10 = 14,
    UNLOCK_BALL_ALL = 15,
    UNLOCK_THEME_2 = 16,
    UNLOCK_THEME_ALL = 17,
    RETRY_50 = 18,
    RETRY_100 = 19,
    REVIVE_20 = 20,
    REVIVE_50 = 21,
    HIGHEST_SCORE = 22,
    FB_SHARE = 23,
    TWITTER_SHARE = 24,
};

enum class AchievementStatus : std::int32_t { NONE = 0, UNLOCK = 1, RECEIVED = 2, LOCK = 3 };

const char* ToName(AchievementType t);
std::optional<AchievementType> ParseAchievementType(const std::string& name);

// One achievement record: kind, reward, target, and its last evaluated progress and status.
// The status lives in the settings store under "achie_" + the kind's name.
class AchievementObj {
public:
    static constexpr const char* PRE_STATUS = "achie_";

    AchievementType type = AchievementType::SCORE_100;
    UiSpritePtr icon;
    int diamonds = 0;
    int value = 0;  // target; 0 takes the kind's default when first evaluated
    int current = 0;
    AchievementStatus status = AchievementStatus::NONE;

    AchievementObj() = default;
    AchievementObj(AchievementType t, int reward, int target) : type(t), diamonds(reward), value(target) {}

    std::string Key() const { return std::string(PRE_STATUS) + ToName(type); }
    // Re-evaluates from the stored status; a stored status other than NONE is kept unless forced.
    void UpdateStatus(bool forceChange);
    void SetStatus(AchievementStatus s);
    // The unlock-songs record whose target is the tuning value Unlock_NewChallenge.
    bool isNewChallenge() const;

    // The records of the player data store.
    static std::vector<AchievementObj>& List();
    // The shipped records (kinds, rewards, targets).
    static std::vector<AchievementObj> DefaultList();
    static AchievementObj* GetByType(AchievementType type);
    // Re-evaluates the given kinds (from the last to the first); a record that was LOCK and is now
    // reached is announced through reached().
    static void CheckTypes(std::initializer_list<AchievementType> types);
    static void CheckTypes(const std::vector<AchievementType>& types);
    // A goal reached: (record, it is the new challenge). The screens open the popups.
    static Signal<AchievementObj*, bool>& reached();
    // Any record's status changed (the home badge listens).
    static Signal<>& changed();
};
