/*
 * Maps each object name to the one object kept under it and destroys a later rival on arrival. The
 * map holds plain pointers and owns nothing, so an entry can outlive its object.
 */
#include "common/KeepAliveRegistry.h"

#include <map>

#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {
std::map<std::string, SceneObject*> g_kept;
}

bool KeepAliveRegistry::Keep(SceneObject* obj) {
    auto it = g_kept.find(obj->name());
    // Contains() is asked before the stored pointer is used; a stale entry is simply replaced
    // below.
    if (it != g_kept.end() && it->second != obj && SceneManager::Contains(it->second) &&
        !it->second->destroyed()) {
        SceneObject::Destroy(obj);
        return false;
    }
    g_kept[obj->name()] = obj;
    SceneManager::KeepAlive(obj);
    return true;
}

SceneObject* KeepAliveRegistry::Get(const std::string& name) {
    auto it = g_kept.find(name);
    if (it == g_kept.end() || !SceneManager::Contains(it->second)) return nullptr;
    return it->second;
}

void KeepAliveRegistry::Clear() { g_kept.clear(); }
