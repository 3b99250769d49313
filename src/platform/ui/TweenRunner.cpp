/*
 * Owns the running tweens and advances them from one component created on first use. Add stamps an
 * entry with an id and start times, and StepAll turns the time since then into eased progress for
 * the entry's callables. Finishing or cancelling only marks an entry dead; EraseDead later clears
 * it and moves it to a spare list that Add draws from. The step counter holds that cleanup back
 * during a step, since callables may add or cancel tweens.
 */
#include "platform/ui/TweenRunner.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

namespace {
TweenRunner* g_runner = nullptr;
// Incremented before use, so the first id is 1 and 0 can mean no tween.
std::uint64_t g_nextId = 0;
}  // namespace

TweenRunner* TweenRunner::Get(bool create) {
    // Queries and cancels pass false, so they never create the runner.
    if (!g_runner && create) {
        SceneObject* obj = SceneObject::Create("TweenRunner");
        g_runner = obj->AddComponent<TweenRunner>();
        SceneManager::KeepAlive(obj);
    }
    return g_runner;
}

TweenRunner::~TweenRunner() {
    if (g_runner == this) g_runner = nullptr;
}

std::uint64_t TweenRunner::Add(Entry e) {
    TweenRunner* r = Get(true);
    e.id = ++g_nextId;
    // Both clocks are recorded because SetRealTime picks one only after the entry is added.
    e.startGame = Time::time;
    e.startReal = Time::unscaledTime;
    std::unique_ptr<Entry> slot;
    if (r->spare_.empty()) {
        slot = std::make_unique<Entry>();
    } else {
        slot = std::move(r->spare_.back());
        r->spare_.pop_back();
    }
    *slot = std::move(e);
    r->entries_.push_back(std::move(slot));
    return g_nextId;
}

TweenRunner::Entry* TweenRunner::FindEntry(std::uint64_t id) {
    TweenRunner* r = Get(false);
    if (!r || id == 0) return nullptr;
    for (auto& e : r->entries_)
        if (e->id == id && !e->dead) return e.get();
    return nullptr;
}

void TweenRunner::CancelWhere(const std::function<bool(const Entry&)>& pred) {
    TweenRunner* r = Get(false);
    if (!r) return;
    for (auto& e : r->entries_)
        if (!e->dead && pred(*e)) e->dead = true;
    // Erasing during a step would shift the indexes and could destroy a callable that is still
    // running.
    if (r->stepping_ == 0) r->EraseDead();
}

void TweenRunner::EraseDead() {
    std::erase_if(entries_, [this](std::unique_ptr<Entry>& e) {
        if (!e->dead) return false;
        *e = Entry{};  // lets go of what the callables hold
        spare_.push_back(std::move(e));
        return true;
    });
}

bool TweenRunner::Any(const std::function<bool(const Entry&)>& pred) {
    TweenRunner* r = Get(false);
    if (!r) return false;
    return std::any_of(r->entries_.begin(), r->entries_.end(),
                       [&](const std::unique_ptr<Entry>& e) { return !e->dead && pred(*e); });
}

std::size_t TweenRunner::Count() {
    TweenRunner* r = Get(false);
    if (!r) return 0;
    return std::count_if(r->entries_.begin(), r->entries_.end(),
                         [](const std::unique_ptr<Entry>& e) { return !e->dead; });
}

void TweenRunner::StepAll() {
    TweenRunner* r = Get(false);
    if (!r) return;
    // A count rather than a flag, so a nested step leaves the cleanup to the outermost one.
    r->stepping_++;
    // Index walk: completions may start or cancel tweens.
    for (std::size_t i = 0; i < r->entries_.size(); ++i) {
        if (r->entries_[i]->dead) continue;
        // Contains comes first, so destroyed() is not called on an object the scene manager no
        // longer holds. The entry then ends without its completion.
        if (r->entries_[i]->object &&
            (!SceneManager::Contains(r->entries_[i]->object) || r->entries_[i]->object->destroyed())) {
            r->entries_[i]->dead = true;
            continue;
        }
        double now = r->entries_[i]->realTime ? Time::unscaledTime : Time::time;
        double start = r->entries_[i]->realTime ? r->entries_[i]->startReal : r->entries_[i]->startGame;
        // Added at 10 with delay 0.5 and duration 2: at 10.2 this is -0.3 and the tween waits, at
        // 11.5 it is 1 and t is 0.5.
        double elapsed = now - start - r->entries_[i]->delay;
        if (elapsed < 0) continue;
        Entry& e = *r->entries_[i];
        if (!e.begun) {
            e.begun = true;
            if (e.begin) e.begin(e);
        }
        // A zero duration finishes on the first step after the delay, without dividing by zero.
        float t = e.duration > 0 ? static_cast<float>(elapsed / e.duration) : 1.0f;
        // Frame times are sums of float steps: treat a hair short of the end as the end.
        if (t > 1.0f - 1e-5f) t = 1;
        // Called in place (a copy would allocate each frame): a setter that starts tweens only
        // appends an entry (entries do not move), and entries are erased only outside the step.
        if (e.apply) e.apply(e, Easing::Evaluate(e.ease, t));
        Entry& done_e = *r->entries_[i];
        if (t >= 1) {
            // Marked before the completion runs, so the callback already sees this tween as ended.
            done_e.dead = true;
            auto done = std::move(done_e.onComplete);
            if (done) done();
        }
    }
    r->stepping_--;
    if (r->stepping_ == 0) r->EraseDead();
}
