/*
 * Builds and rearranges the object tree, in which a parent owns its children and SceneManager owns
 * the roots. Each object caches whether it is active in the hierarchy; SetActive and SetParent
 * change the tree first and then call PropagateActive, which refreshes that cache and has
 * Lifecycle run the handlers. Destroy only marks an object, and the memory goes later, when
 * Lifecycle detaches it and drops the owning pointer.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() {
    // Children first, then components; handlers have already run (Lifecycle::DestroyNow).
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    SceneManager::Track(raw);
    if (parent) {
        raw->parent_ = parent;
        // Copied without PropagateActive, since a new object has no components whose handlers
        // would need calling; Attach activates them as they arrive.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        SceneManager::AdoptRoot(std::move(obj));
    }
    return raw;
}

void SceneObject::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyPending_) return;
    // The flag keeps the object from being marked twice. It stays in the tree until
    // Lifecycle::FlushDestroyed.
    obj->destroyPending_ = true;
    Lifecycle::MarkDestroy(obj);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes, for PropagateActive to compare with. Under an inactive parent
    // both states are false, so no handler runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(was);
}

void SceneObject::PropagateActive(bool wasActive) {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == wasActive) return;
    // Kept buffers per nesting depth (handlers may switch other objects): no allocation once
    // they have grown. A deque, so deeper ones never move the outer ones.
    struct Buffers {
        std::vector<Component*> comps;
        std::vector<SceneObject*> stack;
    };
    static std::deque<Buffers> pool;
    static std::size_t depth = 0;
    // The outermost call uses pool[0]; a handler that switches another object comes back here with
    // depth 1 and fills pool[1], leaving the outer list intact.
    if (pool.size() <= depth) pool.emplace_back();
    std::vector<Component*>& comps = pool[depth].comps;
    std::vector<SceneObject*>& stack = pool[depth].stack;
    comps.clear();
    stack.clear();
    stack.push_back(this);
    struct Nest {
        Nest() { ++depth; }
        ~Nest() { --depth; }
    } nest;
    // Only the part of the subtree whose own flags are on changes state. The whole part is
    // updated before any handler runs, so handlers see the new state everywhere.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // A child switched off by its own flag was inactive before and stays so, with everything
        // below it. The starting object is exempt because its own flag is off when it is being
        // deactivated.
        if (o != this && !o->activeSelf_) continue;
        o->activeInHierarchy_ = now;
        for (auto& c : o->components_)
            if (!c->destroyPending_) comps.push_back(c.get());
        // Pushed in reverse so that the first child is popped first: with children A and B, the
        // handlers run for this object, then A's subtree, then B's.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    // An earlier handler may have switched an object off again; Lifecycle::Activate checks the
    // hierarchy once more before it calls OnEnable.
    for (Component* c : comps) {
        if (now)
            Lifecycle::Activate(c);
        else
            Lifecycle::Deactivate(c);
    }
}

// The caller must hold the result, as dropping it destroys the object. The cached active state is
// left as it was, for SetParent to bring up to date.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        std::unique_ptr<SceneObject> owned = std::move(*it);
        list.erase(it);
        parent_ = nullptr;
        return owned;
    }
    return SceneManager::ReleaseRoot(this);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    bool was = activeInHierarchy();
    // The world pose depends on the parent chain, so it is read before the object leaves its old
    // parent. Scale is not carried over.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    std::unique_ptr<SceneObject> owned = Detach();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
    } else {
        SceneManager::AdoptRoot(std::move(owned));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    // Last, so handlers see the new parent and the final pose. Moving from an active parent to an
    // inactive one disables the components here.
    PropagateActive(was);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                // Only the first child of a given name is followed: for "A/B" with two children
                // named A, a B under the second is not found.
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives nullptr, not the object itself.
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

// Depth first and regardless of active state: a match deep under the first child wins over the
// second child itself.
SceneObject* SceneObject::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* f = c->FindDeep(name)) return f;
    }
    return nullptr;
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& list = parent_->children_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    int cur = SiblingIndex();
    std::unique_ptr<SceneObject> owned = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // The range is that of the list without this object. With A, B, C, moving A to 1 gives B, A,
    // C, and an index of 9 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(owned));
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // Owner and storage are set first because Awake may run inside Attach and use them. Register
    // comes before Activate, which sorts the component into the phase lists by the order number
    // given here.
    Lifecycle::Register(raw);
    if (activeInHierarchy()) Lifecycle::Activate(raw);
}
