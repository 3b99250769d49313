#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Item.h"
#include "gameplay/Block.h"
#include "gameplay/GAME_PLAY.h"
#include "gameplay/GameSubscriber.h"
#include "gameplay/TrackLayout.h"
#include "platform/scene/Component.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "services/Services.h"

class GameController;
class ParticleSystem;
class Physics2;
class SceneObject;
class ScreenImage;
class SpriteRenderer;
class TrackLook;

// Lays the track: a fixed pool of tiles recycled ahead of the ball, one tile per beat, at sideways
// positions drawn from tables that widen section by section; decoys in the challenge layouts,
// labels on special tiles, the diamond now and then; starts the song so its beats fall on the
// landings, and rebuilds the track for a new run or a continue.
class Spawner : public Component, public GameSubscriber {
public:
    static inline Spawner* instance = nullptr;
    static inline float groundPathLength = 40;

    // Scene data, set by the scene builder before the scene wakes up.
    const Services* services = &Services::Null();
    GameController* session = nullptr;
    Physics2* ballPhysics = nullptr;  // the ball's hop clock: its speed-up and endless count
    SceneObject* block = nullptr;         // template tile, pool index 0
    SceneObject* diamond = nullptr;       // the track's one diamond
    SceneObject* followCamera = nullptr;
    SceneObject* ball = nullptr;
    std::vector<SceneObject*> groundParts;
    // Builds one more tile like the template (the engine has no generic object copy).
    std::function<SceneObject*()> makeTile;

    std::shared_ptr<Item> song;
    int themeId = 0;
    int blockTotal = 0;
    int cloneTotal = 0;
    float bmp = 100;
    float jumpTime = 0.6f;
    float delayTime = 0;
    float fullTime = 0;
    float savedMusicTime = 0;
    std::array<int, 6> parts{};
    TrackLayout::Run run;  // what the layout carries from tile to tile: the count, the last x, the labels
    Vector3 blockPosition{};
    Vector3 blockScale{1, 1, 1};
    Vector3 scaleTextSize{12, 0.6f, 4};
    Vector3 textPosition{0, 2, 0.5f};
    bool isNewChallenge = false;
    GAME_PLAY gamePlay = GAME_PLAY::NORMAL;
    // Tile colour of the current background: the template's until the track effects change it.
    Color blockColor{1, 1, 1, 1};
    float burnPosition = 0;  // z of the last tile hit: tiles up to it keep their darkened colour
    bool ready = false;  // the pools exist (the music was ready at creation)

    std::vector<Block> blockList;
    std::vector<Block> cloneList;

    TrackLook* look = nullptr;  // the track's look (on the same object)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void gamePrepare();
    void gameStart() override;
    void gameContinue() override;
    void gameOver() override;
    void onGame() override;
    void offGame() override {}

    void generate();
    void spawn(Block& tile);
    std::vector<float> GetMapPositions() const;
    void FillMapPositions(std::vector<float>& out) const;
    void InsertBlock(SceneObject* tile, bool isClone);
    void ResetBlock();
    void ResetGame();
    void ClearText(Block& tile);
    void HitByColector(Block& tile) { spawn(tile); }
    void HitByColector(const std::string& name) { spawn(GetBlockByName(name)); }
    Block& GetBlockByName(const std::string& name);

    void PlayMusic(bool isContinue);
    TimedTask PlayMusicDelay(float seconds);

    // The ball landed on one of the tiles (connected at Start): the hit effects, the tiles grow
    // on a streak and shrink after misses.
    void OnLanding(Block& tile, int perfectCount);
    void Hit(Block& tile, int perfectCount);
    void ChangeBlockSize(int perfectCount);
    void HideClone(Block& decoy);

    int SectionNumber() const;

private:
    std::uint64_t landedId_ = 0;
    std::vector<float> mapPositions_;  // spawn's table, kept between landings
    TimedTask UpdateBlockSize(int n);
    TimedTask HideCloneTask(SceneObject* decoy);
    bool IsOpenSong() const;
    int EndlessCount() const;
};
