/*
 * Runs the life of a play session: prepare, live, death, then either a revive or the results.
 * Update sends each frame to OnGame or OffGame by the game status, and a press on the prepare
 * screen moves the run to live through GameStart. Landings, diamonds and deaths arrive as signals
 * connected in Awake, and phase changes go out to the subscribers through callEvent. A pause is
 * not a status of its own: the run stays live with the time scale at 0, so code here tests both.
 */
#include "gameplay/GameController.h"

#include <cmath>

#include "audio/SongClock.h"
#include "gameplay/UIController.h"
#include "content/RemoteVariables.h"
#include "content/Item.h"
#include "gameplay/Ball.h"
#include "gameplay/DeathTrigger.h"
#include "gameplay/Diamond.h"
#include "gameplay/PauseUI.h"
#include "gameplay/Physics2.h"
#include "gameplay/PlayTally.h"
#include "gameplay/Spawner.h"
#include "platform/core/EventLog.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiInput.h"
#include "platform/core/Time.h"

// Each constant wraps one subscriber method, so callEvent can broadcast any phase with the same
// loop.
const EventCall GameController::eventStart = [](GameSubscriber* s) { s->gameStart(); };
const EventCall GameController::eventContinue = [](GameSubscriber* s) { s->gameContinue(); };
const EventCall GameController::eventOver = [](GameSubscriber* s) { s->gameOver(); };
const EventCall GameController::eventOnGame = [](GameSubscriber* s) { s->onGame(); };
const EventCall GameController::eventOffGame = [](GameSubscriber* s) { s->offGame(); };

// A function-local static is built on first use, so listeners can connect before any controller
// exists, and all controllers share the one signal.
Signal<int>& GameController::scoreChanged() {
    static Signal<int> s;
    return s;
}

namespace {
// PauseRun sets the scale to 0, so this serves as the "not paused" test; the small tolerance
// avoids comparing floats for exact equality.
bool TimeScaleIsOne() { return std::fabs(Time::timeScale - 1.0f) < 1e-6f; }
void ClearGlow(SceneObject* ball) {
    if (auto* r = ball ? ball->GetComponent<MeshRenderer>() : nullptr) r->material().SetColor("_EmissionColor", {0, 0, 0, 1});
}
}  // namespace

// The signals are shared by all controllers, so each handler acts only while this object is the
// current one; a replaced controller that is still connected ignores them.
void GameController::Awake() {
    controller = this;
    Input::multiTouchEnabled = false;
    landedId_ = Ball::landed().Connect([this](const Ball::Landing& l) { OnLanding(l); });
    diamondId_ = Diamond::collected().Connect([this] { OnDiamond(); });
    fellId_ = DeathTrigger::fell().Connect([this] {
        if (controller == this) GameStop();
    });
    // Leaving LIVE makes Update take the OffGame path, so the ball can no longer be steered. The
    // run is closed only by the fell signal, through GameStop.
    struckId_ = DeathTrigger::struck().Connect([this] {
        if (controller == this) game = GameStatus::P_DIE;
    });
}

void GameController::OnDestroy() {
    Ball::landed().Disconnect(landedId_);
    Diamond::collected().Disconnect(diamondId_);
    DeathTrigger::fell().Disconnect(fellId_);
    DeathTrigger::struck().Disconnect(struckId_);
    // Cleared only if it still points here: a newer controller may have taken over before this one
    // is destroyed.
    if (controller == this) controller = nullptr;
}

void GameController::OnLanding(const Ball::Landing& l) {
    if (controller != this) return;
    // Raised before it is passed on, so the tally and the listeners get the score that includes
    // this landing.
    score += 1;
    PlayTally::Landed(score);
    scoreChanged().Emit(score);
    Physics2& ph = l.physics;
    // Tested for equality, so only a landing made while the count stands exactly at the threshold
    // speeds the ball up, not each one after it.
    if (track && track->run.spawnCount == RemoteVariables::UpSpeedScore) ph.UpSpeed();
    if (EventLog::IsOpen()) EventLog::WriteAt(l.at, "landing", {{"score", score},
                                {"tile", l.tile.number},
                                {"perfect", l.perfect},
                                {"perfect_count", l.perfectCount},
                                {"dx", l.dx},
                                {"music", SongClock::GetMusicTime()},
                                {"time_scale", ph.timeScale},
                                {"endless", ph.endlessMode}});
    if (perfectCountMax < l.perfectCount) perfectCountMax = l.perfectCount;
}

void GameController::OnDiamond() {
    if (controller != this) return;
    diamond += 1;
    if (EventLog::IsOpen()) EventLog::Write("diamond", {{"diamond", diamond}});
}

void GameController::Start() {
    controller = this;
    if (ball) {
        // The starting rotation is kept because steering rolls the ball all the time; GamePrepare
        // and GameContinue put it back from here.
        ballRotation = ball->transform().localRotation;
        ballPosition = ball->transform().position();
    }
    // Without music or a ready track the prepare screen is not opened, and since OffGame needs
    // that screen for a press to count, no run can start.
    if (services->music->Ready() && track && track->ready) {
        GamePrepare();
    } else {
        Log::Line("Velkaron GameController.Start CANT_LOAD_SONG");
        services->messages->Show(services->texts->Get("CANT_LOAD_SONG"), 1);  // closing it goes home
        EventLog::Write("message", {{"key", "CANT_LOAD_SONG"}});
    }
    if (track && track->song)
        services->analytics->Song(SONG_STATUS::song_start, *track->song, 0, 0, SONG_PLAY_COST::None);
    if (services->settings->Tutorial()) {
        services->analytics->Tutorial(TRACK_NAME::tutorial, 0, 0, 0, 0, 0);
        services->analytics->Tutorial(TRACK_NAME::tutorial_start, 0, 0, 0, 0, 0);
    }
}

void GameController::Update() {
    if (game == GameStatus::LIVE)
        OnGame();
    else
        OffGame();
}

void GameController::callEvent(const EventCall& call) {
    // Index loop: a subscriber may register another during a broadcast. Errors propagate.
    for (std::size_t i = 0; i < gameSubscribers.size(); ++i) call(gameSubscribers[i]);
}

void GameController::OnGame() {
    // While paused the subscribers get no onGame call, but GameInput still runs, since it is what
    // lets a tap resume the run.
    if (TimeScaleIsOne()) callEvent(eventOnGame);
    GameInput();
}

void GameController::OffGame() {
    if (!services->music->Ready()) return;
    // Following the pointer until the run starts makes the starting press the origin of the drag.
    // Without it the first live frame would measure from an old position and throw the ball
    // sideways.
    pos = Input::PointerPosition();
    centerX = 0;
    callEvent(eventOffGame);
    // A press that a button or popup took is not a touch of the play field.
    if (Input::PointerDown() && !UiInput::PressTakenByUi() && hud && hud->PrepareShown()) GameStart();
}

// Resets for a fresh run: score and diamonds go to 0, which GameContinue does not do. replayCount
// is left alone here.
void GameController::GamePrepare() {
    score = 0;
    diamond = 0;
    if (ball) {
        ball->transform().localRotation = ballRotation;
        ball->SetActive(true);
        // Gravity stays off until GameStart, so the ball does not fall while the prepare screen
        // waits for a press.
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = false;
    }
    if (ballPhysics) ballPhysics->endlessMode = 0;
    ClearGlow(ball);
    if (hud) {
        hud->ShowPrepare();
        hud->PrepareTopBar(score);
    }
    if (track) track->gamePrepare();
    // Only an effect object named "Snow" is visible while preparing; GameStart turns on whichever
    // one is set.
    if (streakPs) streakPs->SetActive(streakPs->name() == "Snow");
    if (shadowBall && ball) {
        shadowBall->SetActive(true);
        Vector3 p = shadowBall->transform().position();
        // Only z is taken from the ball; the shadow keeps its own x and y.
        p.z = ball->transform().position().z;
        shadowBall->transform().SetPosition(p);
    }
    if (hud) hud->ResetSetRoadPercent();
}

void GameController::GameStart() {
    playTime = std::chrono::system_clock::now();
    if (shadowBall) shadowBall->SetActive(false);
    // Set before the broadcast, so subscribers already find the run live when gameStart reaches
    // them.
    game = GameStatus::LIVE;
    callEvent(eventStart);  // the UI hub hides the prepare screen
    Physics2* ph = ballPhysics;
    if (ph) ph->SetEnabled(true);
    if (ball)
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = true;
    Spawner* sp = track;
    EventLog::Write("run_start", {{"replay", replayCount},
                                  {"song", sp && sp->song ? sp->song->path : std::string()},
                                  {"bpm", sp ? sp->bmp : 0.0f},
                                  {"music", sp ? SongClock::GetMusicTime() : 0.0f}});
    if (ph) ph->Jump();
    // The run begins on the first tile in the list, so that tile is recorded as landed and passed
    // to Hit by hand, without waiting for a contact.
    if (sp && !sp->blockList.empty()) {
        if (auto* contact = ball ? ball->GetComponent<Ball>() : nullptr) contact->landedNumber = sp->blockList[0].number;
        sp->Hit(sp->blockList[0], 0);
    }
    if (streakPs) streakPs->SetActive(true);
    // A revived run passes through GameStart again with replayCount above 0 and is not counted a
    // second time.
    if (replayCount == 0) services->player->CountRun();
}

// Puts the ball and the prepare screen back but keeps score and diamonds. The status does not
// change here: the next press on the prepare screen goes through OffGame to GameStart, which makes
// the run live again.
void GameController::GameContinue(SONG_PLAY_COST cost) {
    replayCount += 1;
    Spawner* sp = track;
    if (sp && sp->song) services->analytics->Song(SONG_STATUS::song_revival, *sp->song, sp->savedMusicTime, replayCount, cost);
    EventLog::Write("continue", {{"replay", replayCount},
                                 {"saved_music", sp ? sp->savedMusicTime : 0.0f},
                                 {"cost", static_cast<int>(cost)}});
    ClearGlow(ball);
    if (ball) {
        ball->transform().localRotation = ballRotation;
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = false;
    }
    if (hud) hud->ShowPrepare();
    // Only a run that really ended is announced as continued.
    if (game == GameStatus::DIE) callEvent(eventContinue);
    if (shadowBall && ball) {
        shadowBall->SetActive(true);
        Vector3 p = shadowBall->transform().position();
        p.z = ball->transform().position().z;
        shadowBall->transform().SetPosition(p);
    }
}

void GameController::GameStop() {
    game = GameStatus::DIE;
    PlayTally::Died();
    // The revive offer needs revives left, a score of at least 11, and debug off. With ContinueMax
    // at 1, a first death at 25 points gets the offer, while a second death, or a first one at 10
    // points, goes to the results.
    bool results = replayCount >= RemoteVariables::ContinueMax || score <= 10 || services->settings->Debug();
    Spawner* sp = track;
    Vector3 bp = ball ? ball->transform().position() : Vector3{};
    EventLog::Write("death", {{"ball", {bp.x, bp.y, bp.z}},
                              {"score", score},
                              {"diamond", diamond},
                              {"replay", replayCount},
                              {"revive_offer", !results},
                              {"music", sp ? SongClock::GetMusicTime() : 0.0f}});
    if (results) {
        if (hud) hud->ShowGameOver();
        if (services->settings->AdAvailable(GetStars())) {
            services->settings->SetTutorialAdOn();
            services->ads->RequestInterstitialVideo();
        }
    } else {
        Log::Line("Velkaron GameController.GameStop continueui score:" + std::to_string(score));
        if (hud) hud->ShowContinue();
    }
    callEvent(eventOver);
    auto now = std::chrono::system_clock::now();
    // Adds the wall-clock time since GameStart, pauses included. Moving playTime forward keeps the
    // same stretch from being added twice.
    services->settings->AddPlayDuration(std::chrono::duration<float>(now - playTime).count());
    playTime = now;
}

// The limits are inclusive: of 200 beats, 60 landings give one star, 120 give two and 200 give
// three. A beat count of 0 or less gives none and avoids the division.
int GameController::StarsFor(int s, float beats) {
    if (beats <= 0) return 0;
    float ratio = static_cast<float>(s) / beats;
    if (ratio >= 1) return 3;
    if (ratio >= 0.6f) return 2;
    if (ratio >= 0.3f) return 1;
    return 0;
}

int GameController::GetStars() const {
    const Spawner* sp = track;
    if (!sp || sp->jumpTime <= 0) return 0;
    // Song length divided by the time of one jump is the number of landings in the song: 100 s at
    // 0.5 s per jump makes 200, so a score of 130 is 0.65 of it and earns two stars.
    return StarsFor(score, sp->fullTime / sp->jumpTime);
}

void GameController::PauseRun() {
    services->music->SmoothStop(0.5f);
    pauseTime = services->music->Position();
    // The status stays LIVE. The zero scale alone stops the onGame broadcasts and the steering,
    // and keeps a second pause from starting.
    Time::timeScale = 0;
    if (hud) hud->ShowPause();
    EventLog::Write("pause", {{"music", pauseTime}});
}

void GameController::OnApplicationPause(bool paused) {
    // A desktop window loses focus far more often than a phone app goes to the background: the
    // run waits on the pause screen instead of running on unwatched.
    if (paused && game == GameStatus::LIVE && TimeScaleIsOne() && !(hud && hud->PauseShown())) PauseRun();
}

void GameController::GameInput() {
    Vector3 finger = Input::PointerPosition();
    if (Input::PointerDown()) {
        // A press anchors the drag at the finger and at the ball's present x, so touching anywhere
        // does not make the ball jump to the finger.
        pos = finger;
        centerX = ball ? ball->transform().position().x : 0;
        // The pause screen's own button counts down instead.
        if (hud && hud->PauseShown() && !UiInput::PressTakenByUi())
            if (auto* pause = hud->pauseui->GetComponent<PauseUI>()) pause->Resume();
    } else if (services->settings->Tutorial() && Input::PointerUp() && TimeScaleIsOne() && ball && track &&
               track->block && ball->transform().position().y > track->block->transform().position().y) {
        // In the tutorial, lifting the finger while the ball is above the track's current block
        // pauses the run.
        PauseRun();
    } else if (Input::KeyDown(Input::Key::Pause) && game == GameStatus::LIVE && TimeScaleIsOne()) {
        PauseRun();
    }
    if (!TimeScaleIsOne() || !ball) return;
    // Dividing by the screen width makes the same share of the screen move the ball equally far at
    // any resolution: with a FingerSpeed of 10, dragging 250 of 1000 pixels moves the target 2.5
    // units. After release the target stays, and the ball goes on easing toward it.
    if (Input::PointerHeld())
        destination = centerX + (finger.x - pos.x) * RemoteVariables::FingerSpeed / static_cast<float>(Input::ScreenWidth());
    Physics2* ph = ballPhysics;
    float ts = ph ? ph->timeScale : 1.0f;
    float bmp = track ? track->bmp : 100.0f;
    Vector3 p = ball->transform().position();
    // Closes a fraction of the remaining gap on each call, larger for faster songs. With a time
    // scale of 1, a bmp of 100 and a sensitivity of 4, a gap of 2 shrinks by 0.5, then by 0.375.
    float step = ts * (destination - p.x) / RemoteVariables::FingerSensitivity * (bmp / 100.0f);
    p.x += step;
    ball->transform().SetPosition(p);
    float roll = ph ? ph->forwardSpeed : 0;
    // The new turn is multiplied on the left, so it is applied about the world axes; on the right
    // it would follow the ball's own axes, which tumble as it rolls.
    ball->transform().SetRotation(Quaternion::Euler(roll, 2 * step, 0) * ball->transform().rotation());
}
