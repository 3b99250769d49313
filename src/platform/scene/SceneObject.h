#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

// A named object of a scene with a transform, children and components.
// Objects are owned by their parent, or by the scene (roots); pointers to them stay valid until the
// end of the frame in which they are destroyed.
class SceneObject {
public:
    // Creates an object as the last child of parent, or as a root of the active scene.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    static void Destroy(SceneObject* obj);

    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent: asked many times per frame.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Moves the object under newParent (nullptr: a root of the active scene).
    void SetParent(SceneObject* newParent, bool worldPositionStays = false);
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return children_[i].get(); }
    // Child by name, or by slash path ("Obj/Color").
    SceneObject* Find(std::string_view path) const;
    // Any descendant with that name, depth first.
    SceneObject* FindDeep(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class SceneManager;
    friend class Component;
    friend class Lifecycle;
    explicit SceneObject(std::string name);

    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool wasActive);
    std::unique_ptr<SceneObject> Detach();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every ancestor
    bool destroyPending_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};
