#include "AdContent.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/render/Gradient.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureGenerator.h"

namespace {
using nlohmann::json;

// The table below fills this by position, so the order of the fields matters. The id serves three
// times: as the row's id, as the icon's file name and as the end of the store link.
struct App {
    const char* id;
    const char* name;
    const char* description;
    Color top, bottom, mark;
    bool withIcon;
};

// Apps of our own house, made up for the demo; one has no icon on the server, to show the
// list coping with it.
const App kApps[] = {
    {"pocketdrums", "Pocket Drums", "Tap out beats on a drum kit", Color::FromRGBA8(0xFF, 0x4F, 0x8B),
     Color::FromRGBA8(0xFF, 0x9F, 0x1C), Color::FromRGBA8(0xFF, 0xFF, 0xFF), true},
    {"starhopper", "Star Hopper", "Jump from star to star in space", Color::FromRGBA8(0x3A, 0x2F, 0x8F),
     Color::FromRGBA8(0x8B, 0x5C, 0xF6), Color::FromRGBA8(0xFF, 0xD4, 0x3B), true},
    {"colorrush", "Color Rush", "Match the colours before they fall", Color::FromRGBA8(0x13, 0xB5, 0xA6),
     Color::FromRGBA8(0x2D, 0x6C, 0xFF), Color::FromRGBA8(0xFF, 0xFF, 0xFF), true},
    {"nightrunner", "Night Runner", "Run the city rooftops at night", Color::FromRGBA8(0x1C, 0x1F, 0x3B),
     Color::FromRGBA8(0x35, 0xD0, 0xFF), Color::FromRGBA8(0xFF, 0x4F, 0x8B), true},
    {"pianotiles", "Piano Steps", "Play songs on falling keys", Color::FromRGBA8(0x2E, 0xD5, 0x73),
     Color::FromRGBA8(0x13, 0x8A, 0x4F), Color::FromRGBA8(0xFF, 0xFF, 0xFF), false},
};

PicturePtr DrawIcon(const App& a) {
    // Painted back to front: the gradient, a disc in the mark colour, then a smaller disc of the
    // top colour on the same centre, which leaves a ring of the mark colour. The small highlight
    // goes on last so that nothing covers it.
    PicturePtr icon = TextureGenerator::LinearGradient(128, 128, Gradient::TwoColors(a.top, a.bottom), 0);
    TextureGenerator::DrawSoftCircle(*icon, 64, 64, 40, a.mark, 0.85f);
    TextureGenerator::DrawSoftCircle(*icon, 64, 64, 22, a.top, 0.9f);
    TextureGenerator::DrawSoftCircle(*icon, 92, 34, 10, {1, 1, 1, 0.8f}, 0.7f);
    return icon;
}

// Returning the result lets callers chain several writes with || and stop at the first that fails.
bool Write(const std::string& path, const std::string& text) {
    if (Files::WriteWhole(path, text)) return true;
    std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
    return false;
}

bool WriteRows(const std::string& webDir, const std::string& rowsName) {
    if (!Files::EnsureDir(webDir + "/icons")) {
        std::fprintf(stderr, "content: cannot create %s/icons\n", webDir.c_str());
        return false;
    }
    json rows = json::array();
    for (const App& a : kApps) {
        const std::string file = std::string("icons/") + a.id + ".png";
        if (a.withIcon && !Screenshot::WritePng(*DrawIcon(a), webDir + "/" + file)) {
            std::fprintf(stderr, "content: cannot write %s/%s\n", webDir.c_str(), file.c_str());
            return false;
        }
        rows.push_back({{"id", a.id},
                        {"offname", a.name},
                        {"image", file},
                        {"description", a.description},
                        {"linkPreview", ""},
                        {"link", std::string("https://beatbounce.example/apps/com.beatbounce.") + a.id}});
    }
    return Write(webDir + "/" + rowsName, rows.dump(2) + "\n");
}
}  // namespace

// Returns 2 for wrong arguments, 1 when something could not be written and 0 on success.
int RunCrossPromoCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0] != "--out") {
        std::fprintf(stderr, "usage: crosspromo --out DIR\n");
        return 2;
    }
    if (!WriteRows(args[1], "WebViewData.json")) return 1;
    std::printf("crosspromo: rows and icons in %s\n", args[1].c_str());
    return 0;
}

bool WriteAdContent(const std::string& dir) {
    // The file names given here must match the paths written at the end of this function:
    // "adconfig.json" is written to dir/adconfig.json, and the web view entry to
    // dir/webview/webviewconfig.json.
    json core = {{"IsDebug", true},
                 {"TargetFrameRate", 60},
                 {"IsShowTextVersion", false},
                 {"IsNeverSleep", true},
                 {"idOrNameApp", "com.beatbounce.game"},
                 {"urlAssetBundle", ""},
                 {"urlConfigAds", "adconfig.json"},
                 {"urlConfigWebView", "webview/webviewconfig.json"},
                 {"urlSocial", "social.json"},
                 {"urlConfigSms", ""}};
    json app = {{"_appName", "beatbounce desktop"},
                {"_appId", "beatbounce-desktop-app"},
                {"_bannerName", "bottom banner"},
                {"_bannerId", "beatbounce-desktop-banner"},
                {"_interstitialName", "end of run"},
                {"_interstitialId", "beatbounce-desktop-interstitial"},
                {"_rewardName", "rewarded video"},
                {"_rewardId", "beatbounce-desktop-reward"}};
    // Networks: 2 our kit ("AdMob"), 8 the cross-promotion, 5 and 6 networks without a kit here.
    json ads = {{"isEnableAds", true},
                {"adPosition", 1},
                {"rewardAdOrder", {5, 2, 6}},
                {"interstitialAdsOrder", {2, 8, 5}},
                {"videoAdsOrder", {5}},
                {"bannerAdsOrder", {2, 8, 5}},
                {"timesEventShowInterstitial", 2},
                {"isShowBannerAd", false},
                {"admobConfig",
                 {{"version", "1"},
                  {"isEnableAd", true},
                  {"idDeviceTests", {"id01", "id02"}},
                  {"androidAppInfos", {app}},
                  {"iosAppInfos", json::array()}}}};
    // Both platforms name the same rows.json, which WriteRows puts in the webview folder beside
    // this document.
    json web = {{"linkRequestAndroid", "rows.json"}, {"linkRequestIos", "rows.json"}, {"random", 10},
                {"username", ""},  {"idfa", ""},                       {"activeAds", true}};
    if (!Files::EnsureDir(dir + "/webview")) {
        std::fprintf(stderr, "content: cannot create %s/webview\n", dir.c_str());
        return false;
    }
    // The social settings: the packaged ones, served (the game's pages and support mail).
    std::string social = Files::ReadAll(Files::AssetPath("Z7K/SocialSettings.json")).value_or("{}");
    // The chain stops at the first failure, and files already written stay in place. WriteRows
    // comes last and makes its own icons folder inside webview.
    if (!Write(dir + "/social.json", social) ||
        !Write(dir + "/z7kconfig.json", core.dump(2) + "\n") || !Write(dir + "/adconfig.json", ads.dump(2) + "\n") ||
        !Write(dir + "/webview/webviewconfig.json", web.dump(2) + "\n") || !WriteRows(dir + "/webview", "rows.json"))
        return false;
    std::printf("content: framework, ad and cross-promotion configurations in %s\n", dir.c_str());
    return true;
}
