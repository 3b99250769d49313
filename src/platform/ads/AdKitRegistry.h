#pragma once
#include <memory>

class BannerView;
class FullScreenAd;

// The kit's list of live ads, stepped each frame (inside the kit only).
struct AdKitRegistry {
    static void Add(const std::shared_ptr<FullScreenAd>& ad);
    static void Add(const std::shared_ptr<BannerView>& banner);
};
