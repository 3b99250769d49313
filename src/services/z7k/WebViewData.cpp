/*
 * Turns the cross-promotion's JSON texts into records and builds the address its rows are
 * requested from. Both parsers catch every standard exception and report trouble through their
 * result and the optional error text, so callers need no try block. The configuration is strict
 * about member types, while the rows accept numbers and other values as text.
 */
#include "services/z7k/WebViewData.h"

#include <nlohmann/json.hpp>

#include "platform/net/UrlEscape.h"
#include "services/z7k/JsonRead.h"

namespace com::Z7K::MobileThird {
namespace {
using nlohmann::json;

// Text members may come as numbers ("id": 7).
void ReadText(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // A string is taken without its quotes; anything else becomes its JSON text, so 7 gives "7"
    // and true gives "true".
    out = it->is_string() ? it->get<std::string>() : it->dump();
}
}  // namespace

bool WebViewConfigData::Parse(const std::string& text, WebViewConfigData& out, std::string* error) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return false;
        }
        // Filled aside because Read throws on a wrong type: "random": "ten" ends in the catch with
        // out still untouched.
        WebViewConfigData c;
        Read(j, "linkRequestAndroid", c.linkRequestAndroid);
        Read(j, "linkRequestIos", c.linkRequestIos);
        Read(j, "random", c.random);
        Read(j, "username", c.username);
        Read(j, "idfa", c.idfa);
        Read(j, "activeAds", c.activeAds);
        out = c;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}


std::string WebViewRequestData::CreateRequestLink() const {
    std::string link = webViewConfigData.linkRequestAndroid;
    if (!useRequestData || link.empty()) return link;
    const std::pair<const char*, std::string> params[] = {
        {"username", webViewConfigData.username},
        {"idfa", webViewConfigData.idfa},
        {"random", std::to_string(webViewConfigData.random)},
        {"devicename", devicename},
        {"width", std::to_string(width)},
        {"height", std::to_string(height)},
        {"timezone", timezone},
        {"cname", cname},
        {"ccountry", ccountry},
        {"ccountrycode", ccountrycode},
        {"cnetworkcode", cnetworkcode},
        {"language", language},
        {"region", region},
        {"platform", std::to_string(platform)},
    };
    // Only the first separator depends on the link: "rows" continues with "?username=", "rows?x=1"
    // with "&username=". After that it is always "&".
    char sep = link.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : params) {
        link += sep;
        link += key;
        link += '=';
        link += UrlEscape(value);
        sep = '&';
    }
    return link;
}

std::vector<WebViewRowData> WebViewRowData::ParseList(const std::string& text, std::string* error) {
    std::vector<WebViewRowData> rows;
    try {
        json j = json::parse(text);
        if (!j.is_array()) {
            if (error) *error = "not a JSON array";
            return rows;
        }
        for (const auto& r : j) {
            // Entries that are not objects are skipped without an error: [{"id": 7}, 3] gives one
            // row, with id "7".
            if (!r.is_object()) continue;
            WebViewRowData row;
            ReadText(r, "id", row.id);
            ReadText(r, "offname", row.offname);
            ReadText(r, "image", row.image);
            ReadText(r, "description", row.description);
            ReadText(r, "linkPreview", row.linkPreview);
            ReadText(r, "link", row.link);
            rows.push_back(std::move(row));
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        // A failure part way drops the rows already gathered, so an error never comes with a
        // partial list.
        rows.clear();
    }
    return rows;
}

}  // namespace com::Z7K::MobileThird
