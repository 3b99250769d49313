#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "services/z7k/WebViewData.h"

class SceneObject;
class UiScrollView;

namespace com::Z7K::MobileThird {

// The web-view cross-promotion of the mediation layer: other apps of ours, listed full-screen
// as an interstitial or one at a time as a banner. Rows come from the configured request
// address (else the packaged list); each row's icon is checked (HEAD) and loaded before use.
class WebViewAds : public Component {
public:
    WebViewConfigData webViewConfigData;
    WebViewRequestData webViewRequestData;
    std::vector<WebViewRowData> webViewRowDatas;
    bool isLoadWebViewCompleted = false;
    float scaleBannerWebView = 0.75f;

    // Adds the component with its (hidden) list and banner layers below parent.
    static WebViewAds* Create(SceneObject* parent);

    // The device facts of the row request.
    void FillRequestData();
    // Loads the configuration, then the rows and their icons.
    void Begin(const std::string& configUrl, const std::string& configFallback, const std::string& rowsFallback);

    // Shows the list when the promotion is on and its rows are loaded; false otherwise.
    bool ShowList();
    void HideList();
    bool listVisible() const;
    // One random usable row in the banner place (never counts as a shown banner).
    void ShowBanner();
    void HideBanner();
    bool bannerVisible() const;

    // Only http and https addresses are opened (the rows come from outside).
    static bool OpenableLink(const std::string& link);
    // The App Store id of a preview link ("https://apps.apple.com/app/x/id123?mt=8" -> "123");
    // empty when there is none.
    static std::string AppStoreId(const std::string& linkPreview);
    static bool IsAppStoreLink(const std::string& link);

private:
    TimedTask Load(std::string configUrl, std::string configFallback);
    TimedTask LoadRows();
    TimedTask LoadIcon(std::size_t index, std::string base, int generation);
    void BuildList();
    void BuildBannerRow(const WebViewRowData& row);
    void Download(const WebViewRowData& row);

    std::string rowsFallback_;
    std::string configBase_;
    int generation_ = 0;  // a reload of the rows leaves icons of older loads alone
    SceneObject* listLayer_ = nullptr;
    SceneObject* bannerLayer_ = nullptr;
    UiScrollView* list_ = nullptr;
};

}  // namespace com::Z7K::MobileThird
