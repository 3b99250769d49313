#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

// Base of the long-lived services reached through a static `instance`: the first copy wins and
// lives across scene loads, a later copy removes its object at once.
template <typename T>
class SingleInstance : public Component {
public:
    static inline T* instance = nullptr;

    ~SingleInstance() override {
        // Compared as the base: by now the T part is gone and must not be cast to.
        if (claimed_ == this) {
            instance = nullptr;
            claimed_ = nullptr;
        }
    }

protected:
    // Call first in Awake. False: another copy exists and this one is on its way out.
    bool ClaimInstance(bool keepAlive = true) {
        T* self = static_cast<T*>(this);
        if (instance && instance != self) {
            SceneObject::Destroy(gameObject());
            return false;
        }
        instance = self;
        claimed_ = this;
        if (keepAlive) SceneManager::KeepAlive(gameObject());
        return true;
    }
    bool IsInstance() const { return instance == static_cast<const T*>(this); }

private:
    static inline const SingleInstance* claimed_ = nullptr;
};
