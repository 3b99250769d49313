/*
 * Builds the track from a pool of tiles, places them for a run and ties them to the song. Awake
 * reads the song and theme, derives the beat length and fills the tile and decoy lists; until it
 * has set ready, gamePrepare does nothing. TrackLayout decides where a tile goes and what it
 * carries, and spawn applies that to the scene, with `run` holding the progress that placement
 * depends on. The session's broadcasts start, continue and end a run, while the ball's landings
 * drive the hit effects and the resizing of tiles.
 */
#include "gameplay/Spawner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/HeardSync.h"
#include "audio/SongClock.h"
#include "content/RemoteVariables.h"
#include "content/SONGTYPE.h"
#include "gameplay/Ball.h"
#include "content/Item.h"
#include "gameplay/GAMETAG.h"
#include "gameplay/GameController.h"
#include "gameplay/LineBreak.h"
#include "gameplay/PlatformJoker.h"
#include "gameplay/ThemeTraits.h"
#include "gameplay/TrackLayout.h"
#include "gameplay/TrackLook.h"
#include "gameplay/Physics2.h"
#include "platform/physics/Collider.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "gameplay/HitShadowAnim.h"
#include "platform/core/Time.h"

namespace {
constexpr float kEps = 1e-4f;
bool Near(float a, float b) { return std::fabs(a - b) <= kEps; }
}  // namespace

int Spawner::EndlessCount() const { return ballPhysics ? ballPhysics->endlessMode : 0; }

void Spawner::Awake() {
    instance = this;
    look = TrackLook::On(gameObject());
    look->track = this;
    song = services->player->CurrentSong();
    if (song) themeId = services->player->SelectedTheme(song->path);
    blockTotal = RemoteVariables::Block_Total + (ThemeTraits::Of(themeId).extraTile ? 1 : 0);
    // Two decoys for each tile and two to spare: 10 tiles give 22. Without the new challenge the
    // count drops to 0 below.
    cloneTotal = 2 * blockTotal + 2;
    if (song) {
        bmp = song->bmp;
        delayTime = song->startTime;
    }
    isNewChallenge = services->player->NewChallenge();
    if (!isNewChallenge) cloneTotal = 0;

    Services::Music& music = *services->music;
    // Leaving here keeps ready false, so gamePrepare will not touch the empty tile list.
    if (!music.Ready() || !song || bmp <= 0) return;

    // onGame picks the grid modes only while this flag is set, so an open song is played in
    // NORMAL.
    if (IsOpenSong()) isNewChallenge = false;
    // One beat in seconds: 120 beats a minute give 0.5. The delay is moved one beat earlier, so a
    // start time of 2.0 becomes 1.5 and leaves the length of one hop before it.
    jumpTime = 60.0f / bmp;
    delayTime = song->startTime - jumpTime;
    fullTime = music.Length() - delayTime;

    if (!block) return;
    if (SceneObject* sq = block->Find("Square")) blockScale = sq->transform().localScale;
    // The scene's own tile goes in first and stays at index 0, where the start position, the
    // colour and the current tile width are read from.
    InsertBlock(block, false);
    if (!blockList[0].ma.empty()) blockColor = blockList[0].GetColor();
    for (int i = 1; i < blockTotal && makeTile; ++i) InsertBlock(makeTile(), false);
    for (int i = 0; i < cloneTotal && makeTile; ++i) {
        SceneObject* c = makeTile();
        c->SetActive(false);
        InsertBlock(c, true);
    }
    blockPosition = block->transform().position();
    // Wide enough for the whole sweep on both sides plus the tile: a distance of 2 and a width of
    // 1.5 give 5.5. ClearText and UpdateBlockSize tell label tiles apart by this width.
    scaleTextSize.x = 2 * RemoteVariables::Block_MaxDistance + blockList[0].sq->transform().localScale.x;
    float L = music.Length();
    float e = jumpTime * static_cast<float>(blockTotal - 2);
    // Whole seconds at each third of the song, each preceded by a mark e seconds earlier, the time
    // of blockTotal - 2 hops. For 180 s, a 0.5 s beat and 12 tiles, e is 5 and the marks are 55,
    // 60, 115, 120, 175 and 180.
    parts = {static_cast<int>(L / 3 - e), static_cast<int>(L / 3),     static_cast<int>(2 * L / 3 - e),
             static_cast<int>(2 * L / 3), static_cast<int>(L - e), static_cast<int>(L)};
    ready = true;
}

void Spawner::Start() {
    instance = this;
    if (session) session->addSubscriber(this);
    // The stored id keeps a repeated Start from connecting twice, which would handle each landing
    // twice.
    if (!landedId_)
        landedId_ = Ball::landed().Connect([this](const Ball::Landing& l) { OnLanding(l.tile, l.perfectCount); });
}

void Spawner::OnDestroy() {
    Ball::landed().Disconnect(landedId_);
    HeardSync::Stopped();
    // Cleared only if it still points here, so a track that has since taken over stays registered.
    if (instance == this) instance = nullptr;
}

// Looks up the tile's children once and keeps the pointers, so spawning and landings need no
// search by name. Children may be absent, which is why later code tests these pointers before use.
void Spawner::InsertBlock(SceneObject* tile, bool isClone) {
    Block b;
    b.obj = tile;
    b.isClone = isClone;
    b.sq = tile->Find("Square");
    b.pj = tile->GetComponent<PlatformJoker>();
    if (b.pj) {
        b.pj->themeId = themeId;
        b.pj->services = services;
        b.pj->session = session;
        b.pj->ballPhysics = ballPhysics;
    }
    if (b.sq) {
        b.sqCollider = b.sq->GetComponent<Collider>();
        b.anim = b.sq->Find("Perfect");
        b.ps = b.sq->Find("PS");
        if (b.ps) b.psSystem = b.ps->GetComponent<ParticleSystem>();
        if (b.anim) b.animator = b.anim->GetComponent<Animator>();
        b.topFire = b.sq->Find("TOP-FIRE");
        b.hitShadow = b.sq->Find("HitShadow");
    }
    if (SceneObject* t = tile->Find("Text")) b.text = t->GetComponent<LineBreak>();
    if (b.text) b.text->services = services;
    if (SceneObject* paint = (ThemeTraits::Of(themeId).outlinedTile && b.sq) ? b.sq->Find("Obj/Color") : b.sq) {
        std::vector<MeshRenderer*> rs;
        paint->GetComponentsInChildren(rs, true);
        // The search also returns renderers of deeper children; only those on the painted object
        // itself are kept for colouring.
        for (MeshRenderer* r : rs)
            if (r->gameObject() == paint) b.ma.push_back(&r->material());
    }
    if (isClone) {
        if (b.sq) b.sq->SetTag(GAMETAG::BlockClone);
        if (b.topFire) b.topFire->SetActive(true);
        if (b.sqCollider) b.sqCollider->size.z -= 0.4f;
        // Decoys lose the hit effects and the label. The pointers into the destroyed children,
        // psSystem and animator included, are cleared too, so later null tests skip them.
        for (SceneObject** child : {&b.anim, &b.ps, &b.hitShadow}) {
            if (*child) SceneObject::Destroy(*child);
            *child = nullptr;
        }
        b.psSystem = nullptr;
        b.animator = nullptr;
        if (SceneObject* t = tile->Find("Text")) SceneObject::Destroy(t);
        b.text = nullptr;
        if (ThemeTraits::Of(themeId).outlinedTile)
            if (SceneObject* stroke = b.sq ? b.sq->Find("Obj/Stroke") : nullptr) stroke->SetActive(false);
        cloneList.push_back(b);
    } else {
        // The name is the tile's index in the list, which is the key GetBlockByName searches for.
        tile->SetName(std::to_string(blockList.size()));
        if (b.sq) b.sq->SetTag(GAMETAG::Block);
        blockList.push_back(b);
    }
}

Block& Spawner::GetBlockByName(const std::string& name) {
    for (Block& b : blockList)
        if (b.obj->name() == name) return b;
    // An unknown name yields the first tile, so the list must not be empty.
    return blockList[0];
}

int Spawner::SectionNumber() const { return TrackLayout::Section(run.spawnCount); }

std::vector<float> Spawner::GetMapPositions() const {
    std::vector<float> table;
    FillMapPositions(table);
    return table;
}

// Into a kept buffer: spawning runs on landing frames, which must not allocate.
void Spawner::FillMapPositions(std::vector<float>& out) const {
    TrackLayout::Positions(SectionNumber(), EndlessCount(), gamePlay, out);
}

bool Spawner::IsOpenSong() const {
    return song && song->type == ToName(SONGTYPE::OPEN) &&
           !services->catalogue->IsLocalSong(song->path);
}

// Takes one placement from TrackLayout and applies it step by step. The order matters at the end:
// the position and Moving's x must be set before FlyEffect, which takes the current position as
// its landing point. A standard exception is logged rather than passed on, and the tile keeps
// whatever was applied before it.
void Spawner::spawn(Block& tile) {
    try {
        FillMapPositions(mapPositions_);
        const std::vector<float>& table = mapPositions_;
        float y = tile.obj->transform().localPosition.y;
        TrackLayout::Where where{gamePlay, IsOpenSong(), EndlessCount(), static_cast<int>(blockList.size()),
                                 tile.text != nullptr};
        const TrackLayout::Tile t = TrackLayout::Place(run, table, where);
        tile.number = t.number;

        if (t.label != TrackLayout::Label::None) {
            tile.text->SetText(t.label == TrackLayout::Label::EndlessMode ? "ENDLESS MODE" : "NEW HIGHSCORE");
            tile.text->gameObject()->SetActive(true);
            if (ThemeTraits::Of(themeId).labelAboveTile)
                tile.text->transform().localPosition = textPosition;
            else if (tile.sq)
                tile.sq->transform().localScale = scaleTextSize;
            if (tile.anim) tile.anim->SetActive(false);
            if (EventLog::IsOpen()) EventLog::Write("label", {{"text", tile.text->text}, {"tile", t.number}});
        } else {
            ClearText(tile);
        }
        tile.obj->transform().localPosition = {t.x, y, t.z};

        // The third argument is true only when a diamond exists and is not already showing; the
        // Place case relies on it, since it uses the diamond without a test of its own.
        switch (TrackLayout::DiamondFor(t, static_cast<int>(blockList.size()), diamond && !diamond->activeSelf(),
                                        ballPhysics ? ballPhysics->timeScale : 1.0f)) {
            case TrackLayout::Diamond::Hide:
                if (diamond) diamond->SetActive(false);
                break;
            case TrackLayout::Diamond::Place: {
                diamond->SetActive(true);
                // The local offset is saved and put back around the change of parent, so the
                // diamond sits at the same offset on whichever tile carries it.
                Vector3 local = diamond->transform().localPosition;
                diamond->SetParent(tile.obj);
                diamond->transform().localPosition = local;
                break;
            }
            case TrackLayout::Diamond::Leave: break;
        }

        // Undoes the darkening that Hit gave the tile when it was last landed on.
        if (!tile.ma.empty()) tile.SetColor(blockColor);
        if (tile.pj) tile.pj->Moving(t.moving, t.forward, gamePlay != GAME_PLAY::NORMAL);

        TrackLayout::Decoys decoys;
        const int count = TrackLayout::DecoysFor(t, gamePlay, table, decoys);
        for (int d = 0; d < count; ++d) {
            for (Block& c : cloneList) {
                // An inactive decoy is a free one. The first free one is taken, and if none is
                // left this decoy is simply not shown.
                if (c.obj->activeSelf()) continue;
                c.obj->transform().localPosition = {decoys[d], y, t.z};
                c.obj->SetActive(true);
                if (c.pj) {
                    c.pj->Moving(t.moving, t.forward, true);
                    c.pj->FlyEffect();
                }
                break;
            }
        }

        if (tile.pj) tile.pj->FlyEffect();
        if (tile.topFire) tile.topFire->SetActive(false);
        if (tile.hitShadow) tile.hitShadow->SetActive(false);
    } catch (const std::exception& e) {
        Log::Line(std::string("Velkaron Spawner.spawn ex:") + e.what());
    }
}

void Spawner::ClearText(Block& tile) {
    if (tile.text) tile.text->gameObject()->SetActive(false);
    if (tile.sq && !blockList.empty()) {
        auto wide = [&](std::size_t i) {
            return i < blockList.size() && blockList[i].sq && Near(blockList[i].sq->transform().localScale.x, scaleTextSize.x);
        };
        // The width is copied from a tile that carries no label, so a reused tile takes the size
        // the run has reached. If tile 0 is label-wide, tile 1 is used, and if that is wide too,
        // tile 2.
        std::size_t from = 0;
        if (wide(0)) from = wide(1) ? 2 : 1;
        if (from < blockList.size() && blockList[from].sq) tile.sq->transform().localScale = blockList[from].sq->transform().localScale;
    }
    if (tile.anim) tile.anim->SetActive(true);
}

void Spawner::gamePrepare() {
    if (!ready) return;
    gamePlay = GAME_PLAY::NORMAL;
    // The run's counters are set before ResetGame, because the spawns in generate read them.
    run.bestScore = song ? services->player->BestScore(song->path) : 0;
    run.showedEndlessModeText = false;
    run.endlessMode = false;
    run.spawnCount = -1;
    ResetBlock();
    look->ResetScenery();
    ResetGame();
}

void Spawner::ResetBlock() {
    for (Block& b : blockList) b.obj->SetActive(true);
    Block& first = blockList[0];
    if (first.pj) first.pj->Moving(false, false, false);
    first.obj->transform().SetPosition(blockPosition);
    ClearText(first);
    look->ResetColorScheme();
}

void Spawner::generate() {
    for (Block& b : blockList) {
        // Back to the starting size before spawn, which may then widen the tile for a label or
        // copy another tile's width.
        if (b.sq) b.sq->transform().localScale = blockScale;
        spawn(b);
    }
    for (Block& c : cloneList)
        if (c.sq) c.sq->transform().localScale = blockScale;
}

void Spawner::ResetGame() {
    generate();
    if (ball) {
        ball->SetActive(true);
        float y = session ? session->ballPosition.y : ball->transform().position().y;
        // The ball goes above the first tile, so this must follow generate, which places that
        // tile.
        ball->transform().SetPosition({0, y, blockList[0].obj->transform().position().z});
    }
    if (followCamera) {
        Vector3 c = followCamera->transform().position();
        followCamera->transform().SetPosition({0, c.y, (ball ? ball->transform().position().z : 0) - 7});
    }
    if (diamond) diamond->SetActive(false);
    // The ground parts are laid end to end from 5 units ahead of the camera. With the ball at z 0
    // the camera is at -7, the first part at -2 and each next one groundPathLength further.
    float gz = (followCamera ? followCamera->transform().position().z : 0) + 5;
    for (SceneObject* g : groundParts) {
        g->transform().localPosition.z = gz;
        gz += groundPathLength;
    }
}

void Spawner::gameStart() {
    PlayMusic(session && session->replayCount > 0);
}

void Spawner::gameContinue() {
    // Steps back by Block_Total so that ResetGame lays tiles from an earlier point instead of
    // going on past the last ones: 47 with a total of 10 becomes 37.
    run.spawnCount -= RemoteVariables::Block_Total;
    ResetGame();
    // Must follow ResetGame, whose spawns may shift tiles sideways or set them moving. A continued
    // run gets a straight, still path without decoys; tiles 10 or more wide keep their width.
    for (Block& b : blockList) {
        b.obj->SetActive(true);
        b.obj->transform().localPosition.x = 0;
        if (b.sq && b.sq->transform().localScale.x < 10) b.sq->transform().localScale = blockScale;
        if (b.pj) b.pj->Moving(false, false, false);
    }
    for (Block& c : cloneList) c.obj->SetActive(false);
}

void Spawner::gameOver() {
    for (Block& b : blockList) b.obj->SetActive(false);
    for (Block& c : cloneList) c.obj->SetActive(false);
    if (ball) {
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->SetVelocity({});
        ball->SetActive(false);
    }
    // Disabling stops the trail through Physics2::OnDisable, and enabling it again restarts the
    // hop clock.
    if (ballPhysics) ballPhysics->SetEnabled(false);
    services->music->SmoothStop(0.1f);
    HeardSync::Stopped();
}

void Spawner::onGame() {
    int s = SectionNumber();
    // The mode repeats every four sections: section 5 leaves 1 and gives GRID2, section 7 leaves 3
    // and gives GRID3, and even sections are NORMAL.
    int r = s % 4;
    if (r == 1)
        gamePlay = isNewChallenge ? GAME_PLAY::GRID2 : GAME_PLAY::NORMAL;
    else if (r == 3)
        gamePlay = isNewChallenge ? GAME_PLAY::GRID3 : GAME_PLAY::NORMAL;
    else if (r == 0 || r == 2)
        gamePlay = GAME_PLAY::NORMAL;
    {
        int k = run.spawnCount;
        int interval = RemoteVariables::Distance_Interval;
        // The background changes every `interval` tiles after the first blockTotal: with 10 tiles
        // and an interval of 50, at 60, 110 and so on. An interval of 0 leaves a rest above 0 for
        // any k past blockTotal, so it switches nothing and avoids a division by zero.
        int rest = interval == 0 ? k - blockTotal : (k - blockTotal) % interval;
        if (!look->onTransition && k > blockTotal && rest == 0 && !ThemeTraits::Of(themeId).keepsBackground)
            look->SwitchBackGround();
    }
    // parts[4] lies blockTotal - 2 beats before the song's end, so the flag goes up while the
    // tiles that will be reached around the end are being laid.
    if (services->music->Loaded() && static_cast<int>(services->music->Position()) == parts[4])
        run.endlessMode = true;
}

void Spawner::PlayMusic(bool isContinue) {
    Services::Music& music = *services->music;
    music.SetVolume(services->settings->MusicOn() ? 1.0f : 0.0f);
    // A continued run picks up at the last accepted hop; a new one starts at the delay worked out
    // in Awake, shifted by the clock's latency.
    const float heard = isContinue ? savedMusicTime : delayTime + SongClock::Latency();
    // Heard from now on: started from a landing, the song stays on the hop clock.
    float start = SongClock::SeekTarget(heard);
    if (start >= 0) {
        music.SetPosition(start, false);
        music.SmoothPlay(1);
        HeardSync::Started(heard, Time::time);  // a sound card: held in step with the ear
    } else {
        // A negative target means the song is due later than now. It cannot be set before its
        // beginning, so -0.3 becomes a start from 0 after a wait of 0.3 s.
        music.SetPosition(0, false);
        StartCoroutine(PlayMusicDelay(-start));
    }
}

TimedTask Spawner::PlayMusicDelay(float seconds) {
    double due = Time::time + seconds;
    co_await WaitSeconds{seconds};
    // The wait ends on a frame boundary; start as far into the song as the overshoot.
    services->music->SetPosition(static_cast<float>(std::max(0.0, Time::time - due)), false);
    services->music->SmoothPlay(1);
    HeardSync::Started(std::max(0.0, Time::time - due), Time::time);
}

void Spawner::OnLanding(Block& tile, int perfectCount) {
    if (instance != this) return;
    Hit(tile, perfectCount);
    if (perfectCount >= RemoteVariables::Block_PerfectTrigger) {
        ChangeBlockSize(perfectCount);
        services->sound->PlayImpactExtend();
    }
    // Matches one count exactly, unlike the perfect trigger, which holds from its value upwards:
    // with a bad trigger of 3, tiles shrink at -3 but not at -4.
    if (RemoteVariables::Block_BadTrigger == -perfectCount) ChangeBlockSize(perfectCount);
}

void Spawner::Hit(Block& tile, int perfectCount) {
    if (tile.sq && tile.sq->transform().localScale.x > 10) services->sound->PlayCheckPoint();
    // The song-progress bar belongs to the UI hub.
    if (tile.text && tile.text->gameObject()->activeSelf() && ThemeTraits::Of(themeId).labelAboveTile) tile.text->StartHide();
    float tz = tile.obj->transform().position().z;
    // Decoys share the z of the tile they were placed with, so equal depth finds those beside the
    // tile just hit.
    for (Block& c : cloneList)
        if (c.obj->activeSelf() && Near(c.obj->transform().position().z, tz)) HideClone(c);
    bool endless = EndlessCount() > 0;
    {
        // Only one of the two burst effects shows at a time. It is moved to the ball's x and z but
        // keeps its own height.
        ParticleSystem* shown = endless ? look->burnedEffect : look->brustEffect;
        ParticleSystem* hidden = endless ? look->brustEffect : look->burnedEffect;
        if (hidden) hidden->gameObject()->SetActive(false);
        if (shown) {
            shown->gameObject()->SetActive(true);
            Vector3 p = shown->transform().position();
            if (ball) {
                p.x = ball->transform().position().x;
                p.z = ball->transform().position().z;
            }
            shown->transform().SetPosition(p);
            shown->Play();
        }
    }
    if (tile.topFire) {
        tile.topFire->SetActive(true);
        if (auto* sr = tile.topFire->GetComponent<SpriteRenderer>())
            sr->color = {look->fireColor.r, look->fireColor.g, look->fireColor.b, endless ? 0.7f : 0.3f};
    }
    const ThemeTraits& traits = ThemeTraits::Of(themeId);
    float f = endless ? traits.hitDarkenEndless : traits.hitDarken;
    // Blends the present colour towards black: a factor of 0.4 turns a channel of 0.5 into 0.3.
    tile.SetColor(Color::Lerp(tile.GetColor(), Color{0, 0, 0, 1}, f));
    burnPosition = tz;
    if (tile.pj) tile.pj->SinkEffect();
    if (tile.hitShadow && !(tile.psSystem && tile.psSystem->isPlaying()))
        if (auto* shadow = tile.hitShadow->GetComponent<HitShadowAnim>()) shadow->ActiveAnim();
    tile.HideSparkles();
    if (perfectCount <= 0) return;
    // Sparkles begin two counts before the perfect trigger. With a trigger of 5, a is 2: count 3
    // gives one particle at size 3, count 4 two at 3.5, count 5 three at 4, and beyond that only
    // the number grows.
    int a = RemoteVariables::Block_PerfectTrigger - 3;
    if (perfectCount > a && tile.ps) {
        tile.ps->SetActive(true);
        tile.psMaxParticles = perfectCount - a;
        tile.psSizeMultiplier = tile.psMaxParticles == 1 ? 3.0f : (tile.psMaxParticles == 2 ? 3.5f : 4.0f);
        if (ParticleSystem* p = tile.psSystem) {
            p->main.maxParticles = tile.psMaxParticles;
            p->sizeOverLifetime.enabled = true;
            p->sizeOverLifetime.size.SetConstant(tile.psSizeMultiplier);
            p->Play();
        }
    }
    // The pulse plays on each tile whose "Perfect" child is showing, not just on the one hit.
    for (Block& b : blockList)
        if (b.anim && b.anim->activeSelf() && b.animator && b.animator->HasState("FadeInOut"))
            b.animator->Play("FadeInOut", 0);
}

void Spawner::ChangeBlockSize(int perfectCount) { StartCoroutine(UpdateBlockSize(perfectCount)); }

TimedTask Spawner::UpdateBlockSize(int n) {
    if (blockList.empty() || !blockList[0].sq) co_return;
    // Spreads the change over about 0.2 s, using the first frame's length for all steps: a change
    // of 0.2 at 0.02 s a frame gives ten steps of 0.02. The z step is scaled to keep the tile's
    // proportions.
    float delta = RemoteVariables::Block_DeltaSize * Time::deltaTime / 0.2f;
    Vector3 s0 = blockList[0].sq->transform().localScale;
    Vector3 step{delta, 0, s0.x != 0 ? delta * s0.z / s0.x : 0};
    float remaining = RemoteVariables::Block_DeltaSize;
    float w = s0.x;
    // The limits are tested once for the whole change, which is dropped if it would reach them: at
    // width 1.1, a change of 0.2 and a minimum of 1, nothing shrinks. A count of 0 changes
    // nothing.
    bool shrink = n < 0 && w - RemoteVariables::Block_DeltaSize > RemoteVariables::Block_MinSize;
    bool grow = n > 0 && w + RemoteVariables::Block_DeltaSize < RemoteVariables::Block_MaxSize;
    if (!shrink && !grow) co_return;
    for (;;) {
        if (remaining <= 0) co_return;
        remaining -= delta;
        auto apply = [&](Block& b) {
            if (!b.sq) return;
            Vector3& s = b.sq->transform().localScale;
            s = grow ? s + step : s - step;
        };
        // Label tiles are left out, because their width is what marks them; ClearText gives them
        // the current size when they lose the label.
        for (Block& b : blockList)
            if (b.sq && b.sq->transform().localScale.x < scaleTextSize.x) apply(b);
        for (Block& c : cloneList) apply(c);
        co_await NextFrame{};
    }
}

void Spawner::HideClone(Block& decoy) { StartCoroutine(HideCloneTask(decoy.obj)); }

TimedTask Spawner::HideCloneTask(SceneObject* decoy) {
    float t = 0;
    for (;;) {
        if (t >= 0.3f) break;
        t += Time::deltaTime;
        if (ThemeTraits::Of(themeId).decoysDrop)
            decoy->transform().localPosition.y -= 40 * Time::deltaTime;
        else
            decoy->transform().localPosition.z -= 30 * Time::deltaTime;
        co_await NextFrame{};
    }
    // Becoming inactive returns the decoy to the ones spawn can pick. Its shifted position needs
    // no repair, since spawn sets x, y and z anew.
    decoy->SetActive(false);
}
