#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdKit.h"
#include "platform/core/Signal.h"

class SceneObject;

// A banner strip of the kit at a place on the screen: loads like the full-screen ads, and once
// loaded and shown stays over the game until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    enum class Position { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

    Signal<> onAdLoaded;
    Signal<const std::string&> onAdFailedToLoad;

    static std::shared_ptr<BannerView> Create(const std::string& unitId, Position position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void Load(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }
    // On the screen now (loaded and shown).
    bool visible() const;
    Position position() const { return position_; }

    void Step(double now);

    // Canvas units the banners on the screen take along the bottom (or top) edge: screens that
    // must stay usable keep out of it (BannerRoom).
    static float RoomAtBottom();
    static float RoomAtTop();

private:
    BannerView(std::string unitId, Position position);
    void BuildStrip();
    void RemoveStrip();

    std::string unitId_;
    Position position_;
    bool loading_ = false;
    bool loaded_ = false;
    bool wantShown_ = false;
    double loadDoneAt_ = 0;
    SceneObject* strip_ = nullptr;
};
