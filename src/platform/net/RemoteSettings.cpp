/*
 * Keeps one map of text values that is filled from a downloaded JSON object and read by the typed
 * getters. Init stores the address and calls Fetch, whose completion goes through Receive and
 * ReadDocument; only a document that parses replaces the map, and then the handlers are told.
 * Until then, and after a failed fetch, the getters answer from the earlier values or the caller's
 * fallback. The state is static to the file and has no lock, so it belongs to one thread.
 */
#include "platform/net/RemoteSettings.h"

#include <cctype>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/TextNumber.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace {
std::string g_url;
std::map<std::string, std::string> g_values;
std::shared_ptr<WebRequest> g_request;
Signal<> g_updated;

const std::string* Find(const std::string& key) {
    auto it = g_values.find(key);
    return it == g_values.end() ? nullptr : &it->second;
}

// The map is replaced as a whole, so a key absent from the new document disappears. The swap comes
// before Emit so that handlers read the new values.
void Receive(WebRequest& req) {
    if (!req.ok()) {
        Log::Line("RemoteSettings.Fetch ex:" + req.error());
        return;
    }
    std::string error;
    auto values = RemoteSettings::ReadDocument(req.text(), error);
    if (!values) {
        Log::Line("RemoteSettings.Fetch ex:" + error + ", values kept");
        return;
    }
    g_values = std::move(*values);
    Log::Line("RemoteSettings.Fetch values:" + std::to_string(g_values.size()));
    g_updated.Emit();
}
}  // namespace

std::optional<std::map<std::string, std::string>> RemoteSettings::ReadDocument(std::string_view text,
                                                                              std::string& error) {
    // Parsing without exceptions marks bad text as discarded, which lets the two reasons be told
    // apart.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = doc.is_discarded() ? "the document is not valid JSON" : "the document is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto& [key, v] : doc.items()) {
        // A number keeps its JSON form: 7 is stored as "7", but 7.0 as "7.0", which GetInt then
        // refuses. Null, arrays and nested objects are skipped without spoiling the other keys.
        if (v.is_string())
            values[key] = v.get<std::string>();
        else if (v.is_boolean())
            values[key] = v.get<bool>() ? "true" : "false";
        else if (v.is_number())
            values[key] = v.dump();
        else
            Log::Line("RemoteSettings.Fetch ex:key " + key + " holds no text, number or boolean, skipped");
    }
    return values;
}

void RemoteSettings::Init(const std::string& url) {
    g_url = url;
    if (g_url.empty()) {
        Log::Line("RemoteSettings.Init offline");
        return;
    }
    Fetch();
}

void RemoteSettings::Fetch() {
    if (g_url.empty() || Fetching()) return;
    WebRequest::Options options;
    options.bodyCap = kDocumentCap;
    g_request = WebRequest::Get(g_url, options);
    g_request->OnComplete([](WebRequest& req) {
        // g_request may hold the last reference, so this one keeps req alive until Receive has
        // finished with it.
        auto keep = req.shared_from_this();
        if (g_request.get() == &req) g_request.reset();  // handlers may start the next fetch
        Receive(req);
    });
}

bool RemoteSettings::Fetching() { return g_request && !g_request->isDone(); }

bool RemoteSettings::HasKey(const std::string& key) { return Find(key) != nullptr; }

int RemoteSettings::GetInt(const std::string& key, int fallback) {
    const std::string* v = Find(key);
    // A value that is present but does not convert gives the same answer as a missing key.
    return v ? TextNumber::ToInt(*v).value_or(fallback) : fallback;
}

float RemoteSettings::GetFloat(const std::string& key, float fallback) {
    const std::string* v = Find(key);
    return v ? TextNumber::ToFloat(*v).value_or(fallback) : fallback;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& fallback) {
    const std::string* v = Find(key);
    return v ? *v : fallback;
}

bool RemoteSettings::IsRemoteAddress(const std::string& address) {
    auto colon = address.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && address.size() > colon + 3;
}

// A missing key gives the fallback silently; only a value that is present but refused is logged.
std::string RemoteSettings::GetAddress(const std::string& key, const std::string& fallback) {
    const std::string* v = Find(key);
    if (!v) return fallback;
    if (IsRemoteAddress(*v)) return *v;
    Log::Line("RemoteSettings.GetAddress ex:" + key + " is no http or https address, kept " + fallback);
    return fallback;
}

Signal<>& RemoteSettings::Updated() { return g_updated; }

void RemoteSettings::Reset() {
    // Abort drops the completion callback, so the old fetch cannot fill the map again after the
    // reset.
    if (g_request) g_request->Abort();
    g_request.reset();
    g_url.clear();
    g_values.clear();
    g_updated.Clear();
}
