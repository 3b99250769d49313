#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/SingleInstance.h"
#include "content/Item.h"
#include "content/SONGTYPE.h"
#include "content/SongRecords.h"
#include "progress/BallSkins.h"
#include "platform/render/Gradient.h"
#include "progress/AchievementObj.h"
#include "services/EconomyEnums.h"

// The player data store: diamonds, unlocked songs, balls and themes, best scores and stars, the
// current song, song file versions and the theme of each song. Everything but the balance and
// the theme order is read from the settings store at each call, so a restore takes effect at once.
class CoreData : public SingleInstance<CoreData>, public SongRecords {
public:
    int diamonds = 15;
    std::vector<int> themeArray;
    // One trail gradient per ball; its length is the number of balls.
    std::vector<Gradient> ballGradient = BallSkins::Gradients();
    std::vector<AchievementObj> achievementList = AchievementObj::DefaultList();

    ~CoreData() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int GetDiamonds() const { return diamonds; }
    void SetDiamonds(int amount);
    // No lower bound; callers report the income themselves.
    void IncreaseDiamonds(int change);

    // The song to offer: the stored current song when it still exists, else the first open
    // catalogue song, else the newest imported song; nothing when there is none of these.
    std::shared_ptr<Item> GetCurrentSong() const;
    void SetCurrentSong(const std::string& id);

    int GetBestScore(const std::string& id) const;
    void SetBestScore(int score, const std::string& songid);
    int GetBestStars(const std::string& id) const;
    void SetBestStars(int stars, const std::string& id);
    int GetSongVersion(const std::string& id) const override;
    void SetSongVersion(const std::string& id, int version) override;

    // The player's state of a song; def is the catalogue's type text of it.
    SONGTYPE GetSongType(const std::string& id, const std::string& def) const;
    // Unlocks a catalogue song (paying is the caller's business).
    void SetOpenSong(const std::string& id, bool achievement);
    int SongUnlockCount() const;

    bool IsOpenBall(int id) const;
    void SetOpenBall(int id, bool achievement);
    int GetSelectedBall() const;
    void SetSelectedBall(int id);
    bool IsOpenTheme(int id) const;
    void SetOpenTheme(int id, bool achievement);

    // Theme of a song; an empty id gives the player's chosen theme.
    int GetSelectedTheme(const std::string& songID);
    void SetSelectedTheme(int id);
    // Whether the player has picked a theme (until then each song opens in its own).
    bool ThemeChosen() const;
    // Assigns a theme to a newly unlocked or imported song: two unlocked songs per theme, in theme
    // order, starting again after all themes.
    void SetSelectedThemeBySong(const std::string& songID, bool isLocal) override;
    const std::vector<int>& GetThemeArray();

    // Whether the new challenge (the harder track layouts) is open.
    bool CheckNewChallenge() const;
    // Re-evaluates every achievement record (no popups).
    void UpdateAchievement();

private:
    Signal<>::Id songListLoaded_ = 0;
    static bool InSet(const char* key, int id);
    static void AddToSet(const char* key, int id);
};
