#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The values set per deployment: assets/deploy.json, a flat JSON object of texts, numbers and
// booleans, each overridable from the command line (--set KEY=VALUE). Typed reads convert where
// the meaning is plain and otherwise give the default.
class DeploySettings {
public:
    // Replaces all values with the file's. On a malformed file (unreadable, bad JSON, not an object,
    // a value that is an array, object or null) returns false with a message naming the problem and
    // the key, and keeps the previous values.
    static bool Load(const std::string& path, std::string& error);
    // The same for the text of such a file; path names it in messages.
    static bool LoadText(std::string_view text, const std::string& path, std::string& error);
    // An override: a key that holds a number or a boolean takes only a number or a boolean
    // (so a typo is caught at start); any other key takes the text as is.
    static bool Set(const std::string& key, const std::string& value, std::string& error);
    static void Clear();
    // The text given on the command line for key (--set), if any: tuning values read it too, so
    // a run can try a value without a server.
    static std::optional<std::string> CommandLineValue(const std::string& key);

    static bool Has(const std::string& key);
    // Texts as is; numbers and booleans as their JSON text.
    static std::string GetString(const std::string& key, const std::string& def = "");
    // Numbers; texts holding a decimal number; booleans as 1/0.
    static float GetFloat(const std::string& key, float def = 0);
    // Whole numbers only (a number with a fraction, or a text that is not a whole decimal, gives def).
    static int GetInt(const std::string& key, int def = 0);
    // Booleans; the texts "1", "0", "true", "false"; the numbers 1 and 0.
    static bool GetBool(const std::string& key, bool def = false);

    static const nlohmann::json& All();
};
