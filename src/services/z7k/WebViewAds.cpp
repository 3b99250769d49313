/*
 * Loads a list of promoted apps with their icons and shows it as a full-screen window or as a
 * one-row banner strip. Begin starts Load, which reads the configuration and, if the promotion is
 * active, awaits LoadRows, which in turn awaits LoadIcon for one row after another. These tasks
 * and the display code share webViewRowDatas; generation_ lets a running load notice that a newer
 * one has begun. ShowList and ShowBanner do nothing until isLoadWebViewCompleted is set, and they
 * rebuild their layer from the rows at each showing. Closing the list starts LoadRows again.
 */
#include "services/z7k/WebViewAds.h"

#include <cctype>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/DeploySettings.h"
#include "platform/core/DeviceLanguage.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/core/Random.h"
#include "platform/net/RemoteSettings.h"
#include "platform/net/WebRequest.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"
#include "services/z7k/ConfigFetch.h"

namespace com::Z7K::MobileThird {
namespace {
using F = UiFactory;
constexpr int kListOrder = 29000;    // over the game, under the framework's notices
constexpr int kBannerOrder = 28900;
// Sets both the scroll content's height and the spacing of the rows in BuildList, so the two stay
// in step.
constexpr float kRowHeight = 150;
const Color kInk = Color::FromRGBA8(0x24, 0x1F, 0x4A);
const Color kGreen = Color::FromRGBA8(0x2E, 0xCC, 0x71);

// The border equals the corner radius, so a sliced image stretches only the middle and keeps its
// corners round. With a 64 pixel texture the radius has to stay within 32, or opposite borders
// would overlap. The texture is white so that the image's colour tints it.
UiSpritePtr Rounded(float r) {
    UiSpritePtr s = UiSprite::Make(TextureGenerator::RoundedRect(64, 64, r, {1, 1, 1, 1}));
    s->border = {r, r, r, r};
    return s;
}

UiImage* Sliced(SceneObject* parent, const std::string& name, Color c, float r) {
    UiImage* img = F::Image(parent, name, c, Rounded(r));
    img->type = UiImage::Type::Sliced;
    return img;
}

// A row's icon, or a coloured tile with its initial while the icon is missing.
void Icon(SceneObject* parent, const WebViewRowData& row, Vector2 pos, float size) {
    if (row.usable()) {
        UiImage* icon = F::Image(parent, "Icon", {1, 1, 1, 1}, UiSprite::Make(row.icon));
        F::Rt(icon)->SetPoint({0, 0.5f}, pos, {size, size});
        icon->raycastTarget = false;
        return;
    }
    UiImage* tile = Sliced(parent, "Icon", Color::FromRGBA8(0x8B, 0x5C, 0xF6), 18);
    F::Rt(tile)->SetPoint({0, 0.5f}, pos, {size, size});
    tile->raycastTarget = false;
    // A row without a name shows "?"; the letter is half the tile's size, 50 for the 100 unit icon
    // of RowContent.
    std::string initial = row.offname.empty() ? "?" : row.offname.substr(0, 1);
    F::Rt(F::Text(tile->gameObject(), "Text", initial, size * 0.5f, {1, 1, 1, 1}, true))->Stretch();
}

UiButton* GreenButton(SceneObject* parent, const std::string& name, const std::string& label, float size) {
    UiButton* b = F::Button(parent, name, Rounded(26), label, {1, 1, 1, 1}, size);
    if (auto* img = b->gameObject()->GetComponent<UiImage>()) {
        img->type = UiImage::Type::Sliced;
        img->color = kGreen;
    }
    return b;
}

// One app on a row of the given width: icon, name, description and its download button.
UiButton* RowContent(SceneObject* row, const WebViewRowData& data, float width, const std::string& buttonName) {
    Icon(row, data, {70, 0}, 100);
    // The text takes what the icon and button leave: 130 units on the left and 170 on the right.
    // At width 600 it is 300 wide and centred at 280, covering 130 to 430, while the button covers
    // 460 to 580. At 720 it covers 130 to 550 and the button 580 to 700.
    const float textX = 130 + (width - 300) / 2, textW = width - 300;
    UiText* name = F::Text(row, "Name", data.offname, 34, kInk, true);
    name->alignment = TextAnchor::MiddleLeft;
    name->bestFit = true;
    F::Rt(name)->SetPoint({0, 0.5f}, {textX, 22}, {textW, 46});
    UiText* desc = F::Text(row, "Description", data.description, 24, {kInk.r, kInk.g, kInk.b, 0.7f});
    desc->alignment = TextAnchor::MiddleLeft;
    desc->bestFit = true;
    F::Rt(desc)->SetPoint({0, 0.5f}, {textX, -24}, {textW, 44});
    UiButton* get = GreenButton(row, buttonName, "GET", 32);
    F::Rt(get)->SetPoint({1, 0.5f}, {-80, 0}, {120, 64});
    return get;
}

std::string TimeZoneText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    // The result is an offset from UTC such as "+0200", which fits the buffer with its terminator.
    std::strftime(buf, sizeof buf, "%z", &local);
    return buf;
}
}  // namespace

// Both layers start inactive, so listVisible and bannerVisible report false until a Show method
// has built their content.
WebViewAds* WebViewAds::Create(SceneObject* parent) {
    auto* w = parent->AddComponent<WebViewAds>();
    UiCanvas* list = F::Canvas("WebViewList", kListOrder);
    list->gameObject()->SetParent(parent);
    list->gameObject()->SetActive(false);
    w->listLayer_ = list->gameObject();
    UiCanvas* banner = F::Canvas("WebViewBanner", kBannerOrder);
    banner->gameObject()->SetParent(parent);
    banner->gameObject()->SetActive(false);
    w->bannerLayer_ = banner->gameObject();
    return w;
}

void WebViewAds::FillRequestData() {
    WebViewRequestData& r = webViewRequestData;
    r.devicename = OsServices::DeviceModel();
    r.width = Input::ScreenWidth();
    r.height = Input::ScreenHeight();
    r.timezone = TimeZoneText();
    // Language and region carry the same value. The cname, ccountry, ccountrycode and cnetworkcode
    // members are not filled here and keep what they had.
    r.language = r.region = DeviceLanguage::Get();
    r.platform = 1;
}

void WebViewAds::Begin(const std::string& configUrl, const std::string& configFallback,
                       const std::string& rowsFallback) {
    // Kept as a member because LoadRows needs it again at each reload, and set before the task
    // starts because Load leads to LoadRows.
    rowsFallback_ = rowsFallback;
    StartCoroutine(Load(configUrl, configFallback));
}

TimedTask WebViewAds::Load(std::string configUrl, std::string configFallback) {
    std::string text;
    bool fallback = false;
    // The callback writes to locals of this coroutine, which stay alive in its frame while it
    // awaits the fetch. LoadRows uses the same pattern.
    TimedTask fetch = ConfigFetch::Text(configUrl, configFallback,
                                        [&](const std::string& t, bool fb) {
                                            text = t;
                                            fallback = fb;
                                        },
                                        "WebViewAds.Load");
    co_await fetch;
    configBase_ = fallback || configUrl.empty() ? Files::PackageUrl() + "/Z7K/" : configUrl;
    if (!text.empty()) {
        std::string error;
        // Parse leaves its target alone on failure, so activeAds keeps its earlier value. On a
        // first load that is the default false, and the task ends below without asking for rows.
        if (!WebViewConfigData::Parse(text, webViewConfigData, &error))
            Log::Line("WebViewAds.Load ex:" + error + " - keeping the previous configuration");
    }
    // CreateRequestLink reads this copy and not the component's own configuration, so it must be
    // refreshed before LoadRows runs.
    webViewRequestData.webViewConfigData = webViewConfigData;
    Log::Line(std::string("WebViewAds.Load active:") + (webViewConfigData.activeAds ? "true" : "false"));
    if (!webViewConfigData.activeAds) co_return;
    TimedTask rows = LoadRows();
    co_await rows;
}

TimedTask WebViewAds::LoadRows() {
    // Each load remembers its own number and compares it after waiting. If a reload raises
    // generation_ from 1 to 2, load 1 sees the difference after its current icon and stops without
    // touching the completed flag, since the rows now belong to load 2.
    const int generation = ++generation_;
    // An empty link makes the fetch skip the network and deliver the fallback rows directly.
    const std::string link = ConfigFetch::Resolve(configBase_, webViewRequestData.CreateRequestLink());
    std::string text;
    bool fallback = false;
    TimedTask fetch = ConfigFetch::Text(link, rowsFallback_,
                                        [&](const std::string& t, bool fb) {
                                            text = t;
                                            fallback = fb;
                                        },
                                        "WebViewAds.LoadRows");
    co_await fetch;
    std::string error;
    std::vector<WebViewRowData> rows = WebViewRowData::ParseList(text, &error);
    if (!error.empty()) Log::Line("WebViewAds.LoadRows ex:" + error);
    if (rows.empty()) co_return;  // the rows in hand stay
    webViewRowDatas = std::move(rows);
    // The new rows have no icons yet, so showing is held back until the loop below has been
    // through them all.
    isLoadWebViewCompleted = false;
    // Icon addresses may be relative to the list they came in.
    const std::string base = fallback || link.empty() ? Files::PackageUrl() + "/Z7K/" : link;
    for (std::size_t i = 0; i < webViewRowDatas.size(); ++i) {
        TimedTask icon = LoadIcon(i, base, generation);
        co_await icon;
        if (generation != generation_) co_return;
    }
    // Rows whose icon failed do not hold this back: the list draws them as lettered tiles, while
    // ShowBanner passes over them.
    isLoadWebViewCompleted = !webViewRowDatas.empty();
    int usable = 0;
    for (const auto& r : webViewRowDatas) usable += r.usable() ? 1 : 0;
    Log::Line("WebViewAds.LoadRows rows:" + std::to_string(webViewRowDatas.size()) +
              " with icons:" + std::to_string(usable));
}

// Takes an index and not a reference, because a reload may replace webViewRowDatas while this task
// waits. An icon is found in one of two ways: an App Store preview link leads to a lookup of the
// artwork address, and other rows use their own image address after a HEAD check. Both then share
// the GET at the end.
TimedTask WebViewAds::LoadIcon(std::size_t index, std::string base, int generation) {
    std::string image = ConfigFetch::Resolve(base, webViewRowDatas[index].image);
    const std::string preview = webViewRowDatas[index].linkPreview;
    auto fail = [this, index, generation](const std::string& why) {
        // After a reload the same index may name a different app, which must not be marked for an
        // older row's failure.
        if (generation != generation_ || index >= webViewRowDatas.size()) return;
        webViewRowDatas[index].isIconAppError = true;
        Log::Line("WebViewAds.LoadIcon ex:" + webViewRowDatas[index].offname + ": " + why);
    };
    // A list that came from a server names web icons only (the packaged list keeps its files).
    WebRequest::Options fromOutside;
    fromOutside.remoteOnly = RemoteSettings::IsRemoteAddress(base);
    // Limits an icon to 4 MiB (4 x 1,048,576 bytes).
    fromOutside.bodyCap = 4u << 20;
    if (IsAppStoreLink(preview)) {
        const std::string id = AppStoreId(preview);
        if (id.empty()) {
            fail("no App Store id in the preview link");
            co_return;
        }
        std::string lookup = DeploySettings::GetString("AppStoreLookupUrl", "https://itunes.apple.com/lookup?id={0}");
        // The id takes the place of "{0}"; a configured address without that mark is requested as
        // it stands.
        if (auto at = lookup.find("{0}"); at != std::string::npos) lookup.replace(at, 3, id);
        std::shared_ptr<WebRequest> req = WebRequest::Get(lookup);
        WaitUntil answered{[req] { return req->isDone(); }};
        co_await answered;
        // Clearing the row's own image address makes a failed lookup end in the error below
        // instead of falling back to that address.
        image.clear();
        if (req->ok()) {
            // A malformed answer, an empty "results" array or a missing member throws here. The
            // exception needs no handling of its own, because image is then still empty and the
            // check below reports it.
            try {
                auto j = nlohmann::json::parse(req->text());
                image = j.at("results").at(0).at("artworkUrl60").get<std::string>();
            } catch (const std::exception&) {
            }
        }
        if (image.empty()) {
            fail("no artwork in the App Store answer");
            co_return;
        }
    } else {
        // The icon must exist and have a body before it is fetched.
        std::shared_ptr<WebRequest> head = WebRequest::Head(image, fromOutside);
        WaitUntil checked{[head] { return head->isDone(); }};
        co_await checked;
        // The length stays 0 if the HEAD fails or the header is absent, and atol gives 0 for text
        // that is not a number, so all of these count as a missing icon. A server therefore has to
        // send a content length for its icons to be used.
        long length = 0;
        if (head->ok())
            if (auto it = head->headers().find("content-length"); it != head->headers().end())
                length = std::atol(it->second.c_str());
        if (length <= 0) {
            fail("the icon is missing or empty");
            co_return;
        }
    }
    std::shared_ptr<WebRequest> get = WebRequest::Get(image, fromOutside);
    WaitUntil loaded{[get] { return get->isDone(); }};
    co_await loaded;
    // Checked again because the rows may have been replaced during the wait; writing now could put
    // this icon on another app.
    if (generation != generation_ || index >= webViewRowDatas.size()) co_return;
    // A null picture stands for both a failed request and bytes that do not decode; the message
    // below tells them apart by ok().
    PicturePtr pic = get->ok() ? Picture::FromBytes(get->bytes().data(), get->bytes().size()) : nullptr;
    if (!pic) {
        fail(get->ok() ? "not a picture" : get->error());
        co_return;
    }
    webViewRowDatas[index].icon = pic;
}

bool WebViewAds::IsAppStoreLink(const std::string& link) {
    return link.find("apps.apple.com/") != std::string::npos || link.find("itunes.apple.com/") != std::string::npos;
}

std::string WebViewAds::AppStoreId(const std::string& linkPreview) {
    std::string s = linkPreview.substr(0, linkPreview.find('?'));
    while (!s.empty() && s.back() == '/') s.pop_back();
    // Without any slash rfind gives npos, and adding 1 wraps to 0, so the whole text is kept.
    s = s.substr(s.rfind('/') + 1);
    if (s.rfind("id", 0) == 0) s = s.substr(2);
    // Only digits go into the lookup address.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); })) return "";
    return s;
}

bool WebViewAds::OpenableLink(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

// The list's buttons and the banner's button both come through here, so the scheme check covers
// both.
void WebViewAds::Download(const WebViewRowData& row) {
    if (!OpenableLink(row.link)) {
        Log::Line("WebViewAds.Download refused a link that is not http(s): " + row.offname);
        return;
    }
    OsServices::OpenUrl(row.link);
}

bool WebViewAds::listVisible() const { return listLayer_ && listLayer_->activeSelf(); }
bool WebViewAds::bannerVisible() const { return bannerLayer_ && bannerLayer_->activeSelf(); }

bool WebViewAds::ShowList() {
    if (!webViewConfigData.activeAds || !isLoadWebViewCompleted || webViewRowDatas.empty() || !listLayer_) return false;
    // Built before the layer is activated, and anew each time, so that it matches the rows now
    // held.
    BuildList();
    listLayer_->SetActive(true);
    Log::Line("WebViewAds.ShowList rows:" + std::to_string(webViewRowDatas.size()));
    return true;
}

void WebViewAds::HideList() {
    if (listLayer_) listLayer_->SetActive(false);
}

void WebViewAds::BuildList() {
    while (listLayer_->childCount() > 0) {
        SceneObject* c = listLayer_->child(0);
        // Detaching the child is what lowers childCount; the loop would not end if it relied on
        // Destroy and that left the child in place.
        c->SetParent(nullptr);
        SceneObject::Destroy(c);
    }
    SceneObject* root = listLayer_;
    F::Rt(F::Image(root, "bg", {0.03f, 0.02f, 0.1f, 0.82f}))->Stretch();  // takes every touch
    UiImage* window = Sliced(root, "Window", {1, 1, 1, 1}, 30);
    F::Rt(window)->SetPoint({0.5f, 0.5f}, {0, 0}, {660, 1120});
    SceneObject* w = window->gameObject();
    UiText* title = F::Text(w, "Title", "MORE GAMES", 56, kInk, true);
    F::Rt(title)->SetPoint({0.5f, 1}, {0, -70}, {600, 80});
    UiText* sub = F::Text(w, "Subtitle", "Made by the beatbounce team", 28, {kInk.r, kInk.g, kInk.b, 0.6f});
    F::Rt(sub)->SetPoint({0.5f, 1}, {0, -122}, {600, 44});

    list_ = F::ScrollView(w, "ScrollView");
    F::Rt(list_)->Stretch(20, 150, 20, 160);
    // The content is as tall as all rows together, for example 1500 for ten rows.
    list_->content->sizeDelta = {0, kRowHeight * static_cast<float>(webViewRowDatas.size())};
    SceneObject* content = list_->content->gameObject();
    for (std::size_t i = 0; i < webViewRowDatas.size(); ++i) {
        const WebViewRowData& row = webViewRowDatas[i];
        UiImage* r = Sliced(content, "Row" + std::to_string(i), Color::FromRGBA8(0xF1, 0xF0, 0xFA), 22);
        // Rows hang from the top edge by their centres: row 0 at -75, row 1 at -225, row 2 at
        // -375. The height of 134 leaves a gap of 16 between neighbours.
        F::Rt(r)->SetPoint({0.5f, 1}, {0, -kRowHeight / 2 - kRowHeight * static_cast<float>(i)}, {600, kRowHeight - 16});
        UiButton* get = RowContent(r->gameObject(), row, 600, "Download");
        // The row is looked up when the button is pressed, because the vector may have been
        // replaced since the list was built; the bounds check covers a shorter one.
        get->onClick.Connect([this, i] {
            if (i < webViewRowDatas.size()) Download(webViewRowDatas[i]);
        });
    }
    UiButton* close = GreenButton(w, "Close", "CLOSE", 40);
    F::Rt(close)->SetPoint({0.5f, 0}, {0, 80}, {320, 100});
    // The old rows stay in place until the reload has parsed at least one new row, so a failed
    // fetch does not empty the list.
    close->onClick.Connect([this] {
        HideList();
        // The next showing gets a fresh list.
        StartCoroutine(LoadRows());
    });
}

void WebViewAds::ShowBanner() {
    if (!webViewConfigData.activeAds || !isLoadWebViewCompleted || webViewRowDatas.empty() || !bannerLayer_) return;
    const int n = static_cast<int>(webViewRowDatas.size());
    const WebViewRowData* pick = &webViewRowDatas[static_cast<std::size_t>(Random::Range(0, n))];
    // One first pick and up to five more. If none has an icon, the method returns and the banner
    // layer stays as it was, shown or hidden.
    for (int tries = 0; !pick->usable() && tries < 5; ++tries)
        pick = &webViewRowDatas[static_cast<std::size_t>(Random::Range(0, n))];
    if (!pick->usable()) return;
    BuildBannerRow(*pick);
    bannerLayer_->SetActive(true);
}

void WebViewAds::HideBanner() {
    if (bannerLayer_) bannerLayer_->SetActive(false);
}

void WebViewAds::BuildBannerRow(const WebViewRowData& row) {
    while (bannerLayer_->childCount() > 0) {
        SceneObject* c = bannerLayer_->child(0);
        c->SetParent(nullptr);
        SceneObject::Destroy(c);
    }
    UiImage* strip = Sliced(bannerLayer_, "Row", {1, 1, 1, 0.96f}, 22);
    // The strip is placed by its centre at half its scaled height, so its lower edge meets the
    // bottom of the layer. At the default scale of 0.75 the strip measures 540 by 112.5 and its
    // centre lies at 56.25.
    F::Rt(strip)->SetPoint({0.5f, 0}, {0, 150 * scaleBannerWebView / 2}, {720, 150}, {0.5f, 0.5f});
    strip->gameObject()->GetComponent<RectTransform>()->SetLocalScale({scaleBannerWebView, scaleBannerWebView});
    UiButton* get = RowContent(strip->gameObject(), row, 720, "WebBannerDownload");
    get->focusable = false;  // a banner never takes the keys from play or from the screen it sits on
    // Copied because row refers into webViewRowDatas, which a reload may replace while the banner
    // is still on screen.
    const std::string link = row.link, offname = row.offname;
    get->onClick.Connect([this, link, offname] {
        // Download reads only link and offname, so a temporary row with these two is enough.
        WebViewRowData r;
        r.link = link;
        r.offname = offname;
        Download(r);
        // This replaces the strip that the pressed button belongs to, so it has to stay the last
        // step of the handler.
        ShowBanner();  // another app next
    });
}

}  // namespace com::Z7K::MobileThird
