#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "content/Item.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

class GameController;
class RectTransform;
class SceneObject;
class UIController;
class UiImage;
class UiText;

// The results screen: pays out the run (its diamonds, a bonus per newly earned star, doubling by
// video), keeps the best score and stars, counts the score up, lands the stars one by one, and
// proposes the next song to unlock or play. Replay, next song or home leave it.
class GameCompletedUI : public Component {
public:
    // Set by the scene builder: the services, and the HUD it belongs to (its session, track, top bar).
    const Services* services = &Services::Null();
    UIController* hub = nullptr;
    UiText* scoreText = nullptr;
    UiText* scoreShadow = nullptr;  // repeats the score under it (optional)
    UiText* bestScoreText = nullptr;
    UiText* diamondText = nullptr;
    UiText* rankText = nullptr;
    UiText* songName = nullptr;
    SceneObject* x2Diamond = nullptr;
    SceneObject* unlockSong = nullptr;  // the next-song panel
    UiText* unlockSongName = nullptr;
    UiText* unlockSongDesc = nullptr;
    UiText* unlockSongPrice = nullptr;  // its parent is the pay-with-diamonds button
    UiImage* unlockSongDisk = nullptr;  // the next song's theme disk (optional)
    SceneObject* unlockSongPlay = nullptr;
    SceneObject* unlockVideo = nullptr;
    SceneObject* star1 = nullptr;
    SceneObject* star2 = nullptr;
    SceneObject* star3 = nullptr;
    SceneObject* rankButton = nullptr;   // shown once the leaderboards exist
    SceneObject* shareButton = nullptr;  // shown once sharing exists
    RectTransform* shakeTarget = nullptr;  // what the landing stars shake (the screen's body)

    std::shared_ptr<Item> nextSong;
    int score = 0;
    int highestScore = 0;
    float scoreUpdate = 0;
    float diamondUpdate = 0;
    int stars = 0;
    int oldStars = 0;
    int retry = 0;
    bool effect = true;

    // The star effect: wait, then each star from 13 times its size down in a third of a second.
    static constexpr float kStarDelay = 0.5f;
    static constexpr float kStarScale = 13;
    static constexpr float kStarSpeed = 3;
    static constexpr float kShakeSeconds = 0.1f;
    static constexpr float kShakeUnits = 2 * 8;  // (2, 2) of the layout's world units

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void X2Diamond_Click();
    void X2DiamondFinish();
    void UnlockNextSong();
    void UnlockedVideo();
    void PlayNextSong();
    void Replay();
    void Back();
    void Rank_Click();
    void Share();
    void UpdateDiamondStarBonus();

    // The song the panel proposes: the first video song, or locked song the player can pay for;
    // else the other song with the fewest best stars; none when there is no other song.
    static std::shared_ptr<Item> ChooseNextSong(const Services::PlayerData& player, const ItemList& catalogue,
                                                const std::string& current, int diamonds);
    // The panel has room only on screens more than 1.5 times as tall as wide.
    static bool RoomForNextSong(int width, int height);
    // A counter's text: the count rounded to the nearest whole number, halves to even.
    static int CounterValue(float count);

private:
    GameController* Session() const;
    int RunDiamonds() const;
    std::shared_ptr<Item> CurrentSong() const;
    void FillNextSongPanel();
    void SetScoreText(int value);
    void ShowDiamondText();
    TimedTask StarEffect();
    TimedTask Shake();
    std::array<SceneObject*, 3> Stars() const { return {star1, star2, star3}; }
    std::string songPath_;
    std::uint64_t x2Id_ = 0, unlockId_ = 0;
};
