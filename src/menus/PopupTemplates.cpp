/*
 * Keeps popup builders in one map under prefixed names and runs the matching one when a popup is
 * asked for. Registering a name again replaces its builder.
 */
#include "menus/PopupTemplates.h"

#include <map>

#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace {
std::map<std::string, PopupTemplates::Builder>& Templates() {
    // Created on first use, so a registration made during static initialisation already finds the
    // map.
    static std::map<std::string, PopupTemplates::Builder> m;
    return m;
}
std::string Key(const std::string& name) { return "Prefabs/" + name; }
}  // namespace

void PopupTemplates::Register(const std::string& name, Builder builder) { Templates()[Key(name)] = std::move(builder); }

bool PopupTemplates::Has(const std::string& name) { return Templates().count(Key(name)) > 0; }

std::vector<std::string> PopupTemplates::Names() {
    std::vector<std::string> out;
    // Drops the 8 characters of "Prefabs/" that Key put in front.
    for (auto& [k, v] : Templates()) out.push_back(k.substr(8));
    return out;
}

SceneObject* PopupTemplates::ShowPopUp(const std::string& name, SceneObject* parent) {
    if (!parent) return nullptr;
    auto it = Templates().find(Key(name));
    if (it == Templates().end()) {
        Log::Line("PopupTemplates.ShowPopUp no template " + Key(name));
        return nullptr;
    }
    // Lives until the return, so the parent is also corrected before any handler runs.
    AwakeBatch batch;
    SceneObject* root = it->second(parent);
    if (root && root->parent() != parent) root->SetParent(parent);
    return root;
}

void PopupTemplates::Clear() { Templates().clear(); }
