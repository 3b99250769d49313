/*
 * Drives objects through creation, switching on and off, frames, scene loads and destruction, and
 * checks which handlers run and in what order. Most tests attach small components that add their
 * id and the handler's name to one shared list, which is then compared with the expected calls.
 * Outside a batch, adding a component to an active object wakes it at once, while Start and the
 * updates come with Engine::RunFrame. Destroy and LoadScene wait for the end of a frame, so where
 * a test runs its frames decides what it may expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/SingleInstance.h"
#include "platform/scene/Component.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTestBase.h"

namespace {

// One list for all components, so the order of calls between different objects shows too. It
// outlives each test and has to be emptied before the next.
std::vector<std::string> g_calls;

// Records each handler as it runs. The id tells apart several probes in one list.
struct Probe : Component {
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// The claim is made in Awake, so a second copy finds the place taken as soon as it is added.
struct Service : SingleInstance<Service> {
    void Awake() override { ClaimInstance(); }
};

class LifecycleTest : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, HandlersInOrderAndDestroyDeferred) {
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Probe>("p");
    // Both ran inside AddComponent. Start is missing because it waits for the object's first
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Engine::RunFrame();
    SceneObject::Destroy(o);
    EXPECT_TRUE(SceneManager::Contains(o));  // still there until the frame ends
    Engine::RunFrame();
    EXPECT_FALSE(SceneManager::Contains(o));
    // Update is there twice: the object was marked for destruction before the second frame, yet
    // took part in it and went only at its end.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update",
                                                 "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, BatchDefersAwakeUntilBuilt) {
    {
        // The inner braces matter: the held calls are made when the batch goes out of scope.
        AwakeBatch batch;
        SceneObject::Create("a")->AddComponent<Probe>("a");
        EXPECT_TRUE(g_calls.empty());
        SceneObject::Create("b")->AddComponent<Probe>("b");
    }
    // Each object gets its Awake and OnEnable together before the next one's turn, in the order
    // they were made.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveParentHoldsAwakeUntilActivated) {
    SceneObject* parent = SceneObject::Create("parent");
    // Switched off before the child exists, so the child's component is added under an inactive
    // parent although the child itself was never switched off.
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    // The Awake that was held back comes now, ahead of OnEnable.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_calls.back(), "c.OnDisable");
    Engine::RunFrame();
    EXPECT_EQ(g_calls.back(), "c.OnDisable");  // no Update while inactive
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyKeptObjectsAndNotifies) {
    SceneManager::Register("One", [] { SceneObject::Create("scene1")->AddComponent<Probe>("s1"); });
    SceneManager::Register("Two", [] { SceneObject::Create("scene2"); });
    std::vector<std::string> loaded;
    // Connected before the first load, so the list shows that both the immediate load and the one
    // that waits are announced.
    SceneManager::sceneLoaded().Connect([&](const std::string& n) { loaded.push_back(n); });
    SceneManager::LoadSceneNow("One");
    // Made while scene One is loaded, so it would go with that scene if it were not marked as
    // kept.
    SceneObject* kept = SceneObject::Create("kept");
    SceneManager::KeepAlive(kept);
    SceneManager::LoadScene("Two");
    EXPECT_NE(SceneManager::Find("scene1"), nullptr);  // replaced at the end of the frame
    Engine::RunFrame();
    EXPECT_EQ(SceneManager::Find("scene1"), nullptr);
    EXPECT_NE(SceneManager::Find("scene2"), nullptr);
    EXPECT_EQ(SceneManager::Find("kept"), kept);
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(g_calls.back(), "s1.OnDestroy");
    // The handler holds a reference to the local list, so it must be gone before this function
    // returns.
    SceneManager::sceneLoaded().Clear();
}

// A handler may reach a component of another object that goes down at the same time (the ball's
// OnDisable stopping its trail, a separate root): that one must still be there.
TEST_F(LifecycleTest, ObjectsDestroyedTogetherAreFreedAfterAllTheirHandlers) {
    // Reports its own end through a flag that lives outside it, so the flag can still be read once
    // the component is gone.
    struct Watched : Component {
        bool* freed;
        explicit Watched(bool* f) : freed(f) {}
        ~Watched() override { *freed = true; }
    };
    // Looks at the flag and not at the other component: touching that one after it was freed would
    // be undefined behaviour, not a clean failure.
    struct Watcher : Component {
        Watched* other = nullptr;
        bool* otherFreed = nullptr;
        std::vector<std::string>* seen = nullptr;
        void OnDisable() override { seen->push_back(*otherFreed ? "disable:freed" : "disable:alive"); }
        void OnDestroy() override { seen->push_back(*otherFreed ? "destroy:freed" : "destroy:alive"); }
    };
    std::vector<std::string> seen;
    bool freed = false;
    // Makes a fresh pair and sets the flag back, so the same check can be repeated for each way of
    // going down.
    auto build = [&] {
        freed = false;
        auto* watcher = SceneObject::Create("ball")->AddComponent<Watcher>();
        // Created later: a later root, so it is the first to go in an unload.
        auto* watched = SceneObject::Create("trail")->AddComponent<Watched>(&freed);
        watcher->other = watched;
        watcher->otherFreed = &freed;
        watcher->seen = &seen;
        return watcher;
    };
    const std::vector<std::string> alive = {"disable:alive", "destroy:alive"};

    SceneManager::Register("Play", [&] { build(); });
    // Builds nothing. Loading it serves only to unload the scene before.
    SceneManager::Register("Empty", [] {});
    SceneManager::LoadSceneNow("Play");
    SceneManager::LoadSceneNow("Empty");  // unload
    EXPECT_EQ(seen, alive);
    EXPECT_TRUE(freed);

    seen.clear();
    Watcher* w = build();
    // The watched object is put in line first, so freeing each object straight after its own
    // handlers would show here as freed.
    SceneObject::Destroy(w->other->gameObject());  // both in one frame's flush
    SceneObject::Destroy(w->gameObject());
    Engine::RunFrame();
    EXPECT_EQ(seen, alive);
    EXPECT_TRUE(freed);

    seen.clear();
    w = build();
    SceneManager::KeepAlive(w->gameObject());  // a kept object with a scene one: the final reset
    SceneManager::Reset();
    EXPECT_EQ(seen, alive);
}

TEST_F(LifecycleTest, BackgroundLoadWaitsForActivation) {
    SceneManager::Register("Next", [] { SceneObject::Create("next"); });
    auto load = SceneManager::LoadSceneAsync("Next");
    // Set before any frame runs, as otherwise the load could finish on its own.
    load->allowSceneActivation = false;
    Engine::RunFrames(10);
    // The held load stops at 0.9 however many frames pass. The rest belongs to the activation,
    // which takes one frame once allowed.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(SceneManager::Find("next"), nullptr);
    load->allowSceneActivation = true;
    Engine::RunFrame();
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(SceneManager::Find("next"), nullptr);
}

TEST_F(LifecycleTest, SecondServiceCopyRemovesItself) {
    SceneManager::Register("S", [] { SceneObject::Create("svc")->AddComponent<Service>(); });
    SceneManager::LoadSceneNow("S");
    Service* first = Service::instance;
    ASSERT_NE(first, nullptr);
    // The first service has to live through this load as well, or the new copy would simply take
    // its place.
    SceneManager::LoadSceneNow("S");  // the scene builds a second copy
    // Gives the surplus copy's destruction a frame to go through.
    Engine::RunFrame();
    EXPECT_EQ(Service::instance, first);
    std::vector<Service*> all;
    // Goes through the whole scene and does not ask Service::instance, so a copy that never became
    // the instance would still be counted.
    for (SceneObject* r : SceneManager::Roots()) r->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(LifecycleTest, ChildLookupByPath) {
    SceneObject* root = SceneObject::Create("Tile");
    SceneObject* obj = SceneObject::Create("Obj", root);
    SceneObject* color = SceneObject::Create("Color", obj);
    // Find takes a path that starts at the object's children, FindDeep a bare name at any depth,
    // and the scene's Find a path that starts with the root's name.
    EXPECT_EQ(root->Find("Obj/Color"), color);
    EXPECT_EQ(root->Find("Obj/Missing"), nullptr);
    EXPECT_EQ(root->FindDeep("Color"), color);
    EXPECT_EQ(SceneManager::Find("Tile/Obj/Color"), color);
}

TEST_F(LifecycleTest, WorldPositionFollowsParents) {
    SceneObject* p = SceneObject::Create("p");
    p->transform().localPosition = {1, 2, 3};
    p->transform().localScale = {2, 2, 2};
    SceneObject* c = SceneObject::Create("c", p);
    c->transform().localPosition = {1, 0, 0};
    // The parent's scale applies to the child's offset before its place is added: x is 1 + 2 * 1 =
    // 3, while y and z stay at 2 and 3.
    EXPECT_EQ(c->transform().position(), (Vector3{3, 2, 3}));
    // Setting a world place has to undo the parent's scale and place: the local position becomes
    // (-0.5, -1, -1.5).
    c->transform().SetPosition({0, 0, 0});
    EXPECT_EQ(c->transform().position(), (Vector3{0, 0, 0}));
}

TEST_F(LifecycleTest, ThrowingHandlerIsLoggedAndFrameGoesOn) {
    struct Bad : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    Log::StartCapture();
    // Made first, so it throws before the good one has had its turn in the same phase.
    SceneObject::Create("bad")->AddComponent<Bad>();
    SceneObject::Create("good")->AddComponent<Probe>("g");
    Engine::RunFrame();
    EXPECT_NE(Log::Captured().find("Update ex:boom"), std::string::npos);
    EXPECT_EQ(g_calls.back(), "g.Update");
}

// Phases call only components that can take them, but always in creation order and from the
// frame they could first take them.
struct Phases : Component {
    std::string id;
    // Runs inside Start, so a test can change the scene while the Start phase is under way.
    std::function<void()> onStart;
    explicit Phases(std::string i) : id(std::move(i)) {}
    void Start() override {
        g_calls.push_back(id + ".Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override { g_calls.push_back(id + ".Fixed"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
};
// Overrides a single handler, to stand among components that take part in other phases.
struct LateOnly : Component {
    void LateUpdate() override { g_calls.push_back("late.LateUpdate"); }
};
struct FromPhases : Phases {  // inherits the handlers of its base
    using Phases::Phases;
};

TEST_F(LifecycleTest, PhasesKeepCreationOrderForObjectsWokenLate) {
    SceneObject* held = SceneObject::Create("held");
    held->SetActive(false);
    SceneObject::Create("a")->AddComponent<Phases>("a");
    SceneObject::Create("b", held)->AddComponent<Phases>("b");  // made before c, woken after it
    SceneObject::Create("c")->AddComponent<FromPhases>("c");
    SceneObject::Create("late")->AddComponent<LateOnly>();
    Engine::RunFrame();
    held->SetActive(true);
    g_calls.clear();
    Engine::RunFrame();  // 60 fps, 240 steps a second: 4 fixed steps
    // No b here: it was woken between frames but has not had its Start when the fixed steps run,
    // so its first ones come in the next frame.
    const std::vector<std::string> fixed{"a.Fixed", "c.Fixed"};
    std::vector<std::string> want;
    for (int i = 0; i < 4; ++i) want.insert(want.end(), fixed.begin(), fixed.end());
    // The Start comes after the fixed steps and before the updates. In Update b stands between a
    // and c, by when it was made and not by when it woke.
    for (const char* s : {"b.Start", "a.Update", "b.Update", "c.Update", "late.LateUpdate"}) want.push_back(s);
    EXPECT_EQ(g_calls, want);
    g_calls.clear();
    Engine::RunFrame();
    // By now b has started, so it gets all of the frame's 240 / 60 = 4 steps.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Fixed"), 4);
    EXPECT_EQ(std::vector<std::string>(g_calls.end() - 4, g_calls.end()),
              (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectWokenByAStartStartsInTheSameFrame) {
    SceneObject* held = SceneObject::Create("held");
    held->SetActive(false);
    auto* first = SceneObject::Create("first")->AddComponent<Phases>("first");
    SceneObject::Create("second", held)->AddComponent<Phases>("second");
    // Wakes the second object in the middle of the Start phase, after that phase has begun its
    // work.
    first->onStart = [&] { held->SetActive(true); };
    Engine::RunFrame();
    // The last two calls of the frame. If the woken object had to wait for the next frame, its
    // Update would be missing here.
    const std::vector<std::string> updates(g_calls.end() - 2, g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "second.Start"), g_calls.end());
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "second.Update"}));
}

TEST_F(LifecycleTest, ComponentSwitchedOffAndOnKeepsItsHandlers) {
    auto* p = SceneObject::Create("p")->AddComponent<Phases>("p");
    Engine::RunFrame();
    p->SetEnabled(false);
    g_calls.clear();
    Engine::RunFrame();
    EXPECT_TRUE(g_calls.empty());
    p->SetEnabled(true);
    Engine::RunFrame();
    EXPECT_EQ(g_calls.back(), "p.Update");
    // Exactly one frame's steps: 8 would mean that switching it on had entered the component
    // twice.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Fixed"), 4);
}

}  // namespace
