#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace com::Z7K::MobileThird {

// Configuration members: a missing or null member leaves the default in place.
template <typename T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) out = it->get<T>();
}

}  // namespace com::Z7K::MobileThird
