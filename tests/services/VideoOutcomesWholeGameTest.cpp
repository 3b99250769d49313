#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "support/GameRunTest.h"

namespace {
using json = nlohmann::json;

// What a run left behind: the store's balance and collections, its events and its log.
struct After {
    int diamonds = 0;
    std::string balls, themes, videoSong;
    std::vector<json> events;
    std::string log;

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e.value("event", "") == event;
        return n;
    }
    bool Clicked(const std::string& name) const { return log.find("NamedClicks.Click " + name + " at") != std::string::npos; }
};

// A way a rewarded video does not pay: closed early, no fill at all, or a load that fails while
// the request waits for it. The last two tell the player and leave a message to close.
struct Outcome {
    const char* name;
    std::vector<std::string> settings;
    bool message;
};
const Outcome kOutcomes[] = {
    {"closed early", {"AdKitOutcome=close"}, false},
    {"no fill", {"AdKitFill=0"}, true},
    {"failed while waited for", {"AdKitFill=0", "AdKitLoadSeconds=2"}, true},
};

// One kind of rewarded video, asked for by clicks; `messageAt` is when its message is closed,
// `next` the clicks that show the player went on from the right screen.
struct Kind {
    const char* name;
    std::vector<std::string> ask;
    double messageAt;
    std::vector<std::string> next;
    double seconds;
    std::function<void(const After& before, const After& after)> nothingPaid;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

void NoNewCollections(const After& before, const After& after) {
    EXPECT_EQ(after.diamonds, before.diamonds);
    EXPECT_EQ(after.balls, before.balls);
    EXPECT_EQ(after.themes, before.themes);
    EXPECT_NE(after.videoSong, "OPEN");
}

const Kind kKinds[] = {
    // The first run's perfect streak reaches a goal whose reward popup comes over the results.
    {"Revive", {"--click", "Play@4", "--autoplay=miss:15", "--click", "continueButton@0", "--click", "ClaimPERFECT_10@22"},
     18, {"Home@26"}, 32,
     [](const After&, const After& after) {
         EXPECT_EQ(after.Count("revive_video"), 1);
         EXPECT_EQ(after.Count("continue"), 0) << "revived without a watched video";
         EXPECT_EQ(after.Count("results"), 1) << "the offer ends in the results";
         EXPECT_EQ(after.Count("run_start"), 1);
     }},
    {"X2Diamond", {"--click", "Play@4", "--autoplay=miss:5", "--click", "X2Diamond@0"}, 14, {"Home@18"}, 24,
     [](const After& before, const After& after) {
         EXPECT_EQ(after.Count("x2_diamond"), 0);
         int run = 0;
         for (const auto& e : after.events)
             if (e.value("event", "") == "results") run = e["diamond"].get<int>();
         EXPECT_EQ(after.diamonds, before.diamonds + run) << "only the run's own diamonds";
     }},
    {"UnlockSong", {"--click", "SongList@4", "--click", "neon_tide.mp3@5"}, 10, {"SongListBack@12"}, 15,
     NoNewCollections},
    {"UnlockBall", {"--click", "Balls@4", "--click", "Ball7@5", "--click", "BuyVideo@6"}, 11, {"Ball3@13"}, 15,
     NoNewCollections},
    {"UnlockTheme", {"--click", "Themes@4", "--click", "Next@5", "--click", "Next@6", "--click", "BuyVideo@7"}, 12,
     {"Prev@14"}, 16, NoNewCollections},
    {"FreeGift", {"--click", "FreeGift@4", "--click", "BALL1@5"}, 10, {"Close@12"}, 15,
     [](const After& before, const After& after) {
         NoNewCollections(before, after);
         EXPECT_EQ(after.log.find("FreeVideo.CompletedVideoAds"), std::string::npos);
     }},
    {"AddSong", {"--click", "SongList@4", "--click", "Button2@5"}, 10, {"SongListBack@12"}, 15,
     [](const After& before, const After& after) {
         NoNewCollections(before, after);
         EXPECT_EQ(after.log.find("FileSelector.Start"), std::string::npos) << "the file browser opened unpaid";
     }},
    {"Shop", {"--click", "Shop@4", "--click", "FreeDiamonds@5"}, 10, {"Close@12"}, 15, NoNewCollections},
};

class VideoOutcomesWholeGameTest : public GameRunTest, public ::testing::WithParamInterface<Kind> {
  protected:
    After Read() {
        After a;
        SettingsStore::Open(data.File("prefs.db"));
        a.diamonds = SettingsStore::GetInt(CONFIG_STRING::Diamonds, 15);
        a.balls = SettingsStore::GetString(CONFIG_STRING::Balls, "");
        a.themes = SettingsStore::GetString(CONFIG_STRING::Themes, "");
        a.videoSong = SettingsStore::GetString("neon_tide.mp3", "");
        // The video offer of the add row shows once the free add is spent.
        SettingsStore::SetInt(CONFIG_STRING::FreeAddSong, 0);
        SettingsStore::Close();
        std::ifstream in(data.File("events.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (auto e = json::parse(line, nullptr, false); e.is_object()) a.events.push_back(e);
        a.log = Log();
        return a;
    }
};

TEST_P(VideoOutcomesWholeGameTest, NothingIsPaidAndThePlayerGoesOn) {
    const Kind& kind = GetParam();
    for (const Outcome& outcome : kOutcomes) {
        SCOPED_TRACE(std::string(kind.name) + ", " + outcome.name);
        const After before = Read();
        std::vector<std::string> args{"--seconds", std::to_string(kind.seconds), "--events", data.File("events.jsonl")};
        for (const auto& s : outcome.settings) args.insert(args.end(), {"--set", s});
        args.insert(args.end(), kind.ask.begin(), kind.ask.end());
        if (outcome.message) args.insert(args.end(), {"--click", "Close@" + std::to_string(kind.messageAt)});
        for (const auto& n : kind.next) args.insert(args.end(), {"--click", n});
        ASSERT_EQ(Run(args), 0);
        const After after = Read();
        SCOPED_TRACE(after.log);

        EXPECT_EQ(after.log.find("RewardedVideoAdRewardedEvent"), std::string::npos);
        kind.nothingPaid(before, after);
        // A video that did not play tells the player; one closed early says nothing.
        EXPECT_EQ(after.log.find("Util.ShowMessage") != std::string::npos, outcome.message);
        for (const auto& n : kind.next) EXPECT_TRUE(after.Clicked(n.substr(0, n.find('@')))) << n << " was not there to click";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, VideoOutcomesWholeGameTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
