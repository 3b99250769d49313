#include "gameplay/Autopilot.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "content/RemoteVariables.h"
#include "gameplay/Ball.h"
#include "gameplay/GameController.h"
#include "gameplay/PlatformJoker.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

std::optional<Autopilot::Mode> Autopilot::Parse(const std::string& text) {
    Mode m;
    if (text.empty() || text == "perfect") return m;
    auto number = [](const std::string& n, int& out) {
        char* end = nullptr;
        long v = std::strtol(n.c_str(), &end, 10);
        if (n.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
        out = static_cast<int>(v);
        return true;
    };
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = text.find(',', from);
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        bool ok = part == "perfect";
        if (part.rfind("offset:", 0) == 0 || part.rfind("offset=", 0) == 0) {
            std::string n = part.substr(7);
            char* end = nullptr;
            float d = std::strtof(n.c_str(), &end);
            ok = !n.empty() && *end == '\0' && std::isfinite(d) && std::fabs(d) <= 100;
            m.offset = d;
        }
        for (const char* name : {"miss", "lift"}) {
            std::string p = name;
            if (part.rfind(p + ":", 0) == 0 || part.rfind(p + "=", 0) == 0)
                ok = number(part.substr(p.size() + 1), p == "miss" ? m.missAfter : m.liftAfter);
        }
        if (!ok) return std::nullopt;
        if (comma == std::string::npos) return m;
        from = comma + 1;
    }
}

void Autopilot::Awake() {
    if (config_) mode = *config_;
}

std::optional<float> Autopilot::NextTargetX() const {
    const Spawner* sp = track;
    const GameController* gc = session;
    if (!sp || !gc || !gc->ball) return std::nullopt;
    float bz = gc->ball->transform().position().z;
    // The tile after the one the ball last left: the ball may run a little past a tile's centre
    // before it comes down on it.
    const Block* next = nullptr;
    int want = ball ? ball->landedNumber + 1 : -1;
    for (const Block& b : sp->blockList)
        if (b.obj->activeInHierarchy() && b.number == want) next = &b;
    float best = next ? (next->pj && next->pj->flyTime > 0 ? next->pj->flyEndPosition.z : next->obj->transform().position().z) : 0;
    if (!next) return std::nullopt;
    float x = next->obj->transform().position().x;
    const PlatformJoker* pj = next->pj;
    const Physics2* ph = gc->ballPhysics;
    if (pj && pj->isMoving && ph && Time::deltaTime > 0) {
        // Where the sweep will have taken the tile by the landing: replay its frames.
        float landing = ph->beginTime + ph->trustTime + ph->GetJumpTime() * std::floor((best - bz) / RemoteVariables::Block_Span);
        // The landing is seen at the first physics step from the ideal time on, and judged with
        // the positions of the last frame before that step.
        double step = Time::fixedDeltaTime;
        double seen = std::ceil(landing / step - 1e-6) * step;
        int frames = static_cast<int>(std::ceil((seen - Time::time) / Time::deltaTime - 1e-6)) - 1;
        PlatformJoker sim;
        sim.forward = pj->forward;
        sim.t = pj->t;
        sim.curve_moving = pj->curve_moving;
        sim.distance = pj->distance;
        sim.center = pj->center;
        sim.movingTime = pj->movingTime;
        for (int i = 0; i < frames && i < 10000; ++i) x = PlatformJoker::SweepX(sim, Time::deltaTime, &sim.forward, &sim.t);
    }
    return x;
}

std::optional<float> Autopilot::NextDecoyX() const {
    const Spawner* sp = track;
    if (!sp || !ball) return std::nullopt;
    int want = ball->landedNumber + 1;
    for (const Block& b : sp->blockList)
        if (b.obj->activeInHierarchy() && b.number == want)
            for (const Block& d : sp->cloneList)
                if (d.obj->activeInHierarchy() &&
                    std::fabs(d.obj->transform().position().z - b.obj->transform().position().z) < 0.01f)
                    return d.obj->transform().position().x;
    return std::nullopt;
}

void Autopilot::LateUpdate() {
    GameController* gc = session;
    if (!gc) return;
    float w = static_cast<float>(Input::ScreenWidth());
    float h = static_cast<float>(Input::ScreenHeight());
    if (gc->game == GameStatus::DIE) {
        if (hud && hud->PrepareShown()) {
            overSince_ = -1;
            // A fresh touch starts the run: lift a finger still down from the last one first.
            if (Input::PointerHeld() && !pressed_) {
                Input::InjectRelease();
                return;
            }
            // A press the UI took (the fade still covering the screen) starts nothing: lift and
            // touch again.
            if (pressed_ && Input::PointerHeld() && UiInput::PointerOverUi()) {
                Input::InjectRelease();
                pressed_ = false;
                return;
            }
            if (!pressed_) {
                Input::InjectPress(w / 2, h * 0.75f);
                pressed_ = true;
                pressedAt_ = Time::unscaledTime;
            } else if (Time::unscaledTime - pressedAt_ > 0.3) {
                // The touch fell on something else (a fade still covering the screen): again.
                Input::InjectRelease();
                pressed_ = false;
            }
            return;
        }
        pressed_ = false;
        // A player lifts the finger when the ball falls.
        if (Input::PointerHeld() && !releasePending_) {
            Input::InjectRelease();
            releasePending_ = true;
            return;
        }
        releasePending_ = false;
        // The revive offer decides by itself (or by a click) whether the run goes on.
        if (hud && hud->ContinueShown()) {
            overSince_ = -1;
            return;
        }
        if (overSince_ < 0) overSince_ = Time::unscaledTime;
        if (scriptPending && scriptPending()) overSince_ = Time::unscaledTime;
        if (mode.quitWhenOver && Time::unscaledTime - overSince_ >= 2.0) Engine::Quit();
        return;
    }
    pressed_ = false;
    overSince_ = -1;
    if (gc->game != GameStatus::LIVE) return;
    // A revived run is a new life: its misses count from the score it goes on from.
    if (gc->replayCount != lifeReplay_) {
        lifeReplay_ = gc->replayCount;
        lifeStart_ = gc->replayCount > 0 ? gc->score : 0;
    }
    if (hud && hud->PauseShown()) {
        // Paused by the lifted finger: touch again a second later, and hold on.
        if (pausedSince_ < 0) pausedSince_ = Time::unscaledTime;
        if (Time::unscaledTime - pausedSince_ >= 1.0 && !Input::PointerHeld()) Input::InjectPress(w / 2, h * 0.75f);
        return;
    }
    pausedSince_ = -1;
    if (mode.liftAfter >= 0 && !lifted_ && gc->score >= mode.liftAfter && Input::PointerHeld() && gc->ball &&
        track && track->block && gc->ball->transform().position().y > track->block->transform().position().y + 0.5f) {
        lifted_ = true;
        Input::InjectRelease();
        return;
    }
    if (!Input::PointerHeld()) return;
    std::optional<float> target = NextTargetX();
    if (!target) return;
    float x = *target + mode.OffsetFor(gc->score);
    if (std::find(mode.decoyAt.begin(), mode.decoyAt.end(), gc->score) != mode.decoyAt.end())
        if (auto decoy = NextDecoyX()) x = *decoy;
    if (mode.missAfter >= 0 && gc->score >= lifeStart_ + mode.missAfter) x += x > 0 ? -8.0f : 8.0f;
    float finger = gc->pos.x + (x - gc->centerX) * w / RemoteVariables::FingerSpeed;
    Input::InjectMove(finger, h * 0.75f);
}
