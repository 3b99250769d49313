#pragma once
#include <string>
#include <vector>

#include "platform/render/Picture.h"

namespace com::Z7K::MobileThird {

// The cross-promotion's configuration.
struct WebViewConfigData {
    std::string linkRequestAndroid;
    std::string linkRequestIos;
    int random = 10;
    std::string username;
    std::string idfa;
    bool activeAds = false;

    // Members named as the fields; false (out untouched) for text that is not a JSON object.
    static bool Parse(const std::string& text, WebViewConfigData& out, std::string* error = nullptr);
};

// What the row-list request carries about the device.
struct WebViewRequestData {
    bool useRequestData = false;
    WebViewConfigData webViewConfigData;
    std::string devicename;
    int width = 0;
    int height = 0;
    std::string timezone;
    std::string cname;
    std::string ccountry;
    std::string ccountrycode;
    std::string cnetworkcode;
    std::string language;
    std::string region;
    int platform = 1;

    // The row-list address: the configured link, with the device facts as query parameters
    // (each value escaped) when useRequestData is set.
    std::string CreateRequestLink() const;
};

// One promoted app.
struct WebViewRowData {
    std::string id;
    std::string offname;
    std::string image;
    std::string description;
    std::string linkPreview;
    std::string link;
    PicturePtr icon;
    bool isIconAppError = false;

    bool usable() const { return icon && !isIconAppError; }
    // The rows of a JSON array; empty for anything else (error says why).
    static std::vector<WebViewRowData> ParseList(const std::string& text, std::string* error = nullptr);
};

}  // namespace com::Z7K::MobileThird
