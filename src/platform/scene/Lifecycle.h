#pragma once
#include <vector>

class Component;
class SceneObject;

// Calls the component handlers in creation order and carries out deferred destruction.
class Lifecycle {
public:
    static void Register(Component* c);
    static void Unregister(Component* c);

    // Awake (and OnEnable) of components created while a batch is open waits until the outermost
    // batch closes, so a scene or a template is complete before any of its handlers run.
    static void BeginBatch();
    static void EndBatch();
    static bool InBatch();

    // Awake once, then OnEnable, for a component whose object is (now) active.
    static void Activate(Component* c);
    static void Deactivate(Component* c);

    static void FixedUpdate();
    static void Update();  // Start for the components not started yet, then Update
    static void LateUpdate();
    static void ApplicationPause(bool paused);
    static void ApplicationQuit();

    static void MarkDestroy(SceneObject* obj);
    static void MarkDestroy(Component* c);
    // Destroys everything marked during the frame.
    static void FlushDestroyed();
    // Destroys at once (scene unload). Objects destroyed together all see their handlers run
    // before any of them is freed.
    static void DestroyNow(SceneObject* obj);
    static void DestroyNow(const std::vector<SceneObject*>& objs);

    static std::size_t Count();

    // Set by Component's own empty FixedUpdate/Update/LateUpdate: a component whose class does
    // not override one is left out of that phase from then on.
    static constexpr unsigned char kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;

private:
    // Every component of the subtree, those already marked for removal included.
    static void Gather(SceneObject* obj, std::vector<Component*>& out);
};

// RAII form of Lifecycle::BeginBatch/EndBatch.
struct AwakeBatch {
    AwakeBatch() { Lifecycle::BeginBatch(); }
    ~AwakeBatch() { Lifecycle::EndBatch(); }
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;
};
