/*
 * Checks which value wins when a tuning number can come from the settings document, the local
 * store, a --set override or a built-in default, and what is written back to the store. A test
 * prepares the store and DeploySettings, starts the registry component, and then compares the
 * static fields of RemoteVariables with the store. Documents come from a local FixtureServer, and
 * frames are run until a visible effect shows that one has arrived. The range tests walk
 * RemoteVariables::Table(), so a new numeric row is covered without a change here.
 */
#include "content/RemoteVariables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/core/Log.h"
#include "platform/net/RemoteSettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/net/WebRequests.h"
#include "support/FixtureServer.h"
#include "support/ServicesTestBase.h"
#include "support/TuningDefaults.h"

namespace {

class RemoteVariablesTest : public ServicesTestBase {
protected:
    // Stored values and DeploySettings have to be in place before this call: offline, the registry
    // applies everything within this one frame.
    RemoteVariables* StartRegistry() {
        auto* rv = SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
        Engine::RunFrame();  // Start
        return rv;
    }
    // The half rounds to the nearest frame. 3.1 s gives 186 frames, where a product that falls a
    // hair short of 186 would otherwise be cut to 185.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * 60 + 0.5)); }
    // Runs frames until a fetched document has made the condition true; the real-time limit only
    // guards against a hung test.
    template <typename Pred>
    static void RunUntilFetched(Pred&& done) {
        // Running out of time is not reported from here. The loop just ends, and the assertions
        // after the call have to notice that the condition never came true.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            Engine::RunFrame();
            WebRequests::WaitForActivity(20);
        }
    }
};

// Offline nothing is under way to wait for: the defaults apply at the start.
TEST_F(RemoteVariablesTest, OfflineFirstStartAppliesEveryDefaultAtOnceAndStoresIt) {
    // Loaded before the registry starts, because some of the defaults are taken from the
    // deployment settings.
    std::string error;
    ASSERT_TRUE(DeploySettings::Load(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/deploy.json", error)) << error;
    StartRegistry();
    ASSERT_TRUE(RemoteVariables::loaded);
    // The fallbacks -999 and "<absent>" are not expected values, so a key that was never stored
    // fails here and does not pass as a default.
    for (const auto& row : RemoteVariables::Table()) {
        SCOPED_TRACE(row.key);
        const TuningDefault want = ExpectedDefault(row);
        switch (want.kind) {
            case 0: EXPECT_EQ(SettingsStore::GetInt(row.key, -999), static_cast<int>(want.number)); break;
            case 1: EXPECT_FLOAT_EQ(SettingsStore::GetFloat(row.key, -999), static_cast<float>(want.number)); break;
            default: EXPECT_EQ(SettingsStore::GetString(row.key, "<absent>"), want.text); break;
        }
    }
    EXPECT_FLOAT_EQ(RemoteVariables::Block_Span, 9);
    EXPECT_FLOAT_EQ(RemoteVariables::CameraFollowSpeed, 30);
    EXPECT_EQ(RemoteVariables::UpSpeedScore, 30);
    EXPECT_EQ(RemoteVariables::ContinueMax, 1);
    // The field counts themes from 0 while the store counts from 1, so this 4 is stored as 5 under
    // DefaultThemeNew.
    EXPECT_EQ(RemoteVariables::DefaultTheme, 4);
    EXPECT_FLOAT_EQ(RemoteVariables::AdsTime, 120);
    EXPECT_FALSE(SettingsStore::HasKey("AdsTime"));  // not a remote value
    EXPECT_EQ(RemoteVariables::DataVersion, "4.0");
    EXPECT_EQ(RemoteVariables::ConfigPath, "http://127.0.0.1:8765/songconfig.json");
    EXPECT_EQ(RemoteVariables::Distance_MinMax1, (RemoteVariables::Float2{1, 3}));
    EXPECT_EQ(RemoteVariables::Distance_MinMax4, (RemoteVariables::Float2{3, 6}));
    EXPECT_TRUE(RemoteVariables::allowBanner);
}

TEST_F(RemoteVariablesTest, RemoteValuesArrivingAfterTheFallbackReplaceTheDefaultsAtOnce) {
    FixtureServer server;
    server.Text("/remote.json", R"({"ContinueMax": "3", "Distance_MinMax2": "3:7", "DefaultThemeNew": "1"})", 200,
                "application/json");
    StartRegistry();
    // Lets the defaults come into force before any document is asked for. The check for 1 below
    // makes sure that the later change is the document's doing.
    RunSeconds(3.1);
    ASSERT_EQ(RemoteVariables::ContinueMax, 1);

    RemoteSettings::Init(server.Url("/remote.json"));
    // One key is enough to wait for as long as the document is applied in a single pass; the
    // checks below rely on that for the other two keys.
    RunUntilFetched([&] { return RemoteVariables::ContinueMax != 1; });
    EXPECT_EQ(RemoteVariables::ContinueMax, 3);
    EXPECT_EQ(SettingsStore::GetInt("ContinueMax", -1), 3);
    EXPECT_EQ(RemoteVariables::Distance_MinMax2, (RemoteVariables::Float2{3, 7}));
    // The document sends theme 1, which is counted from 1, so the field holds 0 and the store
    // keeps the 1.
    EXPECT_EQ(RemoteVariables::DefaultTheme, 0);
    EXPECT_EQ(SettingsStore::GetInt("DefaultThemeNew", -1), 1);
    EXPECT_FLOAT_EQ(RemoteVariables::Block_Span, 9);  // absent from the document: stored, else built in
}

// Content addresses from the settings document are followed only when they are http or https: a
// file:// one would make the game read local files. The built-in default keeps its own form.
TEST_F(RemoteVariablesTest, OnlyWebAddressesAreTakenFromTheDocument) {
    FixtureServer server;
    server.Text("/remote.json",
                R"({"ConfigPathNew2": "file:///etc/passwd", "DataPath": "FILE:///home/", "ContinueMax": "2"})", 200,
                "application/json");
    std::string error;
    ASSERT_TRUE(DeploySettings::Set("DefaultConfigPath", "file:///opt/beatbounce/songconfig.json", error));
    ASSERT_TRUE(DeploySettings::Set("DefaultDataPath", "http://cdn.example/songs/", error));
    // An address already in the store is held to the same rule: this one is passed over for the
    // deployment default, which also replaces it in the store.
    SettingsStore::SetString("DataPath", "gopher://stored.example/");  // left by an earlier version
    StartRegistry();
    RemoteSettings::Init(server.Url("/remote.json"));
    // Refused addresses leave nothing to wait for, so ContinueMax travels in the same document as
    // the sign that it has been applied.
    RunUntilFetched([&] { return RemoteVariables::ContinueMax == 2; });
    ASSERT_EQ(RemoteVariables::ContinueMax, 2);
    EXPECT_EQ(RemoteVariables::ConfigPath, "file:///opt/beatbounce/songconfig.json");
    EXPECT_EQ(RemoteVariables::DataPath, "http://cdn.example/songs/");
    EXPECT_EQ(SettingsStore::GetString("ConfigPathNew2"), "file:///opt/beatbounce/songconfig.json");
    EXPECT_EQ(SettingsStore::GetString("DataPath"), "http://cdn.example/songs/");

    for (const char* ok : {"http://a/b.json", "HTTPS://a/"}) EXPECT_TRUE(RemoteSettings::IsRemoteAddress(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "ftp://a/", "http://", "//a/b", "", "javascript:x", "httpx://a"})
        EXPECT_FALSE(RemoteSettings::IsRemoteAddress(bad)) << bad;
}

TEST_F(RemoteVariablesTest, FallbackWaitsOnRealTimeNotOnAPausedGame) {
    StartRegistry();
    Time::timeScale = 0;
    RunSeconds(3.1);
    EXPECT_TRUE(RemoteVariables::loaded);
}

// Without a document the stored values beat the built-in ones: ContinueMax is 3 and not 1, and
// starting up does not write the default over it.
TEST_F(RemoteVariablesTest, OfflineStartAfterEarlierFetchKeepsTheFetchedValues) {
    // What an earlier run stored from the service.
    SettingsStore::SetInt("ContinueMax", 3);
    SettingsStore::SetString("Distance_MinMax2", "3:7");
    SettingsStore::SetFloat("JumpHeight", 6.5f);
    SettingsStore::SetInt("DefaultThemeNew", 1);
    SettingsStore::SetString("DataPath", "http://example.invalid/songs/");
    StartRegistry();
    RunSeconds(3.1);
    ASSERT_TRUE(RemoteVariables::loaded);
    EXPECT_EQ(RemoteVariables::ContinueMax, 3);
    EXPECT_EQ(RemoteVariables::Distance_MinMax2, (RemoteVariables::Float2{3, 7}));
    EXPECT_FLOAT_EQ(RemoteVariables::JumpHeight, 6.5f);
    EXPECT_EQ(RemoteVariables::DefaultTheme, 0);
    EXPECT_EQ(SettingsStore::GetInt("DefaultThemeNew", -1), 1);  // the 1-based number stays stored
    EXPECT_EQ(RemoteVariables::DataPath, "http://example.invalid/songs/");
    EXPECT_EQ(SettingsStore::GetInt("ContinueMax", -1), 3);
}

TEST_F(RemoteVariablesTest, PairTexts) {
    struct Case {
        const char* text;
        RemoteVariables::Float2 pair;
    };
    // {1, 4} stands for every text that cannot be read. Blanks around a number and a third part
    // are tolerated, but each half must be a whole number with at most one sign that fits its
    // type, so "3.5:7", "1e1:7" and "+-2:4" all fall back.
    const Case cases[] = {
        {"3:7", {3, 7}},    {"3:7:9", {3, 7}},  {" 3 : 7 ", {3, 7}}, {"-2:4", {-2, 4}}, {"+2:4", {2, 4}},
        {"3.5:7", {1, 4}},  {"3", {1, 4}},      {"", {1, 4}},        {"3:", {1, 4}},    {":7", {1, 4}},
        {"a:b", {1, 4}},    {"3:7x", {1, 4}},   {"1e1:7", {1, 4}},   {"3 7:9", {1, 4}}, {"99999999999:1", {1, 4}},
        {"+-2:4", {1, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteVariables::ParseFloat2(c.text), c.pair) << '"' << c.text << '"';
}

// A text that is no pair is treated differently from a number out of range: the field gets the
// fallback, but the store is not rewritten.
TEST_F(RemoteVariablesTest, MalformedStoredPairGivesOneToFourAndIsKeptAsText) {
    SettingsStore::SetString("Distance_MinMax3", "3.5:7");
    StartRegistry();
    RunSeconds(3.1);
    EXPECT_EQ(RemoteVariables::Distance_MinMax3, (RemoteVariables::Float2{1, 4}));
    EXPECT_EQ(SettingsStore::GetString("Distance_MinMax3", ""), "3.5:7");
}

// Hostile or damaged tuning (a huge tile count hangs the track builder; a zero span never lands):
// a number outside its range is refused with one log line, whether it comes from the document,
// the store or --set, and the last good value stays in force and in the store.
namespace {
// The kinds that have a min and a max; text rows have no range and are left out of the range
// tests.
bool Numeric(const RemoteVariables::Row& row) {
    using K = RemoteVariables::Kind;
    return row.kind == K::Int || row.kind == K::Float || row.kind == K::Pair;
}
// Held, Stored and the expected values all format numbers through here, so a comparison of texts
// cannot fail over a different notation such as 9 against 9.000000.
std::string Number(const RemoteVariables::Row& row, double v) {
    if (row.kind == RemoteVariables::Kind::Int) return std::to_string(static_cast<long long>(v));
    std::ostringstream o;
    o << v;
    return o.str();
}
// The smallest step above the range for whole numbers, so a limit that is off by one shows:
// Block_Total, with its range of 1 to 100, gives 101. Other kinds take twice the maximum plus one,
// which still lies above a maximum of 0. A pair carries the bad number in its second half.
std::string Above(const RemoteVariables::Row& row) {
    double v = row.kind == RemoteVariables::Kind::Int ? row.max + 1 : row.max * 2 + 1;
    return row.kind == RemoteVariables::Kind::Pair ? "1:" + Number(row, v) : Number(row, v);
}
// One below the minimum, which gives 0 for Block_Total. A pair has the bad number in its first
// half, so together with Above both halves are tried.
std::string Below(const RemoteVariables::Row& row) {
    double v = row.min - 1;
    return row.kind == RemoteVariables::Kind::Pair ? Number(row, v) + ":1" : Number(row, v);
}
// Writes with the setter that fits the kind, as the value will be read back with the matching
// getter. Pairs are stored as text.
void Store(const RemoteVariables::Row& row, const std::string& text) {
    switch (row.kind) {
        case RemoteVariables::Kind::Int: SettingsStore::SetInt(row.key, std::stoi(text)); break;
        case RemoteVariables::Kind::Float: SettingsStore::SetFloat(row.key, std::stof(text)); break;
        default: SettingsStore::SetString(row.key, text); break;
    }
}
// The held value as the stored text, and the stored one.
std::string Held(const RemoteVariables::Row& row) {
    // The field is a variant of pointers, one type for each kind of value. Taking the shift away
    // again turns a held number into its stored form: a theme held as 0 has a shift of -1 and
    // gives 1, which can then be compared with Stored.
    return std::visit(
        [&](auto* f) -> std::string {
            using T = std::decay_t<decltype(*f)>;
            if constexpr (std::is_same_v<T, std::int32_t>) return std::to_string(*f - row.shift);
            else if constexpr (std::is_same_v<T, float>) return Number(row, *f);
            else if constexpr (std::is_same_v<T, RemoteVariables::Float2>)
                return std::to_string(static_cast<int>((*f)[0])) + ":" + std::to_string(static_cast<int>((*f)[1]));
            else return *f;
        },
        row.field);
}
std::string Stored(const RemoteVariables::Row& row) {
    switch (row.kind) {
        case RemoteVariables::Kind::Int: return std::to_string(SettingsStore::GetInt(row.key, -999));
        case RemoteVariables::Kind::Float: return Number(row, SettingsStore::GetFloat(row.key, -999));
        default: return SettingsStore::GetString(row.key, "<absent>");
    }
}
// Counts log entries and not just their presence, so a value refused twice is noticed as well as
// one that slipped through.
int Refusals() {
    std::string log = Log::Captured();
    int n = 0;
    for (auto p = log.find("RemoteVariables.Refused"); p != std::string::npos; p = log.find("RemoteVariables.Refused", p + 1)) ++n;
    return n;
}
}  // namespace

TEST_F(RemoteVariablesTest, RemoteValuesOutsideTheirRangeAreRefusedAndThePreviousOneKept) {
    nlohmann::json doc = nlohmann::json::object();
    int numbers = 0;
    for (const auto& row : RemoteVariables::Table()) {
        if (!Numeric(row)) continue;
        // One refusal is expected for each numeric row, so the rows are counted while they are
        // prepared.
        ++numbers;
        // An earlier run stored the lowest good value; the document sends one above the range.
        Store(row, row.kind == RemoteVariables::Kind::Pair ? Number(row, row.min) + ":" + Number(row, row.min)
                                                            : Number(row, row.min));
        doc[row.key] = Above(row);
    }
    FixtureServer server;
    server.Text("/remote.json", doc.dump(), 200, "application/json");
    auto* rv = StartRegistry();
    RemoteSettings::Init(server.Url("/remote.json"));
    // Waits for the document itself, since no field changes when all its numbers are refused.
    RunUntilFetched([&] { return RemoteSettings::HasKey("Block_Total"); });
    ASSERT_TRUE(RemoteSettings::HasKey("Block_Total"));
    // Capture starts only now, and the update is run by hand, so the count covers exactly one pass
    // over the document.
    Log::StartCapture();
    rv->HandleRemoteUpdate();
    EXPECT_EQ(Refusals(), numbers) << Log::Captured();
    for (const auto& row : RemoteVariables::Table()) {
        if (!Numeric(row)) continue;
        SCOPED_TRACE(row.key);
        const std::string previous = row.kind == RemoteVariables::Kind::Pair
                                         ? Number(row, row.min) + ":" + Number(row, row.min)
                                         : Number(row, row.min);
        // Both the field and the store must still have the lowest good value; if only one of them
        // were kept, the next start would behave differently from this one.
        EXPECT_EQ(Held(row), previous);
        EXPECT_EQ(Stored(row), previous);
    }
}

TEST_F(RemoteVariablesTest, StoredOrCommandLineValuesOutsideTheirRangeFallBackToTheBuiltInOne) {
    int numbers = 0;
    for (const auto& row : RemoteVariables::Table()) {
        if (!Numeric(row)) continue;
        ++numbers;
        Store(row, Below(row));  // left by an earlier version that took anything
    }
    std::string error;
    // These two rows are out of range twice, in the store and through --set, which is where the
    // extra 2 in the expected count comes from.
    ASSERT_TRUE(DeploySettings::Set("Block_Total", "5000000", error));
    ASSERT_TRUE(DeploySettings::Set("JumpHeight", "0", error));
    // Must come before the registry starts, because the refusals are logged during that first
    // frame.
    Log::StartCapture();
    StartRegistry();  // offline: applies at once
    EXPECT_EQ(Refusals(), numbers + 2) << Log::Captured();
    for (const auto& row : RemoteVariables::Table()) {
        if (!Numeric(row)) continue;
        SCOPED_TRACE(row.key);
        const std::string builtIn = RemoteVariables::DefaultText(row);
        // With the stored number refused there is no earlier good value, so the built-in one is
        // used and also written over the bad number in the store.
        EXPECT_EQ(Held(row), builtIn);
        EXPECT_EQ(Stored(row), builtIn);
    }
    // The line names the key, the refused value, its source, the range and the value that stays in
    // force, here the built-in 5.
    EXPECT_NE(Log::Captured().find("RemoteVariables.Refused Block_Total=5000000 (--set) outside 1..100, kept 5"),
              std::string::npos)
        << Log::Captured();
}

// The 2 is the telling case: it is kept as a number, but only exactly 1 allows banners, not just
// anything other than 0.
TEST_F(RemoteVariablesTest, OnlyActiveBannerOneSwitchesBannersOn) {
    for (int value : {0, 1, 2}) {
        SettingsStore::SetInt("ActiveBanner", value);
        StartRegistry()->HandleRemoteUpdate();
        EXPECT_EQ(RemoteVariables::ActiveBanner, value);
        EXPECT_EQ(RemoteVariables::allowBanner, value == 1) << value;
        // The loaded flag is static, and a registry that finds it set removes itself. Each round
        // therefore needs a fresh engine and cleared values.
        ResetEngine(60);
        RemoteVariables::ResetValues();
    }
}

TEST_F(RemoteVariablesTest, PerDeploymentDefaultsComeFromTheDeploymentSettings) {
    std::string error;
    ASSERT_TRUE(DeploySettings::Load(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/deploy.json", error)) << error;
    // Set after the file was loaded, so these values stand in place of the file's. The prefix
    // Default makes them defaults that are stored like any other; a bare key would be a --set
    // override.
    ASSERT_TRUE(DeploySettings::Set("DefaultFixLatency", "0.12", error)) << error;
    ASSERT_TRUE(DeploySettings::Set("DefaultUnlockAllSongs", "2", error)) << error;
    ASSERT_TRUE(DeploySettings::Set("DefaultDistance_MinMax4", "4:8", error)) << error;
    ASSERT_TRUE(DeploySettings::Set("DefaultActiveBanner", "0", error)) << error;
    StartRegistry();
    RunSeconds(3.1);
    EXPECT_FLOAT_EQ(RemoteVariables::FixLatency, 0.12f);
    EXPECT_EQ(RemoteVariables::UnlockAllSongs, 2);
    EXPECT_EQ(RemoteVariables::Distance_MinMax4, (RemoteVariables::Float2{4, 8}));
    EXPECT_FALSE(RemoteVariables::allowBanner);
}

TEST_F(RemoteVariablesTest, SecondRegistryAfterLoadRemovesItselfAndChangesNothing) {
    StartRegistry();
    RunSeconds(3.1);
    ASSERT_TRUE(RemoteVariables::loaded);
    // A tripwire: if the second registry applied the store again, ContinueMax would become 7 and
    // the last check would fail.
    SettingsStore::SetInt("ContinueMax", 7);
    auto* second = SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
    // Fetched while the component is still alive, since the frames below remove it and second must
    // not be used after that.
    SceneObject* secondObj = second->gameObject();
    RunSeconds(3.1);
    EXPECT_FALSE(SceneManager::Contains(secondObj));
    EXPECT_EQ(RemoteVariables::ContinueMax, 1);
}

}  // namespace

namespace {
// --set with a tuning key: the run uses it over the remote value, the store keeps the remote one.
TEST_F(RemoteVariablesTest, CommandLineTuningValuesOverrideForTheRunWithoutBeingStored) {
    std::string error;
    ASSERT_TRUE(DeploySettings::Set("JumpHeight", "7.5", error));
    ASSERT_TRUE(DeploySettings::Set("ContinueMax", "4", error));
    // The document does not mention this key, so the override covers a default here, while for the
    // two keys above it covers a remote value.
    ASSERT_TRUE(DeploySettings::Set("Distance_MinMax1", "2:6", error));
    ASSERT_TRUE(DeploySettings::Set("Block_Span", "wide", error));  // not a number: ignored
    FixtureServer server;
    server.Text("/remote.json", R"({"ContinueMax": "3", "JumpHeight": "6"})", 200, "application/json");
    RemoteSettings::Init(server.Url("/remote.json"));
    StartRegistry();
    // The store is watched and not the field, because ContinueMax holds the 4 from the command
    // line whatever the document says.
    RunUntilFetched([&] { return SettingsStore::GetInt("ContinueMax", -1) == 3; });
    EXPECT_FLOAT_EQ(RemoteVariables::JumpHeight, 7.5f);
    EXPECT_EQ(RemoteVariables::ContinueMax, 4);
    EXPECT_EQ(RemoteVariables::Distance_MinMax1, (RemoteVariables::Float2{2, 6}));
    EXPECT_FLOAT_EQ(RemoteVariables::Block_Span, 9);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("JumpHeight", -1), 6);
    EXPECT_EQ(SettingsStore::GetInt("ContinueMax", -1), 3);
    // The default is stored although the run uses 2:6, so the next start without --set gets 1:3.
    EXPECT_EQ(SettingsStore::GetString("Distance_MinMax1", "?"), "1:3");
}

// Play started from the command line applies the values before the registry's first frame; a
// document that comes later is applied all the same.
TEST_F(RemoteVariablesTest, DocumentArrivingAfterAnApplyBeforeStartIsStillApplied) {
    FixtureServer server;
    server.Text("/remote.json", R"({"ContinueMax": "3"})", 200, "application/json");
    auto* rv = SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
    // Called before any frame has run, so the values are applied and loaded is set while Start is
    // still to come.
    rv->HandleRemoteUpdate();
    ASSERT_TRUE(RemoteVariables::loaded);
    ASSERT_EQ(RemoteVariables::ContinueMax, 1);
    // Start must still begin to listen for documents although loaded is already true; otherwise
    // the 3 served below would never reach the field.
    Engine::RunFrame();  // Start
    RemoteSettings::Init(server.Url("/remote.json"));
    RunUntilFetched([&] { return RemoteVariables::ContinueMax != 1; });
    EXPECT_EQ(RemoteVariables::ContinueMax, 3);
}
}  // namespace
