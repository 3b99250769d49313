#pragma once
#include <string>

class SceneObject;

// Keeps one object per name alive across scene loads: a second object of a kept name is removed.
class KeepAliveRegistry {
public:
    // True when obj is now the kept one of its name.
    static bool Keep(SceneObject* obj);
    static SceneObject* Get(const std::string& name);
    static void Clear();
};
