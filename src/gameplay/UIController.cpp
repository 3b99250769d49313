/*
 * Links the play screen's panels to the game's events. Awake claims the shared hub pointers and
 * connects the popup and song download signals, Start joins the session and the ball's landings,
 * and OnDestroy undoes all of it. Each landing goes through SetRoadPercent, which turns the score
 * into a bar length and hands it to SetRoadPercentAt to draw. The panels are optional, so a null
 * one is skipped.
 */
#include "gameplay/UIController.h"

#include "menus/SceneFader.h"
#include "gameplay/Ball.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "menus/TopBar.h"
#include "menus/MessagePopup.h"
#include "menus/Util.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

void UIController::Awake() {
    ui = this;
    Util::playHub = gameObject();
    messageId_ = MessagePopup::followUp().Connect([this](int func) {
        // Only the hub that claimed ui last reacts, so an older one still connected stays quiet.
        if (ui != this) return;
        if (func == 2) ShowGameOver();
        CancelContinueIfShown();
    });
    Util::InstallPopupHooks();
    // A song that downloads before the next scene: the results step aside for the progress.
    downloadId_ = SceneFader::songDownloadInPlay.Connect([this] {
        if (gameover) gameover->SetActive(false);
    });
}

void UIController::OnDestroy() {
    // The connected lambdas capture this, so a signal sent after destruction would reach a dead
    // object if they stayed connected.
    Ball::landed().Disconnect(landedId_);
    SceneFader::songDownloadInPlay.Disconnect(downloadId_);
    MessagePopup::followUp().Disconnect(messageId_);
    // Cleared only while it still points here, so a newer hub that has taken it over keeps its
    // claim.
    if (Util::playHub == gameObject()) Util::playHub = nullptr;
    if (ui == this) ui = nullptr;
    // The builder makes the session first, so it is torn down after the hub.
    if (subscribed_ && session) {
        auto& subs = session->gameSubscribers;
        std::erase(subs, static_cast<GameSubscriber*>(this));
    }
}

void UIController::Start() {
    if (session && !subscribed_) {
        session->addSubscriber(this);
        subscribed_ = true;
    }
    // At Start: the session (connected at Awake) has counted the landing the bar shows.
    if (!landedId_)
        landedId_ = Ball::landed().Connect([this](const Ball::Landing&) {
            if (ui == this) SetRoadPercent();
        });
    services->messages->ShowPending();
}

bool UIController::ScreenShown(SceneObject* screen) const {
    return screen && screen->activeInHierarchy();
}

void UIController::gameStart() {
    if (gameui) gameui->SetActive(false);
}

void UIController::gameContinue() {
    if (gameui) gameui->SetActive(true);
}

void UIController::ResetSetRoadPercent() {
    if (roadPercent) roadPercent->SetActive(true);
    if (roadPercentFill) roadPercentFill->fillAmount = 0;
    if (roadPercentPin) roadPercentPin->anchoredPosition.y = 0;
    // SetRoadPercentAt only ever lights stars, so they have to be put out here before a new run.
    for (auto* s : roadPercentStars)
        if (s) s->SetActive(false);
}

void UIController::HideRoadPercent() {
    if (roadPercent) roadPercent->SetActive(false);
}

float UIController::RoadPercent(int score, float fullTime, float jumpTime) {
    // Written as negated comparisons so that NaN is turned away along with zero and negatives,
    // before the divisions below.
    if (!(fullTime > 0) || !(jumpTime > 0)) return 0;
    // The score as a share of the jumps that fit in the song, scaled to 240. With fullTime 120 and
    // jumpTime 0.6 there are 200 jumps, so a score of 50 gives 60. The result has no upper cap.
    return static_cast<float>(score) / (fullTime / jumpTime) * 240.0f;
}

void UIController::SetRoadPercent() {
    if (!track || !session) return;
    SetRoadPercentAt(RoadPercent(session->score, track->fullTime, track->jumpTime));
}

void UIController::SetRoadPercentAt(float a) {
    if (roadPercentFill) roadPercentFill->fillAmount = a / kBarLength;
    // The limits sit just under each third of 240. With 200 jumps the stars light at scores 66
    // (79.2), 133 (159.6) and 200 (240).
    if (roadPercentStars[0] && a > 79) roadPercentStars[0]->SetActive(true);
    if (roadPercentStars[1] && a > 159) roadPercentStars[1]->SetActive(true);
    if (roadPercentStars[2] && a >= 239) roadPercentStars[2]->SetActive(true);
    // Past the end of the bar the pin stays where it last was.
    if (roadPercentPin && a <= kBarLength) roadPercentPin->anchoredPosition.y = a;
}

void UIController::ShowGameOver() {
    if (gameover) gameover->SetActive(true);
}

void UIController::ShowContinue() {
    if (continueui) continueui->SetActive(true);
}

void UIController::ShowPause() {
    if (pauseui) pauseui->SetActive(true);
}

void UIController::ShowPrepare() {
    if (gameui) gameui->SetActive(true);
}

void UIController::PrepareTopBar(int score) {
    if (topBar) topBar->GamePrepare(score);
}

void UIController::CancelContinueIfShown() {
    if (!ContinueShown()) return;
    if (auto* offer = continueui->GetComponent<ContinueUI>()) offer->Cancel();
}
