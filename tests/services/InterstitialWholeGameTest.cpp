#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// The real binary, headless on the packaged ad configuration (an interstitial on every second
// request): a run that ends after the first 120 seconds of game clock makes two requests, the
// results screen's own and the end-of-run offer, and the second is shown and reported.
TEST(InterstitialWholeGameTest, EndOfRunOfferShowsOnTheSecondRequestAndIsReported) {
    TempDir data;
    const std::vector<std::string> base = {GameBinary(), "--headless", "--data-dir", data.path()};
    auto args = base;
    args.insert(args.end(), {"--seconds", "4"});
    ASSERT_EQ(RunProgramCode(args), 0);  // the tutorial start
    args = base;
    args.insert(args.end(), {"--seconds", "150", "--click", "Play@125", "--autoplay=miss:3"});
    ASSERT_EQ(RunProgramCode(args), 0);

    std::string log = Files::ReadAll(data.File("log.txt")).value_or("");
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    auto results = log.find("GameCompletedUI score:");
    ASSERT_NE(results, std::string::npos) << log;
    auto shown = log.find("AdKit.Show interstitial", results);
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_EQ(log.find("AdKit.Show interstitial", shown + 1), std::string::npos) << "once";

    std::vector<std::string> events;
    nlohmann::json impression;
    std::string text = Files::ReadAll(data.File("analytics.jsonl")).value_or("");
    for (std::size_t at = 0, nl; at < text.size(); at = nl + 1) {
        nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        auto e = nlohmann::json::parse(text.substr(at, nl - at), nullptr, false);
        if (!e.is_object()) continue;
        const std::string name = e.value("event", "");
        if (name.rfind("fad_", 0) == 0 || name.rfind("interstitial_ads", 0) == 0) events.push_back(name);
        if (name == "fad_impression") impression = e;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"fad_impression", "interstitial_ads", "interstitial_ads_1"}));
    EXPECT_TRUE(impression["params"].contains("location")) << impression;
}

}  // namespace
