#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Picture.h"

// Our own ad network kit for the desktop, in place of a phone's ad network SDK: rewarded videos,
// interstitials (RewardedAd, InterstitialAd) and banner views (BannerView) with the load, show,
// close, reward and failed-to-load events a network kit raises. It shows real screens (a
// full-screen "Advertisement" with a countdown and a close button, a banner strip) with our own
// house ads, and sends nothing anywhere: ids and test devices are only logged, shortened.
//
// Behaviour per deployment, so every path can be driven:
//   AdKitFill          0..1  chance that a load succeeds (default 1)
//   AdKitLoadSeconds         time a load takes (default 1)
//   AdKitVideoSeconds        length of a video (default 5)
//   AdKitOutcome       watch = watched to the end, then closed by itself;
//                      close = closed early, halfway (a skip). Default watch.
// Times are real (unscaled) seconds: a paused game does not hold an ad.
class AdKit {
public:
    enum class Outcome { Watch, Close };
    struct Settings {
        double fill = 1;
        double loadSeconds = 1;
        double videoSeconds = 5;
        Outcome outcome = Outcome::Watch;
        // How long a watched video stays with its close button before closing by itself.
        double closeAfterEnd = 2;
    };

    // What a house ad shows; the game supplies its own themes and songs.
    struct Creative {
        PicturePtr picture;      // the big picture (any size; drawn to fill the frame)
        std::string title;       // "NEON NIGHTS"
        std::string line;        // "New theme in beatbounce"
        Color accent{0.2f, 0.8f, 0.45f, 1};
    };
    using CreativeSource = std::function<Creative(int index)>;

    // Starts the kit for an app (logged shortened) and registers its frame step (once per process).
    static void Initialize(const std::string& appId);
    static bool initialized();
    // The deploy keys, read at first use.
    static const Settings& settings();
    static void SetSettings(const Settings& s);  // tests
    // Settings from the deploy keys; a value out of range is clamped and logged.
    static Settings ReadSettings();

    static void SetCreativeSource(CreativeSource source);
    // The creative for the n-th ad shown (a plain one without a source).
    static Creative CreativeFor(int index);

    // Ads shown so far (picks the next creative).
    static int shownCount();
    static void CountShown();

    // A short form of an id for the log: its length and last characters only.
    static std::string Shorten(const std::string& id);

    // A number in 0..1 from the kit's own generator (the game's seeded draws stay untouched).
    static double Draw();

    // Every full-screen ad and banner steps here once per frame.
    static void Step();
    // Forgets every ad and setting (tests).
    static void Reset();

    // Drawing order of the kit's layers: over everything the game draws.
    static constexpr int kBannerOrder = 30000;
    static constexpr int kScreenOrder = 31000;
};

// Test devices and extras of a load, as a network kit takes them.
struct AdRequest {
    std::vector<std::string> testDevices;
};
