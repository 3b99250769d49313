#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"

// The remote settings service: one flat JSON object fetched from the deployment's address. Every
// value is kept as text (numbers as their JSON text, texts as is, booleans "true"/"false") and
// converted on each typed read; a value that does not convert gives the caller's fallback.
// Everything happens on the main thread: the fetch completes in the engine's completion phase.
class RemoteSettings {
public:
    // A settings document is a few kilobytes; anything far larger is refused while it arrives.
    static constexpr std::size_t kDocumentCap = 1u << 20;

    // Remembers the address and starts one fetch. Empty address: offline, nothing is fetched.
    static void Init(const std::string& url);
    // Fetches again (nothing when offline or while a fetch is under way).
    static void Fetch();
    static bool Fetching();

    static bool HasKey(const std::string& key);
    // A whole decimal number only ("7"; not "7.0", "7.5", "true").
    static int GetInt(const std::string& key, int fallback);
    // A full decimal number ("0.25", "3", "1e-2").
    static float GetFloat(const std::string& key, float fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);
    // An address: only an http or https one is taken from the document (another, such as file://,
    // would let the server make the game read local files); else the fallback, with a log line.
    static std::string GetAddress(const std::string& key, const std::string& fallback);
    static bool IsRemoteAddress(const std::string& address);

    // The values of a settings document, or none (with the reason) when it is no JSON object.
    static std::optional<std::map<std::string, std::string>> ReadDocument(std::string_view text, std::string& error);

    // Raised for each document received, after the values have been replaced by it.
    static Signal<>& Updated();

    // Forgets the address, values and handlers, and drops a fetch under way (tests).
    static void Reset();
};
