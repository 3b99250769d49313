#include "gameplay/GameController.h"

#include <cmath>

#include "audio/SongClock.h"
#include "audio/SuperpoweredSDK.h"
#include "content/LocalizationManager.h"
#include "menus/TopBar.h"
#include "gameplay/UIController.h"
#include "menus/Util.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"
#include "content/RemoteVariables.h"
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
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiInput.h"
#include "platform/core/Time.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"

const EventCall GameController::eventStart = [](GameSubscriber* s) { s->gameStart(); };
const EventCall GameController::eventContinue = [](GameSubscriber* s) { s->gameContinue(); };
const EventCall GameController::eventOver = [](GameSubscriber* s) { s->gameOver(); };
const EventCall GameController::eventOnGame = [](GameSubscriber* s) { s->onGame(); };
const EventCall GameController::eventOffGame = [](GameSubscriber* s) { s->offGame(); };

Signal<int>& GameController::scoreChanged() {
    static Signal<int> s;
    return s;
}

namespace {
SuperpoweredSDK* Music() { return SuperpoweredSDK::instance; }
bool MusicReady() { return Music() && Music()->isReady; }
Physics2* BallPhysics() { return Ball::b ? Ball::b->ph : nullptr; }
bool TimeScaleIsOne() { return std::fabs(Time::timeScale - 1.0f) < 1e-6f; }
UIController* Ui() { return UIController::ui; }
void ClearGlow(SceneObject* ball) {
    if (auto* r = ball ? ball->GetComponent<MeshRenderer>() : nullptr) r->material().SetColor("_EmissionColor", {0, 0, 0, 1});
}
}  // namespace

void GameController::Awake() {
    controller = this;
    Input::multiTouchEnabled = false;
    landedId_ = Ball::landed().Connect([this](const Ball::Landing& l) { OnLanding(l); });
    diamondId_ = Diamond::collected().Connect([this] { OnDiamond(); });
    fellId_ = DeathTrigger::fell().Connect([this] {
        if (controller == this) GameStop();
    });
    struckId_ = DeathTrigger::struck().Connect([this] {
        if (controller == this) game = GameStatus::P_DIE;
    });
}

void GameController::OnDestroy() {
    Ball::landed().Disconnect(landedId_);
    Diamond::collected().Disconnect(diamondId_);
    DeathTrigger::fell().Disconnect(fellId_);
    DeathTrigger::struck().Disconnect(struckId_);
    if (controller == this) controller = nullptr;
}

void GameController::OnLanding(const Ball::Landing& l) {
    if (controller != this) return;
    score += 1;
    PlayTally::Landed(score);
    scoreChanged().Emit(score);
    Physics2& ph = l.physics;
    if (Spawner::instance && Spawner::instance->run.spawnCount == RemoteVariables::UpSpeedScore) ph.UpSpeed();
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
        ballRotation = ball->transform().localRotation;
        ballPosition = ball->transform().position();
    }
    if (MusicReady() && Spawner::instance && Spawner::instance->ready) {
        GamePrepare();
    } else {
        Log::Line("Velkaron GameController.Start CANT_LOAD_SONG");
        std::string text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue("CANT_LOAD_SONG")
                                                         : std::string("CANT_LOAD_SONG");
        Util::ShowMessage(text, 1);  // closing it goes home
        EventLog::Write("message", {{"key", "CANT_LOAD_SONG"}});
    }
    if (Spawner::instance && Spawner::instance->song)
        AnalyticHelper::Song(SONG_STATUS::song_start, *Spawner::instance->song, 0, 0, SONG_PLAY_COST::None);
    if (Configuration::instance && Configuration::instance->isTutorial) {
        AnalyticHelper::Tutorial(TRACK_NAME::tutorial, 0, 0, 0, 0, 0);
        AnalyticHelper::Tutorial(TRACK_NAME::tutorial_start, 0, 0, 0, 0, 0);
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
    if (TimeScaleIsOne()) callEvent(eventOnGame);
    GameInput();
}

void GameController::OffGame() {
    if (!MusicReady()) return;
    pos = Input::PointerPosition();
    centerX = 0;
    callEvent(eventOffGame);
    // A press that a button or popup took is not a touch of the play field.
    if (Input::PointerDown() && !UiInput::PressTakenByUi() && Ui() && Ui()->PrepareShown()) GameStart();
}

void GameController::GamePrepare() {
    score = 0;
    diamond = 0;
    if (ball) {
        ball->transform().localRotation = ballRotation;
        ball->SetActive(true);
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = false;
    }
    if (Physics2* ph = BallPhysics()) ph->endlessMode = 0;
    ClearGlow(ball);
    if (Ui()) Ui()->ShowPrepare();
    if (TopBar::instance) TopBar::instance->GamePrepare(score);
    if (Spawner::instance) Spawner::instance->gamePrepare();
    if (streakPs) streakPs->SetActive(streakPs->name() == "Snow");
    if (shadowBall && ball) {
        shadowBall->SetActive(true);
        Vector3 p = shadowBall->transform().position();
        p.z = ball->transform().position().z;
        shadowBall->transform().SetPosition(p);
    }
    if (Ui()) Ui()->ResetSetRoadPercent();
}

void GameController::GameStart() {
    playTime = std::chrono::system_clock::now();
    if (shadowBall) shadowBall->SetActive(false);
    game = GameStatus::LIVE;
    callEvent(eventStart);  // the UI hub hides the prepare screen
    Physics2* ph = BallPhysics();
    if (ph) ph->SetEnabled(true);
    if (ball)
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = true;
    auto* sp = Spawner::instance;
    EventLog::Write("run_start", {{"replay", replayCount},
                                  {"song", sp && sp->song ? sp->song->path : std::string()},
                                  {"bpm", sp ? sp->bmp : 0.0f},
                                  {"music", sp ? SongClock::GetMusicTime() : 0.0f}});
    if (ph) ph->Jump();
    if (sp && !sp->blockList.empty()) {
        if (Ball::b) Ball::b->landedNumber = sp->blockList[0].number;
        sp->Hit(sp->blockList[0], 0);
    }
    if (streakPs) streakPs->SetActive(true);
    if (replayCount == 0) SettingsStore::SetInt("PlayCount", SettingsStore::GetInt("PlayCount", 0) + 1);
}

void GameController::GameContinue(SONG_PLAY_COST cost) {
    replayCount += 1;
    auto* sp = Spawner::instance;
    if (sp && sp->song) AnalyticHelper::Song(SONG_STATUS::song_revival, *sp->song, sp->savedMusicTime, replayCount, cost);
    EventLog::Write("continue", {{"replay", replayCount},
                                 {"saved_music", sp ? sp->savedMusicTime : 0.0f},
                                 {"cost", static_cast<int>(cost)}});
    ClearGlow(ball);
    if (ball) {
        ball->transform().localRotation = ballRotation;
        if (auto* rb = ball->GetComponent<Rigidbody>()) rb->useGravity = false;
    }
    if (Ui()) Ui()->ShowPrepare();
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
    bool debug = Configuration::instance && Configuration::instance->isDebug;
    bool results = replayCount >= RemoteVariables::ContinueMax || score <= 10 || debug;
    auto* sp = Spawner::instance;
    Vector3 bp = ball ? ball->transform().position() : Vector3{};
    EventLog::Write("death", {{"ball", {bp.x, bp.y, bp.z}},
                              {"score", score},
                              {"diamond", diamond},
                              {"replay", replayCount},
                              {"revive_offer", !results},
                              {"music", sp ? SongClock::GetMusicTime() : 0.0f}});
    if (results) {
        if (Ui()) Ui()->ShowGameOver();
        if (Configuration::instance && Configuration::instance->isAdAvailable(GetStars())) {
            Configuration::instance->SetTutorialAdOn();
            if (AdsManager::instance) AdsManager::instance->RequestInterstitialVideo();
        }
    } else {
        Log::Line("Velkaron GameController.GameStop continueui score:" + std::to_string(score));
        if (Ui()) Ui()->ShowContinue();
    }
    callEvent(eventOver);
    auto now = std::chrono::system_clock::now();
    if (Configuration::instance)
        Configuration::instance->playDuration += std::chrono::duration<float>(now - playTime).count();
    playTime = now;
}

int GameController::StarsFor(int s, float beats) {
    if (beats <= 0) return 0;
    float ratio = static_cast<float>(s) / beats;
    if (ratio >= 1) return 3;
    if (ratio >= 0.6f) return 2;
    if (ratio >= 0.3f) return 1;
    return 0;
}

int GameController::GetStars() const {
    auto* sp = Spawner::instance;
    if (!sp || sp->jumpTime <= 0) return 0;
    return StarsFor(score, sp->fullTime / sp->jumpTime);
}

void GameController::PauseRun() {
    if (Music()) {
        Music()->SmoothStop(0.5f);
        pauseTime = Music()->GetPosition();
    }
    Time::timeScale = 0;
    if (Ui()) Ui()->ShowPause();
    EventLog::Write("pause", {{"music", pauseTime}});
}

void GameController::OnApplicationPause(bool paused) {
    // A desktop window loses focus far more often than a phone app goes to the background: the
    // run waits on the pause screen instead of running on unwatched.
    if (paused && game == GameStatus::LIVE && TimeScaleIsOne() && !(Ui() && Ui()->PauseShown())) PauseRun();
}

void GameController::GameInput() {
    Vector3 finger = Input::PointerPosition();
    if (Input::PointerDown()) {
        pos = finger;
        centerX = ball ? ball->transform().position().x : 0;
        // The pause screen's own button counts down instead.
        if (Ui() && Ui()->PauseShown() && !UiInput::PressTakenByUi())
            if (auto* pause = Ui()->pauseui->GetComponent<PauseUI>()) pause->Resume();
    } else if (Configuration::instance && Configuration::instance->isTutorial && Input::PointerUp() &&
               TimeScaleIsOne() && ball && Spawner::instance && Spawner::instance->block &&
               ball->transform().position().y > Spawner::instance->block->transform().position().y) {
        PauseRun();
    } else if (Input::KeyDown(Input::Key::Pause) && game == GameStatus::LIVE && TimeScaleIsOne()) {
        PauseRun();
    }
    if (!TimeScaleIsOne() || !ball) return;
    if (Input::PointerHeld())
        destination = centerX + (finger.x - pos.x) * RemoteVariables::FingerSpeed / static_cast<float>(Input::ScreenWidth());
    Physics2* ph = BallPhysics();
    float ts = ph ? ph->timeScale : 1.0f;
    float bmp = Spawner::instance ? Spawner::instance->bmp : 100.0f;
    Vector3 p = ball->transform().position();
    float step = ts * (destination - p.x) / RemoteVariables::FingerSensitivity * (bmp / 100.0f);
    p.x += step;
    ball->transform().SetPosition(p);
    float roll = ph ? ph->forwardSpeed : 0;
    ball->transform().SetRotation(Quaternion::Euler(roll, 2 * step, 0) * ball->transform().rotation());
}
