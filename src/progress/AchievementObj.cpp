/*
 * Evaluates achievement records against the player's stored progress and announces the ones just
 * reached. CheckTypes finds each record through List, reloads its status from the settings store
 * and calls UpdateStatus, which measures progress and hands the outcome to SetStatus. SetStatus
 * saves it and emits changed; CheckTypes then emits reached where a goal was met. Song, ball and
 * theme progress comes from the CoreData and RemoteFilesData instances, which may not exist yet,
 * so each use checks for null.
 */
#include "progress/AchievementObj.h"

#include <algorithm>

#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/store/SettingsStore.h"
#include "progress/CoreData.h"

namespace {
struct Named {
    AchievementType type;
    const char* name;
};
// These strings are also part of the saved status keys built by Key(), so changing one cuts
// players off from the status stored under the old name. A kind left out here would be saved under
// the "UNKNOWN" name.
constexpr Named kNames[] = {
    {AchievementType::LOGIN_1ST, "LOGIN_1ST"},
    {AchievementType::SCORE_100, "SCORE_100"},
    {AchievementType::SCORE_250, "SCORE_250"},
    {AchievementType::SCORE_500, "SCORE_500"},
    {AchievementType::SCORE_1000, "SCORE_1000"},
    {AchievementType::STARS_1, "STARS_1"},
    {AchievementType::STARS_10, "STARS_10"},
    {AchievementType::STARS_ALL, "STARS_ALL"},
    {AchievementType::UNLOCK_SONG_5, "UNLOCK_SONG_5"},
    {AchievementType::UNLOCK_SONG_10, "UNLOCK_SONG_10"},
    {AchievementType::UNLOCK_SONG_ALL, "UNLOCK_SONG_ALL"},
    {AchievementType::PERFECT_10, "PERFECT_10"},
    {AchievementType::UNLOCK_BALL_5, "UNLOCK_BALL_5"},
    {AchievementType::UNLOCK_BALL_10, "UNLOCK_BALL_10"},
    {AchievementType::UNLOCK_BALL_ALL, "UNLOCK_BALL_ALL"},
    {AchievementType::UNLOCK_THEME_2, "UNLOCK_THEME_2"},
    {AchievementType::UNLOCK_THEME_ALL, "UNLOCK_THEME_ALL"},
    {AchievementType::RETRY_50, "RETRY_50"},
    {AchievementType::RETRY_100, "RETRY_100"},
    {AchievementType::REVIVE_20, "REVIVE_20"},
    {AchievementType::REVIVE_50, "REVIVE_50"},
    {AchievementType::HIGHEST_SCORE, "HIGHEST_SCORE"},
    {AchievementType::FB_SHARE, "FB_SHARE"},
    {AchievementType::TWITTER_SHARE, "TWITTER_SHARE"},
};

// Kinds that share a counter differ only in their target. Null means the kind is not measured by a
// counter, which lets UpdateStatus go on to its next branch.
const char* CounterKey(AchievementType t) {
    switch (t) {
        case AchievementType::PERFECT_10: return "perfect_count";
        case AchievementType::RETRY_50:
        case AchievementType::RETRY_100: return "retry";
        case AchievementType::REVIVE_20:
        case AchievementType::REVIVE_50: return "revive";
        case AchievementType::HIGHEST_SCORE: return "istop1";
        default: return nullptr;
    }
}

// 0 also stands for a catalogue that is not there yet; UpdateStatus then leaves an open target at
// 0 and asks again at the next evaluation.
int CatalogueCount() { return RemoteFilesData::instance ? static_cast<int>(RemoteFilesData::instance->songList.size()) : 0; }
int BallCount() { return CoreData::instance ? static_cast<int>(CoreData::instance->ballGradient.size()) : 0; }
}  // namespace

const char* ToName(AchievementType t) {
    for (const auto& n : kNames)
        if (n.type == t) return n.name;
    return "UNKNOWN";
}

std::optional<AchievementType> ParseAchievementType(const std::string& name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.type;
    return std::nullopt;
}

bool AchievementObj::isNewChallenge() const {
    return (type == AchievementType::UNLOCK_SONG_5 || type == AchievementType::UNLOCK_SONG_10) &&
           value == RemoteVariables::Unlock_NewChallenge;
}

void AchievementObj::SetStatus(AchievementStatus s) {
    status = s;
    // Stored before the signal goes out, so a listener that reads the store sees the new status.
    // The signal is sent even when the status is the same as before.
    SettingsStore::SetInt(Key(), static_cast<int>(s));
    changed().Emit();
}

void AchievementObj::UpdateStatus(bool forceChange) {
    const auto s = static_cast<AchievementStatus>(SettingsStore::GetInt(Key(), 0));
    // RECEIVED is final, even when forced, so a reward already taken cannot fall back to LOCK. On
    // this early exit progress is not measured and changed is not emitted.
    if (s == AchievementStatus::RECEIVED || (s != AchievementStatus::NONE && !forceChange)) {
        status = s;
        return;
    }
    const int t = static_cast<int>(type);
    CoreData* data = CoreData::instance;
    RemoteFilesData* files = RemoteFilesData::instance;
    // LOCK stands unless a branch below finds otherwise. The two share kinds match no branch, so
    // an evaluation that gets this far stores LOCK for them.
    AchievementStatus result = AchievementStatus::LOCK;
    bool reachedGoal = false;
    // The branches select kinds by enum number: 2 to 5 are scores, 6 to 8 stars, 9 to 11 songs, 13
    // to 15 balls, 16 and 17 themes. Renumbering the enum would send kinds to the wrong branch.
    if (t >= 2 && t <= 5) {
        int best = 0;
        if (data && files)
            for (const auto& song : files->songList) {
                int b = data->GetBestScore(song->path);
                // One song at the target is enough. With a target of 250 and best scores of 120
                // and 300, the loop stops at the second song with best = 120, and the reachedGoal
                // step below raises current to 250.
                if (b >= value) {
                    reachedGoal = true;
                    break;
                }
                best = std::max(best, b);
            }
        current = best;
    } else if ((t >= 6 && t <= 11) || (t >= 13 && t <= 15)) {
        // An open target is filled in once and kept on the record, so a catalogue that grows later
        // does not move it.
        if (value == 0) value = (t >= 13) ? BallCount() : CatalogueCount();
        int count = 0;
        if (t <= 11 && data && files) {
            for (const auto& song : files->songList) {
                // The star kinds count songs with three stars, not stars in total. Counting stops
                // at the target, so count never passes it and the equality test below is enough.
                bool match = t <= 8 ? data->GetBestStars(song->path) == 3
                                    : data->GetSongType(song->path, song->type) == SONGTYPE::OPEN;
                if (match && ++count == value) break;
            }
        } else if (data) {
            for (int id = 0; id < BallCount(); ++id)
                if (data->IsOpenBall(id) && ++count == value) break;
        }
        current = count;
        // No catalogue (yet): "every song" is no goal reached.
        reachedGoal = value > 0 && count == value;
    } else if (t == 16 || t == 17) {
        // Matches the five theme ids, 0 to 4, tried below.
        if (value == 0) value = 5;
        int count = 0;
        for (int id = 0; id < 5 && data; ++id)
            if (data->IsOpenTheme(id) && ++count == value) break;
        current = count;
        reachedGoal = count == value;
    } else if (const char* key = CounterKey(type)) {
        int c = SettingsStore::GetInt(key, 0);
        // With 73 retries, the target of 50 is reached and current shows 50, while the target of
        // 100 stays locked at 73.
        reachedGoal = c >= value;
        current = std::min(c, value);
    } else if (type == AchievementType::LOGIN_1ST) {
        // Goes straight to RECEIVED without setting reachedGoal, so CheckTypes announces nothing
        // for this kind.
        if (SettingsStore::GetInt("bonus_fb_login", 0) == 1) {
            current = 1;
            result = AchievementStatus::RECEIVED;
        }
    }
    if (reachedGoal) {
        result = AchievementStatus::UNLOCK;
        current = value;
    }
    // The new challenge skips the UNLOCK stage; CheckTypes recognises it by isNewChallenge and
    // emits reached with true.
    if (result == AchievementStatus::UNLOCK && isNewChallenge()) result = AchievementStatus::RECEIVED;
    SetStatus(result);
}

std::vector<AchievementObj>& AchievementObj::List() {
    static std::vector<AchievementObj> list = DefaultList();
    // The static list serves only while there is no CoreData. Pointers and references taken from
    // it do not refer to the records used once CoreData exists.
    if (CoreData::instance) return CoreData::instance->achievementList;
    return list;
}

std::vector<AchievementObj> AchievementObj::DefaultList() {
    using A = AchievementType;
    // Each entry is kind, reward, target. A target of 0 on the "ALL" kinds is filled in by
    // UpdateStatus; on the share kinds it stays 0.
    return {{A::LOGIN_1ST, 20, 1},       {A::UNLOCK_SONG_5, 0, 5},     {A::SCORE_100, 10, 100},
            {A::SCORE_250, 20, 250},     {A::SCORE_500, 30, 500},      {A::SCORE_1000, 50, 1000},
            {A::STARS_1, 10, 1},         {A::STARS_10, 30, 10},        {A::STARS_ALL, 100, 0},
            {A::UNLOCK_SONG_10, 30, 10}, {A::UNLOCK_SONG_ALL, 100, 0}, {A::PERFECT_10, 20, 10},
            {A::UNLOCK_BALL_5, 20, 5},   {A::UNLOCK_BALL_10, 40, 10},  {A::UNLOCK_BALL_ALL, 100, 0},
            {A::UNLOCK_THEME_2, 20, 2},  {A::UNLOCK_THEME_ALL, 50, 0}, {A::RETRY_50, 20, 50},
            {A::RETRY_100, 40, 100},     {A::REVIVE_20, 20, 20},       {A::REVIVE_50, 40, 50},
            {A::HIGHEST_SCORE, 50, 1},   {A::TWITTER_SHARE, 5, 0},     {A::FB_SHARE, 5, 0}};
}

AchievementObj* AchievementObj::GetByType(AchievementType type) {
    // The result points into the vector, so it is valid only until that list is resized or
    // replaced.
    for (auto& a : List())
        if (a.type == type) return &a;
    return nullptr;
}

void AchievementObj::CheckTypes(std::initializer_list<AchievementType> types) {
    CheckTypes(std::vector<AchievementType>(types));
}

void AchievementObj::CheckTypes(const std::vector<AchievementType>& types) {
    for (auto it = types.rbegin(); it != types.rend(); ++it) {
        AchievementObj* a = GetByType(*it);
        if (!a) continue;
        // As stored; a record never evaluated yet (the catalogue not loaded) counts as locked.
        a->status = static_cast<AchievementStatus>(SettingsStore::GetInt(a->Key(), 0));
        // Records already at UNLOCK or RECEIVED are skipped, so a goal is not announced again on
        // later checks.
        if (a->status != AchievementStatus::LOCK && a->status != AchievementStatus::NONE) continue;
        // Forced, because a stored LOCK would otherwise be kept without measuring progress.
        a->UpdateStatus(true);
        if (a->status == AchievementStatus::UNLOCK)
            reached().Emit(a, false);
        else if (a->isNewChallenge() && a->status == AchievementStatus::RECEIVED)
            reached().Emit(a, true);
    }
}

Signal<AchievementObj*, bool>& AchievementObj::reached() {
    static Signal<AchievementObj*, bool> s;
    return s;
}

Signal<>& AchievementObj::changed() {
    static Signal<> s;
    return s;
}
