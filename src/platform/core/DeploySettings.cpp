/*
 * Keeps the deployment values in one JSON object, g_values, and converts them on each typed read.
 * Load or LoadText replaces the whole object and Set then lays command-line values over it; the
 * order matters, because Set checks a text against the type already stored and a later load drops
 * the override from g_values. The texts accepted by Set are also kept in g_commandLine, which a
 * load leaves alone. Lists, objects and null never get in, and the getters rely on that.
 */
#include "platform/core/DeploySettings.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/core/TextNumber.h"
#include "platform/core/Files.h"

using nlohmann::json;

namespace {
json g_values = json::object();
std::map<std::string, std::string> g_commandLine;  // --set texts as given

const char* TypeName(const json& v) {
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    if (v.is_null()) return "null";
    return "an unsupported value";
}

// The match is exact, so "True" or "yes" gives nullopt and the caller decides what that means.
std::optional<bool> TextToBool(const std::string& s) {
    if (s == "1" || s == "true") return true;
    if (s == "0" || s == "false") return false;
    return std::nullopt;
}

// The pointer leads into g_values, so it must not be kept across a Load or Clear.
const json* Find(const std::string& key) {
    auto it = g_values.find(key);
    return it == g_values.end() ? nullptr : &*it;
}
}  // namespace

bool DeploySettings::Load(const std::string& path, std::string& error) {
    auto text = Files::ReadAll(path);
    if (!text) {
        error = path + ": cannot be read";
        return false;
    }
    return LoadText(*text, path, error);
}

bool DeploySettings::LoadText(std::string_view text, const std::string& path, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = path + ": must be a JSON object of deployment values";
        return false;
    }
    // All keys are checked before g_values is touched, so one bad value cannot leave a
    // half-replaced set.
    for (auto& [key, v] : doc.items()) {
        if (!v.is_string() && !v.is_number() && !v.is_boolean()) {
            error = path + ": key \"" + key + "\" holds " + TypeName(v) +
                    "; only texts, numbers and booleans are allowed";
            return false;
        }
    }
    g_values = std::move(doc);
    return true;
}

bool DeploySettings::Set(const std::string& key, const std::string& value, std::string& error) {
    if (key.empty()) {
        error = "--set needs a key before '='";
        return false;
    }
    const json* old = Find(key);
    if (old && old->is_boolean()) {
        auto b = TextToBool(value);
        if (!b) {
            error = "--set " + key + "=" + value + ": " + key + " takes true, false, 1 or 0";
            return false;
        }
        g_values[key] = *b;
    } else if (old && old->is_number()) {
        // Whole texts stay whole; others keep the decimal as typed (0.12, not 0.1199999).
        if (auto i = TextNumber::ToInt(value)) {
            g_values[key] = *i;
        } else if (TextNumber::ToFloat(value)) {
            // ToFloat only judges whether the text is a number; strtod reads it again to keep
            // double precision.
            g_values[key] = std::strtod(value.c_str(), nullptr);
        } else {
            error = "--set " + key + "=" + value + ": " + key + " takes a number";
            return false;
        }
    } else {
        // A new key or one holding a text stores even "5" as a text; GetInt and GetFloat parse it
        // when read.
        g_values[key] = value;
    }
    // Reached only by accepted values, so a refused override changes neither store.
    g_commandLine[key] = value;
    return true;
}

void DeploySettings::Clear() {
    g_values = json::object();
    g_commandLine.clear();
}

std::optional<std::string> DeploySettings::CommandLineValue(const std::string& key) {
    auto it = g_commandLine.find(key);
    if (it == g_commandLine.end()) return std::nullopt;
    return it->second;
}

bool DeploySettings::Has(const std::string& key) { return Find(key) != nullptr; }

std::string DeploySettings::GetString(const std::string& key, const std::string& def) {
    const json* v = Find(key);
    if (!v) return def;
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

float DeploySettings::GetFloat(const std::string& key, float def) {
    const json* v = Find(key);
    if (!v) return def;
    if (v->is_number()) return v->get<float>();
    if (v->is_boolean()) return v->get<bool>() ? 1.f : 0.f;
    // Only a text can be left at this point, so the string read cannot throw on the type.
    return TextNumber::ToFloat(v->get<std::string>()).value_or(def);
}

int DeploySettings::GetInt(const std::string& key, int def) {
    const json* v = Find(key);
    if (!v) return def;
    if (v->is_number_integer()) {
        // Read wide first, so that 3000000000 gives def instead of being cut to an int.
        auto n = v->get<long long>();
        return (n >= INT_MIN && n <= INT_MAX) ? static_cast<int>(n) : def;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 3.0 gives 3 and 3.5 gives def; the range is tested before the cast, which is undefined
        // for values an int cannot hold.
        return (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX) ? static_cast<int>(d) : def;
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return TextNumber::ToInt(v->get<std::string>()).value_or(def);
}

bool DeploySettings::GetBool(const std::string& key, bool def) {
    const json* v = Find(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) {
        auto n = v->get<long long>();
        // Other whole numbers are not taken as true: 2 gives def.
        return n == 1 ? true : n == 0 ? false : def;
    }
    if (v->is_string()) return TextToBool(v->get<std::string>()).value_or(def);
    // Numbers stored as floating point end here, so 1.0 gives def although GetInt reads it as 1.
    return def;
}

const json& DeploySettings::All() { return g_values; }
