#pragma once
#include <functional>
#include <string>
#include <vector>

class SceneObject;

// The popup templates "Prefabs/<name>": builders (in src/scenes/) that create a popup's objects
// under a parent and return its root.
class PopupTemplates {
public:
    using Builder = std::function<SceneObject*(SceneObject* parent)>;

    // Registers (or replaces) the template "Prefabs/" + name.
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();

    // Builds the popup from the template under parent; the whole popup is built before any of
    // its handlers run. Nothing (nullptr) without a parent or without such a template.
    static SceneObject* ShowPopUp(const std::string& name, SceneObject* parent);

    static void Clear();  // tests
};
