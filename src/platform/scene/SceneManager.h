#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"

class SceneObject;

// A scene load running in the background; the scene appears once activation is allowed.
struct SceneLoad {
    std::string name;
    float progress = 0;  // 0..0.9 while loading, 1 when done
    bool allowSceneActivation = true;
    bool isDone = false;
};

// Scenes registered by name with a builder that creates their objects.
// Loading a scene destroys the objects of the previous one except those kept alive.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Registered scene names, sorted.
    static std::vector<std::string> RegisteredNames();

    // Replaces the scene at the end of this frame.
    static void LoadScene(const std::string& name);
    // Replaces the scene now (tests, start-up).
    static void LoadSceneNow(const std::string& name);
    // Prepares the scene over the next frames; it replaces the current one once
    // allowSceneActivation is true.
    static std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

    static const std::string& ActiveSceneName();
    static Signal<const std::string&>& sceneLoaded();

    // The object (a root) survives scene loads.
    static void KeepAlive(SceneObject* obj);

    // An active object by name, or by path from a root ("Canvas/Home").
    static SceneObject* Find(std::string_view path);
    static std::vector<SceneObject*> Roots();
    template <typename T>
    static T* FindObjectOfType();

    // Frame step: carries out pending loads (called by the engine after deferred destruction).
    static void ProcessLoads();
    // Destroys every object, kept ones included (end of process, tests).
    static void Reset();

    // Bookkeeping used by SceneObject and Lifecycle.
    static void Track(SceneObject* obj);
    static void Forget(SceneObject* obj);
    static bool Contains(const SceneObject* obj);
    static void AdoptRoot(std::unique_ptr<SceneObject> obj);
    static std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* obj);
};

#include "platform/scene/SceneObject.h"

template <typename T>
T* SceneManager::FindObjectOfType() {
    for (SceneObject* r : Roots())
        if (T* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
}
