#include "content/RemoteVariables.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/TextNumber.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/net/RemoteSettings.h"
#include "platform/store/SettingsStore.h"

namespace {

// A whole decimal number with optional sign and surrounding blanks, within 32 bits.
bool ParseWhole(std::string_view s, std::int32_t& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

void RemoteVariables::Awake() {
    if (!ClaimInstance()) return;
    DefaultFixLatency = DeploySettings::GetFloat("DefaultFixLatency", DefaultFixLatency);
    DefaultUnlockAllSongs = DeploySettings::GetInt("DefaultUnlockAllSongs", DefaultUnlockAllSongs);
    DefaultDistance_MinMax1 = DeploySettings::GetString("DefaultDistance_MinMax1", DefaultDistance_MinMax1);
    DefaultDistance_MinMax2 = DeploySettings::GetString("DefaultDistance_MinMax2", DefaultDistance_MinMax2);
    DefaultDistance_MinMax3 = DeploySettings::GetString("DefaultDistance_MinMax3", DefaultDistance_MinMax3);
    DefaultDistance_MinMax4 = DeploySettings::GetString("DefaultDistance_MinMax4", DefaultDistance_MinMax4);
    DefaultConfigPath = DeploySettings::GetString("DefaultConfigPath", DefaultConfigPath);
    DefaultDataPath = DeploySettings::GetString("DefaultDataPath", DefaultDataPath);
    DefaultActiveBanner = DeploySettings::GetInt("DefaultActiveBanner", DefaultActiveBanner);
}

void RemoteVariables::Start() {
    if (!IsInstance()) return;
    // Play started straight from the command line applies once before this; a document that
    // arrives later must still be applied.
    if (!loaded) StartCoroutine(DelayForceUpdate());
    // Every later document re-applies all values, also in the middle of a run.
    subscription_ = RemoteSettings::Updated().Connect([this] { HandleRemoteUpdate(); });
    subscribed_ = true;
}

void RemoteVariables::OnDestroy() {
    if (subscribed_) RemoteSettings::Updated().Disconnect(subscription_);
    subscribed_ = false;
}

TimedTask RemoteVariables::DelayForceUpdate() {
    // Real time: the fallback must not wait on a paused game.
    co_await WaitRealSeconds{3};
    if (!loaded) HandleRemoteUpdate();
}

void RemoteVariables::HandleRemoteUpdate() {
    FingerSensitivity = UpdateFloat("FingerSensitivity", DefaultFingerSensitivity);
    FingerSpeed = UpdateFloat("FingerSpeed", DefaultFingerSpeed);
    CammeraFollowSpeed = UpdateFloat("CameraFollowSpeed", DefaultCammeraFollowSpeed);
    JumpHeight = UpdateFloat("JumpHeight", DefaultJumpHeight);
    Block_MaxDistance = UpdateFloat("Block_MaxDistance", DefaultBlock_MaxDistance);
    Block_Span = UpdateFloat("Block_Span", DefaultBlock_Span);
    FixLatency = UpdateFloat("FixLatency_Superpowered", DefaultFixLatency);
    UpSpeedMax = UpdateFloat("UpSpeedMax", DefaultUpSpeedMax);
    Block_DeltaSize = UpdateFloat("Block_DeltaSize", DefaultBlock_DeltaSize);
    Block_PerfectSize = UpdateFloat("Block_PerfectSize", DefaultBlock_PerfectSize);
    AdsTime = DefaultAdsTime * 60;
    Block_MaxSize = UpdateFloat("Block_MaxSize", DefaultBlock_MaxSize);
    Block_MinSize = UpdateFloat("Block_MinSize", DefaultBlock_MinSize);
    Block_Sag = UpdateFloat("Block_Sag", DefaultBlock_Sag);
    Block_MovingTime = UpdateFloat("Block_MovingTime", DefaultBlock_MovingTime);
    PushNewSongDate = UpdateFloat("PushNewSongDate", DefaultPushNewSongDate);
    Block_Total = UpdateInt("Block_Total", DefaultBlock_Total);
    UpSpeedScore = UpdateInt("UpSpeedFromScore", DefaultUpSpeedScore);
    MaxContinue = UpdateInt("ContinueMax", DefaultMaxContinue);
    Block_EndlessMovingOnly = UpdateInt("Block_EndlessMovingOnly", DefaultBlock_EndlessMovingOnly);
    Video_LocalSong = UpdateInt("Video_LocalSong", DefaultVideo_LocalSong);
    BallPrice = UpdateInt("PriceBall", DefaultBallPrice);
    ThemePrice = UpdateInt("PriceTheme", DefaultThemePrice);
    Tutorial_AdsStar = UpdateInt("Tutorial_AdsStar", DefaultTutorial_AdsStar);
    Block_PerfectTrigger = UpdateInt("Block_PerfectTrigger", DefaultBlock_PerfectTrigger);
    Block_BadTrigger = UpdateInt("Block_BadTrigger", DefaultBlock_BadTrigger);
    UnlockAllSongs = UpdateInt("UnlockAllSongs", DefaultUnlockAllSongs);
    DiamondsRate = UpdateInt("DiamondsRate", DefaultDiamondsRate);
    StarBonus = UpdateInt("StarBonus", DefaultStarBonus);
    // Stored 1-based; the lowest whole number stays the lowest instead of wrapping round.
    const std::int32_t themeNumber = UpdateInt("DefaultThemeNew", DefaultDefaultTheme);
    DefaultTheme = themeNumber == INT32_MIN ? INT32_MIN : themeNumber - 1;
    DiamondsVideoBonus = UpdateInt("DiamondsVideoBonus", DefaultDiamondsVideoBonus);
    ScoreToRate = UpdateInt("RateAtScore", DefaultScoreToRate);
    PlayCountToRate = UpdateInt("RateAtPlayCount", DefaultPlayCountToRate);
    Unlock_NewChallenge = UpdateInt("Unlock_NewChallenge", DefaultUnlock_NewChallenge);
    ConfigPath = UpdateAddress("ConfigPathNew2", DefaultConfigPath);
    DataPath = UpdateAddress("DataPath", DefaultDataPath);
    DataVersion = UpdateString("DataVersion", DefaultDataVersion);
    LanguageVersion = UpdateString("LanguageVersion", DefaultLanguageVersion);
    Distance_Interval = UpdateInt("Distance_Interval", DefaultDistance_Interval);
    Distance_MinMax1 = UpdateStringFloat2("Distance_MinMax1", DefaultDistance_MinMax1);
    Distance_MinMax2 = UpdateStringFloat2("Distance_MinMax2", DefaultDistance_MinMax2);
    Distance_MinMax3 = UpdateStringFloat2("Distance_MinMax3", DefaultDistance_MinMax3);
    Distance_MinMax4 = UpdateStringFloat2("Distance_MinMax4", DefaultDistance_MinMax4);
    // The ad placements read allowBanner when they come up.
    ActiveBanner = UpdateInt("ActiveBanner", DefaultActiveBanner);
    allowBanner = ActiveBanner == 1;
    loaded = true;
}

// --set KEY=VALUE with a tuning key overrides it for this run, as a remote value would, but it is
// not stored: the store keeps what the run would have used without it.
float RemoteVariables::UpdateFloat(const std::string& key, float defaultValue) {
    float v = RemoteSettings::GetFloat(key, SettingsStore::GetFloat(key, defaultValue));
    SettingsStore::SetFloat(key, v);
    if (auto text = DeploySettings::CommandLineValue(key)) {
        if (auto o = TextNumber::ToFloat(*text)) return *o;
        Log::Line("RemoteVariables.UpdateFloat --set " + key + "=" + *text + " is not a number, ignored");
    }
    return v;
}

std::int32_t RemoteVariables::UpdateInt(const std::string& key, std::int32_t defaultValue) {
    std::int32_t v = RemoteSettings::GetInt(key, SettingsStore::GetInt(key, defaultValue));
    SettingsStore::SetInt(key, v);
    if (auto text = DeploySettings::CommandLineValue(key)) {
        if (auto o = TextNumber::ToInt(*text)) return *o;
        Log::Line("RemoteVariables.UpdateInt --set " + key + "=" + *text + " is not a whole number, ignored");
    }
    return v;
}

std::string RemoteVariables::UpdateString(const std::string& key, const std::string& defaultValue) {
    std::string v = RemoteSettings::GetString(key, SettingsStore::GetString(key, defaultValue));
    SettingsStore::SetString(key, v);
    if (auto text = DeploySettings::CommandLineValue(key)) return *text;
    return v;
}

std::string RemoteVariables::UpdateAddress(const std::string& key, const std::string& defaultValue) {
    std::string stored = SettingsStore::GetString(key, defaultValue);
    if (stored != defaultValue && !RemoteSettings::IsRemoteAddress(stored)) stored = defaultValue;
    std::string v = RemoteSettings::GetAddress(key, stored);
    SettingsStore::SetString(key, v);
    return v;
}

RemoteVariables::Float2 RemoteVariables::UpdateStringFloat2(const std::string& key, const std::string& defaultValue) {
    return ParseFloat2(UpdateString(key, defaultValue));
}

RemoteVariables::Float2 RemoteVariables::ParseFloat2(const std::string& text) {
    std::vector<std::string_view> pieces;
    std::string_view rest = text;
    for (;;) {
        auto colon = rest.find(':');
        pieces.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    std::int32_t lo = 0, hi = 0;
    if (pieces.size() < 2 || !ParseWhole(pieces[0], lo) || !ParseWhole(pieces[1], hi)) return {1, 4};
    return {static_cast<float>(lo), static_cast<float>(hi)};
}

void RemoteVariables::ResetValues() {
    loaded = false;
    FingerSensitivity = FingerSpeed = CammeraFollowSpeed = JumpHeight = Block_MaxDistance = Block_Span = 0;
    FixLatency = UpSpeedMax = Block_DeltaSize = Block_PerfectSize = AdsTime = Block_MaxSize = 0;
    Block_MinSize = Block_Sag = Block_MovingTime = PushNewSongDate = 0;
    Block_Total = UpSpeedScore = MaxContinue = Block_EndlessMovingOnly = Video_LocalSong = 0;
    BallPrice = ThemePrice = Tutorial_AdsStar = Block_PerfectTrigger = Block_BadTrigger = 0;
    UnlockAllSongs = DiamondsRate = StarBonus = DefaultTheme = DiamondsVideoBonus = 0;
    ScoreToRate = PlayCountToRate = Unlock_NewChallenge = Distance_Interval = 0;
    ConfigPath.clear();
    DataPath.clear();
    DataVersion.clear();
    LanguageVersion.clear();
    Distance_MinMax1 = Distance_MinMax2 = Distance_MinMax3 = Distance_MinMax4 = {0, 0};
    ActiveBanner = 0;
    allowBanner = false;
}
