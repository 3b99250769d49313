/*
 * Owns the root objects in two lists, the active scene's and those that survive loads, and changes
 * scene by destroying the first list and running a registered builder. LoadScene and
 * LoadSceneAsync only record a request; ProcessLoads later carries it out through Build, which
 * LoadSceneNow calls directly. Beside the lists, g_live holds the address of each tracked object
 * at any depth, so Contains can test a pointer without dereferencing it.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace {
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}
std::vector<std::unique_ptr<SceneObject>> g_kept;   // survive loads
std::vector<std::unique_ptr<SceneObject>> g_roots;  // the active scene
std::unordered_set<const SceneObject*> g_live;
std::string g_active;
std::string g_pendingLoad;
std::vector<std::shared_ptr<SceneLoad>> g_async;
Signal<const std::string&> g_loaded;

// The roots of lists, last first, to destroy in one go.
std::vector<SceneObject*> RootsLastFirst(std::initializer_list<std::vector<std::unique_ptr<SceneObject>>*> lists) {
    // Scene roots A, B, C come out as C, B, A, so the handlers of later roots run first.
    std::vector<SceneObject*> out;
    for (auto* list : lists)
        for (auto it = list->rbegin(); it != list->rend(); ++it) out.push_back(it->get());
    return out;
}

void Build(const std::string& name) {
    // Unload: every root of the scene, with its handlers (handlers may create more roots).
    while (!g_roots.empty()) Lifecycle::DestroyNow(RootsLastFirst({&g_roots}));
    // Handlers run by the unload may have marked more for destruction. The marks are raw pointers
    // checked by address, so they are used up before the builder allocates objects that could
    // reuse one.
    Lifecycle::FlushDestroyed();
    // Set before the builder runs, so Awake and OnEnable already see the new name. An unregistered
    // name is stored too: the old scene is gone, nothing replaces it, and sceneLoaded still fires.
    g_active = name;
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Line("SceneManager.LoadScene ex:no scene named " + name);
    } else {
        // The batch closes at the end of this block, so the new components have had their Awake
        // before sceneLoaded is emitted.
        AwakeBatch batch;
        it->second();
    }
    g_loaded.Emit(name);
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

// There is a single slot: a second request before ProcessLoads replaces the first, and an empty
// name counts as no request.
void SceneManager::LoadScene(const std::string& name) { g_pendingLoad = name; }

void SceneManager::LoadSceneNow(const std::string& name) { Build(name); }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    g_async.push_back(load);
    return load;
}

const std::string& SceneManager::ActiveSceneName() { return g_active; }

Signal<const std::string&>& SceneManager::sceneLoaded() { return g_loaded; }

void SceneManager::KeepAlive(SceneObject* obj) {
    while (obj && obj->parent()) obj = obj->parent();
    if (!obj) return;
    auto it = std::find_if(g_roots.begin(), g_roots.end(), [&](auto& p) { return p.get() == obj; });
    // An object already kept is not in g_roots, so repeating the call changes nothing.
    if (it == g_roots.end()) return;
    g_kept.push_back(std::move(*it));
    g_roots.erase(it);
}

SceneObject* SceneManager::Find(std::string_view path) {
    auto slash = path.find('/');
    // "Canvas/Home" gives first "Canvas" and leaves "Home" for SceneObject::Find. Without a slash
    // the name is tried on each active root and then on its descendants. Kept roots come before
    // scene roots.
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : Roots()) {
        if (!r->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (r->name() == path) return r;
            if (auto* f = r->FindDeep(path); f && f->activeInHierarchy()) return f;
        } else if (r->name() == first) {
            if (auto* f = r->Find(path.substr(slash + 1)); f && f->activeInHierarchy()) return f;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> SceneManager::Roots() {
    std::vector<SceneObject*> out;
    out.reserve(g_kept.size() + g_roots.size());
    for (auto& p : g_kept) out.push_back(p.get());
    for (auto& p : g_roots) out.push_back(p.get());
    return out;
}

void SceneManager::ProcessLoads() {
    // Background loads: a few frames of progress, then wait for activation.
    for (auto it = g_async.begin(); it != g_async.end();) {
        auto& load = **it;
        // Progress goes 0.3, 0.6, 0.9 over three calls, and the third can already activate the
        // scene. With activation withheld it stays at 0.9.
        if (load.progress < 0.9f) load.progress = std::min(0.9f, load.progress + 0.3f);
        if (load.progress >= 0.9f && load.allowSceneActivation) {
            // This copy keeps the load alive after the erase, even if the caller has dropped its
            // own pointer.
            auto keep = *it;
            it = g_async.erase(it);
            Build(keep->name);
            // Set after Build, so handlers that run during the build still see 0.9 and isDone
            // false.
            keep->progress = 1;
            keep->isDone = true;
            continue;
        }
        ++it;
    }
    if (!g_pendingLoad.empty()) {
        std::string name;
        // Emptying the slot before Build keeps a LoadScene made by a handler during the build for
        // the next call.
        name.swap(g_pendingLoad);
        Build(name);
    }
}

void SceneManager::Reset() {
    g_pendingLoad.clear();
    g_async.clear();
    while (!g_roots.empty() || !g_kept.empty()) Lifecycle::DestroyNow(RootsLastFirst({&g_roots, &g_kept}));
    Lifecycle::FlushDestroyed();
    g_active.clear();
}

void SceneManager::Track(SceneObject* obj) { g_live.insert(obj); }

// Walks the children, so it must run while the subtree is still allocated; Lifecycle::DestroyNow
// calls it between Detach and the release of the memory.
void SceneManager::Forget(SceneObject* obj) {
    g_live.erase(obj);
    for (std::size_t i = 0; i < obj->childCount(); ++i) Forget(obj->child(i));
}

bool SceneManager::Contains(const SceneObject* obj) { return g_live.count(obj) > 0; }

// New roots join the active scene, even one detached from a kept parent, so they go at the next
// load unless KeepAlive moves them.
void SceneManager::AdoptRoot(std::unique_ptr<SceneObject> obj) { g_roots.push_back(std::move(obj)); }

// Ownership passes to the caller, and dropping the result destroys the object. Null means that obj
// is in neither root list.
std::unique_ptr<SceneObject> SceneManager::ReleaseRoot(SceneObject* obj) {
    for (auto* list : {&g_roots, &g_kept}) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == obj; });
        if (it != list->end()) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}
