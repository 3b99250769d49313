/*
 * Builds small object trees and checks that cached activity flags, handler order and component
 * lookup agree with what can be worked out afresh. Activity is changed through SetActive and
 * SetParent, also from inside a handler, and compared with a plain walk up the parents. Watcher
 * components report switches as they happen. The lookup test repeats its questions, since a
 * remembered answer must match the first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTestBase.h"

namespace {

// What the flags say, walked up the parents: the cached answer must always equal it.
bool Walked(const SceneObject* o) {
    // A root hangs on its own flag alone, and a null object counts as active.
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// Notes, in its handlers, what other objects' states look like at that moment.
struct Watcher : Component {
    std::function<void(bool)> onSwitch;
    void OnEnable() override {
        if (onSwitch) onSwitch(true);
    }
    void OnDisable() override {
        if (onSwitch) onSwitch(false);
    }
};

class SceneObjectTest : public EngineTestBase {};

TEST_F(SceneObjectTest, ActiveInHierarchyFollowsEveryChangeOfFlagsAndParents) {
    // root -> a -> b -> c, a -> d; e and f stand alone.
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = SceneObject::Create("a", root);
    SceneObject* b = SceneObject::Create("b", a);
    SceneObject* c = SceneObject::Create("c", b);
    SceneObject* d = SceneObject::Create("d", a);
    SceneObject* e = SceneObject::Create("e");
    SceneObject* f = SceneObject::Create("f");
    std::vector<SceneObject*> all{root, a, b, c, d, e, f};
    SceneObject* late = nullptr;  // made under an inactive parent by a step

    // A handler that moves another object while a switch is under way.
    auto* mover = c->AddComponent<Watcher>();
    // Set after AddComponent, so an enable during the add finds no function. When c goes off e
    // moves under b, and when c comes on e returns to the roots, which changes the tree in the
    // middle of a switch.
    mover->onSwitch = [&](bool on) { e->SetParent(on ? nullptr : b); };

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on each other, so their order matters. With root off and then b off, turning
    // root on leaves b and c inactive until b itself is switched on. In the last steps d is on but
    // hangs under the inactive f, so moving it to the roots makes it active again.
    const std::vector<Step> steps{
        {"grandparent off", [&] { root->SetActive(false); }},
        {"child off under an inactive parent", [&] { b->SetActive(false); }},
        {"grandparent back on, child still off", [&] { root->SetActive(true); }},
        {"child back on", [&] { b->SetActive(true); }},
        {"parent off and on again", [&] { a->SetActive(false); a->SetActive(true); }},
        {"subtree moved under an inactive object", [&] { f->SetActive(false); b->SetParent(f); }},
        {"object made under an inactive parent", [&] { late = SceneObject::Create("late", c); all.push_back(late); }},
        {"subtree moved back under an active one", [&] { b->SetParent(a); }},
        {"moved to the roots", [&] { f->SetActive(true); d->SetActive(false); d->SetParent(nullptr, true); }},
        {"inactive root given an active parent", [&] { d->SetParent(f); d->SetActive(true); f->SetActive(false); }},
        {"inactive object moved to the roots", [&] { d->SetParent(nullptr); }},
    };
    for (const Step& s : steps) {
        s.run();
        // late joins the list during s.run(), before this loop starts, so it is checked from that
        // step on.
        for (SceneObject* o : all)
            EXPECT_EQ(o->activeInHierarchy(), Walked(o)) << s.what << ": " << o->name();
    }
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(e->parent(), nullptr) << "the mover put e back when c came on again";
    mover->onSwitch = nullptr;  // the scene's teardown switches c off too
}

// The flags of the whole subtree must settle before the first handler runs. Switching and
// notifying one object at a time would make first report "off deep=1 second=1".
TEST_F(SceneObjectTest, HandlersOfASwitchSeeTheWholeSubtreeInItsNewState) {
    SceneObject* top = SceneObject::Create("top");
    SceneObject* first = SceneObject::Create("first", top);
    SceneObject* second = SceneObject::Create("second", top);
    SceneObject* deep = SceneObject::Create("deep", second);
    std::vector<std::string> seen;
    first->AddComponent<Watcher>()->onSwitch = [&](bool on) {
        // The first handler of the walk runs before the later objects' own handlers.
        seen.push_back(std::string(on ? "on" : "off") + " deep=" + (deep->activeInHierarchy() ? "1" : "0") +
                       " second=" + (second->activeInHierarchy() ? "1" : "0"));
    };
    deep->AddComponent<Watcher>();
    top->SetActive(false);
    top->SetActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"off deep=0 second=0", "on deep=1 second=1"}));
}

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Interface {
    virtual ~Interface() = default;
    int mark = 7;
};
// Interface comes second among the bases, so its part has another address than the Component part
// and a lookup must adjust the pointer.
struct WithInterface : Other, Interface {};

TEST_F(SceneObjectTest, ComponentLookupFindsBasesAndInterfacesAndMisses) {
    SceneObject* o = SceneObject::Create("o");
    auto* other = o->AddComponent<Other>();
    auto* derived = o->AddComponent<Derived>();
    SceneObject* p = SceneObject::Create("p");
    auto* both = p->AddComponent<WithInterface>();
    // Twice each: the second answer comes from what the first one learned.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o->GetComponent<Base>(), derived) << round;
        EXPECT_EQ(o->GetComponent<Derived>(), derived) << round;
        EXPECT_EQ(o->GetComponent<Other>(), other) << round;
        // Misses are repeated as well. p has an Interface where o has none, so what is remembered
        // cannot be one answer per requested type.
        EXPECT_EQ(o->GetComponent<Interface>(), nullptr) << round;
        EXPECT_EQ(p->GetComponent<Base>(), nullptr) << round;
        EXPECT_EQ(p->GetComponent<Other>(), both) << round;
        Interface* i = p->GetComponent<Interface>();
        ASSERT_EQ(i, static_cast<Interface*>(both)) << round << ": the interface's own address";
        EXPECT_EQ(i->mark, 7);
    }
    // No frame runs in between: the lookup must skip derived as soon as Destroy is called,
    // whatever it remembered.
    derived->Destroy();
    EXPECT_EQ(o->GetComponent<Base>(), nullptr) << "a component on its way out is not found";
}

}  // namespace
