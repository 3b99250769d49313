/*
 * Keeps the state that rewarded videos, interstitials and banners share: settings, creative
 * source, shown count, random draws and lists of live ads. New ads arrive through
 * AdKitRegistry::Add, which also hooks Step into the input phase of the main loop. From then on
 * Step hands each living ad and banner the frame's time. Settings come from the deploy keys on
 * first use, unless SetSettings was called earlier.
 */
#include "platform/ads/AdKit.h"

#include <algorithm>
#include <memory>
#include <random>

#include "platform/ads/AdKitRegistry.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Gradient.h"
#include "platform/render/TextureGenerator.h"

namespace {
bool g_pumpInstalled = false;
bool g_initialized = false;
bool g_settingsRead = false;  // the deploy keys are read once, at first use
AdKit::Settings g_settings;
AdKit::CreativeSource g_source;
int g_shown = 0;
// The fixed seed gives the same sequence of draws on each run; Reset seeds it again with the same
// number.
std::mt19937 g_rng(20240611u);
std::vector<std::weak_ptr<FullScreenAd>> g_ads;
std::vector<std::weak_ptr<BannerView>> g_banners;

double Clamped(const char* key, double value, double lo, double hi) {
    double v = std::clamp(value, lo, hi);
    if (v != value) Log::Line(std::string("AdKit.ReadSettings ") + key + " out of range, using " + std::to_string(v));
    return v;
}
}  // namespace

namespace {
// The flag outlives Reset on purpose of a single hook: a second one would step each ad twice per
// frame.
void InstallPump() {
    if (g_pumpInstalled) return;
    g_pumpInstalled = true;
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { AdKit::Step(); });
}
}  // namespace

// Only a weak reference is stored, so the list never keeps an ad alive after its owner lets go.
// Installing the pump here too lets ads run without Initialize.
void AdKitRegistry::Add(const std::shared_ptr<FullScreenAd>& ad) {
    InstallPump();
    g_ads.push_back(ad);
}
void AdKitRegistry::Add(const std::shared_ptr<BannerView>& banner) {
    InstallPump();
    g_banners.push_back(banner);
}

AdKit::Settings AdKit::ReadSettings() {
    Settings s;
    s.fill = Clamped("AdKitFill", DeploySettings::GetFloat("AdKitFill", 1), 0, 1);
    // A floor: with no fill, a reload every frame would flood the log.
    s.loadSeconds = Clamped("AdKitLoadSeconds", DeploySettings::GetFloat("AdKitLoadSeconds", 1), 0.1, 600);
    s.videoSeconds = Clamped("AdKitVideoSeconds", DeploySettings::GetFloat("AdKitVideoSeconds", 5), 0.1, 600);
    std::string outcome = DeploySettings::GetString("AdKitOutcome", "watch");
    if (outcome == "close")
        s.outcome = Outcome::Close;
    else if (outcome != "watch")
        Log::Line("AdKit.ReadSettings AdKitOutcome '" + outcome + "' is neither watch nor close, using watch");
    return s;
}

void AdKit::Initialize(const std::string& appId) {
    // Called for its side effect: the log line below reads g_settings directly.
    settings();
    g_initialized = true;
    Log::Line("AdKit.Initialize app:" + Shorten(appId) + " fill:" + std::to_string(g_settings.fill) +
              " load:" + std::to_string(g_settings.loadSeconds) + "s video:" +
              std::to_string(g_settings.videoSeconds) + "s outcome:" +
              (g_settings.outcome == Outcome::Watch ? "watch" : "close"));
    InstallPump();
}

bool AdKit::initialized() { return g_initialized; }
const AdKit::Settings& AdKit::settings() {
    if (!g_settingsRead) {
        g_settings = ReadSettings();
        g_settingsRead = true;
    }
    return g_settings;
}

void AdKit::SetSettings(const Settings& s) {
    g_settings = s;
    // Marks the keys as read, otherwise the next settings() call would overwrite these values.
    g_settingsRead = true;
}

void AdKit::SetCreativeSource(CreativeSource source) { g_source = std::move(source); }

AdKit::Creative AdKit::CreativeFor(int index) {
    if (g_source) {
        Creative c = g_source(index);
        // A creative without a picture counts as none, and the built-in one below is used instead.
        if (c.picture) return c;
    }
    Creative c;
    c.picture = TextureGenerator::LinearGradient(
        180, 320, Gradient::TwoColors(Color::FromRGBA8(0x6A, 0x3F, 0xE0), Color::FromRGBA8(0x2D, 0x9C, 0xFF)), 0);
    c.title = "BEAT BOUNCE";
    c.line = "Bounce to the beat";
    return c;
}

int AdKit::shownCount() { return g_shown; }
void AdKit::CountShown() { ++g_shown; }

std::string AdKit::Shorten(const std::string& id) {
    if (id.empty()) return "(none)";
    // Ids of 8 characters or fewer show just their length, since four characters would give away
    // half or more. A 12-character id ending in 1234 becomes "(12 chars, ...1234)".
    const std::size_t keep = id.size() > 8 ? 4 : 0;
    return "(" + std::to_string(id.size()) + " chars" + (keep ? ", ..." + id.substr(id.size() - keep) : "") + ")";
}

double AdKit::Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(g_rng); }

void AdKit::Step() {
    const double now = Time::unscaledTime;
    // Events may create and drop ads: step over copies of what lives now.
    std::erase_if(g_ads, [](const auto& w) { return w.expired(); });
    std::erase_if(g_banners, [](const auto& w) { return w.expired(); });
    auto ads = g_ads;
    for (auto& w : ads)
        if (auto ad = w.lock()) ad->Step(now);
    // Copied after the ads have stepped, so a banner registered by an ad's event is already
    // stepped in this frame.
    auto banners = g_banners;
    for (auto& w : banners)
        if (auto b = w.lock()) b->Step(now);
}

void AdKit::Reset() {
    for (auto& w : g_ads)
        if (auto ad = w.lock()) ad->Destroy();
    for (auto& w : g_banners)
        if (auto b = w.lock()) b->Destroy();
    g_ads.clear();
    g_banners.clear();
    g_settings = Settings{};
    // Makes the next settings() call read the deploy keys again.
    g_settingsRead = false;
    g_source = nullptr;
    g_shown = 0;
    g_initialized = false;
    g_rng.seed(20240611u);
}
