/*
 * Feeds argument lists to the command line parser and checks the fields it fills. Parse returns an
 * optional that holds a value when it refuses the arguments and is empty on success, so
 * EXPECT_FALSE on a call means it was accepted.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<std::string> ParseArgs(std::vector<std::string> args, CommandLine& out) {
    args.insert(args.begin(), "beatbounce");
    // Pointers are taken after the program name is inserted, since the insertion can move the
    // strings. They stay valid for the call because args outlives it.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out);
}

// strtod reads "nan" and "inf" as numbers; none of them is a time or a tempo (--seconds nan never
// stopped a headless run).
TEST(CommandLineTest, NumbersThatAreNotFiniteAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "nan"}, {"--seconds", "inf"},   {"--seconds=NAN"},         {"--bpm", "nan"},
        {"--start", "nan"},   {"--start", "infinity"}, {"--screenshot", "a.png@nan"},
    };
    for (const auto& args : cases) {
        CommandLine cl;
        EXPECT_TRUE(ParseArgs(args, cl).has_value()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
    CommandLine cl;
    // Ordinary finite values for the same options must still pass, so refusing everything would
    // not satisfy the test.
    EXPECT_FALSE(ParseArgs({"--seconds", "2.5", "--bpm", "124", "--start", "0.6", "--screenshot", "a.png@1"}, cl));
    EXPECT_DOUBLE_EQ(cl.seconds, 2.5);
    EXPECT_FLOAT_EQ(cl.bpm, 124);
}

TEST(CommandLineTest, ClicksByNameInOrder) {
    CommandLine cl;
    EXPECT_FALSE(ParseArgs({"--click", "Shop@5", "--click=Close@2.5", "--click", "Pop@Up@1"}, cl));
    ASSERT_EQ(cl.clicks.size(), 3u);
    // Clicks keep the order of the command line, not of their times: Shop at 5 stays before Close
    // at 2.5.
    EXPECT_EQ(cl.clicks[0], (std::pair<std::string, double>{"Shop", 5}));
    EXPECT_EQ(cl.clicks[1], (std::pair<std::string, double>{"Close", 2.5}));
    EXPECT_EQ(cl.clicks[2].first, "Pop@Up") << "the last @ separates the time";
    // In turn: no time, no name, an empty time, a negative one and one that is not a number.
    for (const char* bad : {"Shop", "@5", "Shop@", "Shop@-1", "Shop@nan"}) {
        CommandLine c;
        EXPECT_TRUE(ParseArgs({"--click", bad}, c).has_value()) << bad;
    }
}

TEST(CommandLineTest, KeysWithTimeAndHold) {
    CommandLine cl;
    // The part after the colon is the hold: Space@5:1.5 presses at second 5 for 1.5 seconds.
    EXPECT_FALSE(ParseArgs({"--key", "Space@5:1.5", "--key=left@2"}, cl));
    ASSERT_EQ(cl.keys.size(), 2u);
    EXPECT_EQ(cl.keys[0].name, "Space");
    EXPECT_DOUBLE_EQ(cl.keys[0].seconds, 5);
    EXPECT_DOUBLE_EQ(cl.keys[0].hold, 1.5);
    EXPECT_DOUBLE_EQ(cl.keys[1].seconds, 2);
    EXPECT_DOUBLE_EQ(cl.keys[1].hold, 0.1) << "a tap by default";
    for (const char* bad : {"Space", "F13@1", "Space@", "Space@-1", "Space@1:-2", "Space@1:x"}) {
        CommandLine c;
        EXPECT_TRUE(ParseArgs({"--key", bad}, c).has_value()) << bad;
    }
    // The same object is parsed into twice, so this confirms that the flag was still unset before
    // --size.
    EXPECT_FALSE(cl.sizeGiven);
    EXPECT_FALSE(ParseArgs({"--size", "1280x720"}, cl));
    EXPECT_TRUE(cl.sizeGiven) << "a size given on the command line wins over the remembered one";
}

}  // namespace
