/*
 * Takes one banner from its load to its strip on the screen. Load only sets a deadline; Step
 * settles the load once that time has come and builds the strip if Show was called meanwhile,
 * while Show builds it at once when the load is already done. Hide, Destroy and the destructor all
 * take the strip down through RemoveStrip. Built strips are listed in g_shown, from which
 * RoomAtBottom and RoomAtTop tell how much of an edge is taken.
 */
#include "platform/ads/BannerView.h"

#include <vector>

#include "platform/ads/AdKitRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"

namespace {
using F = UiFactory;
constexpr float kHeight = 112;  // a standard banner, in canvas units
constexpr float kWidth = 720;

const char* Name(BannerView::Position p) {
    switch (p) {
        case BannerView::Position::Top: return "top";
        case BannerView::Position::Bottom: return "bottom";
        case BannerView::Position::TopLeft: return "top left";
        case BannerView::Position::TopRight: return "top right";
        case BannerView::Position::BottomLeft: return "bottom left";
        case BannerView::Position::BottomRight: return "bottom right";
        case BannerView::Position::Center: return "centre";
    }
    return "?";
}

// The place as fractions of the canvas, x from the left and y from the bottom: top right is {1,
// 1}.
Vector2 Anchor(BannerView::Position p) {
    switch (p) {
        case BannerView::Position::Top: return {0.5f, 1};
        case BannerView::Position::Bottom: return {0.5f, 0};
        case BannerView::Position::TopLeft: return {0, 1};
        case BannerView::Position::TopRight: return {1, 1};
        case BannerView::Position::BottomLeft: return {0, 0};
        case BannerView::Position::BottomRight: return {1, 0};
        case BannerView::Position::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}
}  // namespace

namespace {
// Raw pointers, so an entry must be gone before its banner is; the destructor sees to that through
// RemoveStrip.
std::vector<const BannerView*> g_shown;  // strips on the screen now
bool AtBottom(BannerView::Position p) {
    return p == BannerView::Position::Bottom || p == BannerView::Position::BottomLeft ||
           p == BannerView::Position::BottomRight;
}
bool AtTop(BannerView::Position p) {
    return p == BannerView::Position::Top || p == BannerView::Position::TopLeft || p == BannerView::Position::TopRight;
}
}  // namespace

// One strip's height however many sit there: a bottom left and a bottom right banner together give
// 112, not 224. An entry whose strip is gone from the scene is passed over by visible().
float BannerView::RoomAtBottom() {
    for (const BannerView* b : g_shown)
        if (AtBottom(b->position_) && b->visible()) return kHeight;
    return 0;
}

float BannerView::RoomAtTop() {
    for (const BannerView* b : g_shown)
        if (AtTop(b->position_) && b->visible()) return kHeight;
    return 0;
}

BannerView::BannerView(std::string unitId, Position position) : unitId_(std::move(unitId)), position_(position) {}

BannerView::~BannerView() { RemoveStrip(); }

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, Position position) {
    // Plain new, because make_shared cannot reach the private constructor. Step needs the
    // shared_ptr to exist, as it calls shared_from_this.
    std::shared_ptr<BannerView> b(new BannerView(unitId, position));
    AdKitRegistry::Add(b);
    return b;
}

void BannerView::Load(const AdRequest& request) {
    // Ignored during a load and after a successful one. A failed load or Destroy leaves both flags
    // off, so Load starts afresh.
    if (loading_ || loaded_) return;
    loading_ = true;
    loadDoneAt_ = Time::unscaledTime + AdKit::settings().loadSeconds;
    Log::Line("AdKit.Load banner unit:" + AdKit::Shorten(unitId_) + " at:" + Name(position_) +
              " test devices:" + std::to_string(request.testDevices.size()));
}

void BannerView::Show() {
    wantShown_ = true;
    if (loaded_) BuildStrip();
}

// Keeps loaded_, so a later Show builds a new strip without another load, with whatever creative
// is next by then.
void BannerView::Hide() {
    wantShown_ = false;
    RemoveStrip();
}

// Also drops a load under way: Step finds loading_ off and raises neither event. A Show after this
// only notes the wish until another load succeeds.
void BannerView::Destroy() {
    wantShown_ = false;
    loading_ = loaded_ = false;
    RemoveStrip();
}

// Contains is asked first, so strip_ is dereferenced only while the scene still has it.
bool BannerView::visible() const { return strip_ && SceneManager::Contains(strip_) && !strip_->destroyed(); }

void BannerView::Step(double now) {
    // Holds the banner through the events below, whose handlers may drop its last reference.
    auto self = shared_from_this();
    // With the default 1 s, a load begun at 10 s settles in the first step from 11 s on; the
    // margin keeps rounding from costing another frame.
    if (!loading_ || now < loadDoneAt_ - 1e-6) return;
    // Cleared before the events, so a failure handler can call Load again at once. wantShown_
    // outlives a failure, so that next load brings the strip up by itself.
    loading_ = false;
    if (AdKit::Draw() < AdKit::settings().fill) {
        loaded_ = true;
        if (wantShown_) BuildStrip();
        onAdLoaded.Emit();
    } else {
        onAdFailedToLoad.Emit("No fill");
    }
}

void BannerView::BuildStrip() {
    if (visible()) return;
    // Read before the count goes up: the first ad shown gets index 0. Full-screen ads use the same
    // count.
    const AdKit::Creative c = AdKit::CreativeFor(AdKit::shownCount());
    AdKit::CountShown();
    UiCanvas* canvas = F::Canvas("AdBanner", AdKit::kBannerOrder);
    strip_ = canvas->gameObject();
    g_shown.push_back(this);
    SceneManager::KeepAlive(strip_);
    auto rounded = UiSprite::Make(TextureGenerator::RoundedRect(48, 48, 14, {1, 1, 1, 1}));
    rounded->border = {14, 14, 14, 14};

    UiImage* bar = F::Image(strip_, "Banner", Color::FromRGBA8(0x16, 0x12, 0x30, 0xF2));
    const Vector2 a = Anchor(position_);
    F::Rt(bar)->SetPoint(a, {0, 0}, {kWidth, kHeight}, a);
    UiImage* icon = F::Image(bar->gameObject(), "Icon", {1, 1, 1, 1}, UiSprite::Make(c.picture));
    F::Rt(icon)->SetPoint({0, 0.5f}, {62, 0}, {88, 88});
    icon->raycastTarget = false;
    UiText* title = F::Text(bar->gameObject(), "Title", c.title, 34, {1, 1, 1, 1}, true);
    title->alignment = TextAnchor::MiddleLeft;
    title->bestFit = true;
    F::Rt(title)->SetPoint({0, 0.5f}, {320, 18}, {400, 46});
    UiText* line = F::Text(bar->gameObject(), "Line", c.line, 24, {1, 1, 1, 0.75f});
    line->alignment = TextAnchor::MiddleLeft;
    line->bestFit = true;
    F::Rt(line)->SetPoint({0, 0.5f}, {320, -22}, {400, 36});
    UiImage* tag = F::Image(bar->gameObject(), "AdTag", {1, 0.8f, 0.2f, 1}, rounded);
    tag->type = UiImage::Type::Sliced;
    tag->raycastTarget = false;
    F::Rt(tag)->SetPoint({0, 1}, {24, -14}, {40, 24});
    F::Rt(F::Text(tag->gameObject(), "Text", "Ad", 18, {0.1f, 0.1f, 0.1f, 1}, true))->Stretch();
    UiButton* play = F::Button(bar->gameObject(), "AdBannerPlay", rounded, "PLAY", {1, 1, 1, 1}, 30);
    if (auto* img = play->gameObject()->GetComponent<UiImage>()) {
        img->type = UiImage::Type::Sliced;
        img->color = c.accent;
    }
    F::Rt(play)->SetPoint({1, 0.5f}, {-90, 0}, {140, 64});
    play->focusable = false;  // a banner never takes the keys from play or from the screen it sits on
    // Our own banner advertises this very game: nothing to open.
    play->onClick.Connect([] { Log::Line("AdKit.BannerClick"); });
    Log::Line(std::string("AdKit.BannerShown at:") + Name(position_));
}

void BannerView::RemoveStrip() {
    // Takes out every entry of this banner, including a second one added when a strip lost with
    // its scene was built again.
    std::erase(g_shown, this);
    if (visible()) {
        SceneObject::Destroy(strip_);
        Log::Line("AdKit.BannerHidden");
    }
    strip_ = nullptr;
}
