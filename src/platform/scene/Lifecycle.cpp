#include "platform/scene/Lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {
std::vector<Component*> g_all;       // creation order
// Creation-ordered subsets of g_all that a phase still has to look at: the components not started
// yet; and the awoken ones (only those can have started) not known to lack FixedUpdate, Update or
// LateUpdate. Pruned as a phase begins.
std::vector<Component*> g_unstarted;
std::vector<Component*> g_fixed;
std::vector<Component*> g_update;
std::vector<Component*> g_late;
// One reused buffer per nesting depth (a handler may raise another phase): no allocation per frame.
std::vector<std::vector<Component*>> g_snapshots;
int g_depth = 0;
std::vector<Component*> g_pendingAwake;
std::vector<SceneObject*> g_destroyObjects;
std::vector<Component*> g_destroyComponents;
std::uint64_t g_order = 0;
int g_batch = 0;

template <typename F>
void Guard(Component* c, const char* what, F&& f) {
    // A failing handler is logged and the frame goes on, as every per-contact handler expects.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Line(std::string(typeid(*c).name()) + "." + what + " ex:" + e.what());
    }
}

// f for each component of the list (as it was when called) that is still live, active and
// enabled; ready is asked first, a cheap test that spares the others.
template <typename F, typename Ready = bool (*)(Component*)>
void ForEachLive(const std::vector<Component*>& list, F&& f, Ready ready = [](Component*) { return true; }) {
    if (static_cast<int>(g_snapshots.size()) <= g_depth) g_snapshots.resize(g_depth + 1);
    std::vector<Component*>& snap = g_snapshots[g_depth];
    snap.assign(list.begin(), list.end());
    ++g_depth;
    struct Leave {
        ~Leave() { --g_depth; }
    } leave;
    for (Component* c : snap) {
        // Components removed during the walk are unregistered but still allocated until the flush.
        if (!ready(c) || c->destroyed() || !c->isActiveAndEnabled()) continue;
        f(c);
    }
}
}  // namespace

struct LifecycleAccess {
    static bool& awoken(Component* c) { return c->awoken_; }
    static bool& started(Component* c) { return c->started_; }
    static bool& enabledCalled(Component* c) { return c->enabledCalled_; }
    static std::uint64_t& order(Component* c) { return c->order_; }
    static bool lacks(const Component* c, unsigned char handler) { return (c->emptyHandlers_ & handler) != 0; }
};

namespace {
void Prune(std::vector<Component*>& list, unsigned char handler) {
    std::erase_if(list, [&](Component* c) { return LifecycleAccess::lacks(c, handler); });
}
}  // namespace

void Lifecycle::Register(Component* c) {
    LifecycleAccess::order(c) = ++g_order;
    g_all.push_back(c);
    g_unstarted.push_back(c);
}

void Lifecycle::Unregister(Component* c) {
    for (auto* list : {&g_all, &g_unstarted, &g_fixed, &g_update, &g_late}) {
        auto it = std::find(list->begin(), list->end(), c);
        if (it != list->end()) list->erase(it);
    }
    std::erase(g_pendingAwake, c);
}

void Lifecycle::BeginBatch() { ++g_batch; }

void Lifecycle::EndBatch() {
    if (--g_batch > 0) return;
    g_batch = 0;
    std::vector<Component*> pending;
    pending.swap(g_pendingAwake);
    for (Component* c : pending)
        if (!c->destroyed() && c->gameObject()->activeInHierarchy()) Activate(c);
}

bool Lifecycle::InBatch() { return g_batch > 0; }

void Lifecycle::Activate(Component* c) {
    if (g_batch > 0) {
        if (std::find(g_pendingAwake.begin(), g_pendingAwake.end(), c) == g_pendingAwake.end())
            g_pendingAwake.push_back(c);
        return;
    }
    if (!LifecycleAccess::awoken(c)) {
        LifecycleAccess::awoken(c) = true;
        for (auto* list : {&g_fixed, &g_update, &g_late}) {
            auto at = std::upper_bound(list->begin(), list->end(), c, [](Component* x, Component* y) {
                return LifecycleAccess::order(x) < LifecycleAccess::order(y);
            });
            list->insert(at, c);
        }
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    if (c->destroyed() || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled() && !LifecycleAccess::enabledCalled(c)) {
        LifecycleAccess::enabledCalled(c) = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void Lifecycle::Deactivate(Component* c) {
    TaskScheduler::StopAll(c);
    if (LifecycleAccess::enabledCalled(c)) {
        LifecycleAccess::enabledCalled(c) = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void Lifecycle::FixedUpdate() {
    Prune(g_fixed, kNoFixedUpdate);
    ForEachLive(g_fixed, [](Component* c) {
        if (LifecycleAccess::started(c)) Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    });
}

void Lifecycle::Update() {
    std::erase_if(g_unstarted, [](Component* c) { return LifecycleAccess::started(c); });
    // Most of these were never awoken (objects kept inactive); one may wake during the pass.
    ForEachLive(
        g_unstarted,
        [](Component* c) {
            if (!LifecycleAccess::started(c) && LifecycleAccess::awoken(c)) {
                LifecycleAccess::started(c) = true;
                Guard(c, "Start", [&] { c->Start(); });
            }
        },
        [](Component* c) { return LifecycleAccess::awoken(c); });
    Prune(g_update, kNoUpdate);
    ForEachLive(g_update, [](Component* c) {
        if (LifecycleAccess::started(c)) Guard(c, "Update", [&] { c->Update(); });
    });
}

void Lifecycle::LateUpdate() {
    Prune(g_late, kNoLateUpdate);
    ForEachLive(g_late, [](Component* c) {
        if (LifecycleAccess::started(c)) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    });
}

void Lifecycle::ApplicationPause(bool paused) {
    ForEachLive(g_all, [&](Component* c) { Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}

void Lifecycle::ApplicationQuit() {
    ForEachLive(g_all, [](Component* c) { Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

void Lifecycle::MarkDestroy(SceneObject* obj) { g_destroyObjects.push_back(obj); }
void Lifecycle::MarkDestroy(Component* c) { g_destroyComponents.push_back(c); }

void Lifecycle::FlushDestroyed() {
    // Handlers run during the flush may destroy more; loop until nothing is left.
    while (!g_destroyObjects.empty() || !g_destroyComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(g_destroyComponents);
        for (Component* c : comps) {
            SceneObject* owner = c->gameObject();
            if (!owner) continue;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it == list.end()) continue;
            Deactivate(c);
            Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            Unregister(c);
            list.erase(it);
        }
        std::vector<SceneObject*> objs;
        objs.swap(g_destroyObjects);
        DestroyNow(objs);
    }
}

void Lifecycle::Gather(SceneObject* obj, std::vector<Component*>& out) {
    for (auto& c : obj->components_) out.push_back(c.get());
    for (auto& ch : obj->children_) Gather(ch.get(), out);
}

void Lifecycle::DestroyNow(SceneObject* obj) { DestroyNow(std::vector<SceneObject*>{obj}); }

void Lifecycle::DestroyNow(const std::vector<SceneObject*>& objs) {
    // An object marked twice, or under a parent already gone, is not looked up again; one listed
    // with an ancestor goes down with the ancestor.
    std::vector<SceneObject*> tops;
    for (SceneObject* o : objs) {
        if (!o || !SceneManager::Contains(o) || std::find(tops.begin(), tops.end(), o) != tops.end()) continue;
        bool underListed = false;
        for (SceneObject* p = o->parent(); p && !underListed; p = p->parent())
            underListed = std::find(objs.begin(), objs.end(), p) != objs.end() && SceneManager::Contains(p);
        if (!underListed) tops.push_back(o);
    }
    if (tops.empty()) return;
    // Every handler of every object first, the memory after: a handler may still reach a
    // component of another object that goes down with it (a scene unload, a frame's flush).
    std::vector<Component*> comps;
    for (SceneObject* o : tops) Gather(o, comps);
    for (Component* c : comps) std::erase(g_destroyComponents, c);
    for (Component* c : comps) Deactivate(c);
    for (Component* c : comps) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    for (Component* c : comps) Unregister(c);
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (SceneObject* o : tops) {
        owned.push_back(o->Detach());
        SceneManager::Forget(o);
    }
    owned.clear();
}

std::size_t Lifecycle::Count() { return g_all.size(); }
