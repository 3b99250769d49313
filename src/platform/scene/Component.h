#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/TimedTask.h"

class SceneObject;
class Transform;
class Collider;

// Behaviour attached to a scene object. The engine calls the handlers below; see Engine.h for
// the order within a frame.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* gameObject() const { return owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyPending_; }
    // Removes this component at the end of the frame.
    void Destroy();

    // Starts a timed task owned by this component; it runs at once up to its first wait.
    TaskId StartCoroutine(TimedTask task);
    void StopCoroutine(TaskId id);
    void StopAllCoroutines();

    // Handlers. Awake: once, when the object is first active (after the whole scene or template is built).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}  // before the first Update
    // The engine stops calling these three on a component once the empty ones here have run, so
    // an override does not call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend struct LifecycleAccess;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyPending_ = false;
    std::uint8_t emptyHandlers_ = 0;  // Lifecycle's kNo* bits: handlers found not overridden
    std::uint64_t order_ = 0;  // creation order, the order handlers are called in
};

// The component as a T, or nullptr: dynamic_cast's answer, remembered per dynamic type so that
// the per-frame lookups (bodies of colliders, graphics of the UI) do not walk type information.
template <typename T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::type_info* type = &typeid(*c);
        // Dynamic types met so far, with whether each is a T; grows once per type.
        thread_local std::vector<std::pair<const std::type_info*, bool>> known;
        bool isT = false, found = false;
        for (const auto& [t, is] : known)
            if (t == type) {
                isT = is;
                found = true;
                break;
            }
        if (!found) {
            isT = dynamic_cast<T*>(c) != nullptr;
            known.emplace_back(type, isT);
        }
        if (!isT) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);  // an interface beside Component
    }
}
