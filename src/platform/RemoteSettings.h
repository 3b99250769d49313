#pragma once
// TEMPORARY local stand-in (excluded from git) so the tree builds until the real header is committed.
#include <string>
#include "platform/Signal.h"
class RemoteSettings {
public:
    static void Init(const std::string& url);
    static void Fetch();
    static bool Fetching();
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback);
    static float GetFloat(const std::string& key, float fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);
    static Signal<>& Updated();
    static void Reset();
};
