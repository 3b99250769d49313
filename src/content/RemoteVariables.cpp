/*
 * Works out the tunable game values and writes them into static fields that the rest of the
 * program reads. The rows of Table() drive it all, each tying a key to a field, a kind, a default
 * and a range. Awake puts per-deployment defaults into defaults_, then Start listens for remote
 * documents and starts a fallback for when none comes. Both routes end in HandleRemoteUpdate,
 * which hands each row to the updater of its kind. An updater prefers the remote value to the
 * stored one and the stored one to the default, and stores its choice. defaults_ is matched to
 * Table() by index, so Awake has to run before the values are applied.
 */
#include "content/RemoteVariables.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/TextNumber.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/net/RemoteSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"

namespace {

// A whole decimal number with optional sign and surrounding blanks, within 32 bits.
bool ParseWhole(std::string_view s, std::int32_t& out) {
    // Unlike std::isspace, this does not depend on the locale and is well defined for negative
    // char values.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus is removed by hand. After that "+-5"
    // has to be refused here, or it would be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up and the number must fit 32 bits. For "12a" the result is
    // false although out already holds 12, so callers may use out only after true.
    return ec == std::errc() && end == s.data() + s.size();
}


template <typename T>
std::string NumberText(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
bool InRange(T v, T min, T max) {
    return v >= min && v <= max;  // false for NaN
}

// This only writes the log line. The caller must put the fallback in place itself; kept is just
// the text that names it.
template <typename T>
void Refuse(const std::string& key, const std::string& from, const std::string& value, T min, T max,
            const std::string& kept) {
    Log::Line("RemoteVariables.Refused " + key + "=" + value + " (" + from + ") outside " + NumberText(min) + ".." +
              NumberText(max) + ", kept " + kept);
}

// A well-formed pair with an end outside the range; a text that is not a pair is the reader's
// (1, 4), never refused.
bool PairOutside(const std::string& text, float min, float max) {
    // An unreadable text comes back as 1 and 4, which pass because the Pair rows allow -100 to
    // 100. A row whose range left out 1 or 4 would start refusing such texts.
    RemoteVariables::Float2 p = RemoteVariables::ParseFloat2(text);
    return !InRange(p[0], min, max) || !InRange(p[1], min, max);
}


// The store, the document and a --set text for one kind of number.
template <typename T>
struct Numbers;
// The general template has no body, so using UpdateNumber with a type that has no specialisation
// fails at compile time.
template <>
struct Numbers<float> {
    static float Stored(const std::string& k, float d) { return SettingsStore::GetFloat(k, d); }
    static float Remote(const std::string& k, float d) { return RemoteSettings::GetFloat(k, d); }
    static void Store(const std::string& k, float v) { SettingsStore::SetFloat(k, v); }
    static std::optional<float> Parse(const std::string& t) { return TextNumber::ToFloat(t); }
    static constexpr const char* kWhere = "RemoteVariables.UpdateFloat --set ";
    static constexpr const char* kNotOne = " is not a number, ignored";
};
template <>
struct Numbers<std::int32_t> {
    static std::int32_t Stored(const std::string& k, std::int32_t d) { return SettingsStore::GetInt(k, d); }
    static std::int32_t Remote(const std::string& k, std::int32_t d) { return RemoteSettings::GetInt(k, d); }
    static void Store(const std::string& k, std::int32_t v) { SettingsStore::SetInt(k, v); }
    static std::optional<std::int32_t> Parse(const std::string& t) { return TextNumber::ToInt(t); }
    static constexpr const char* kWhere = "RemoteVariables.UpdateInt --set ";
    static constexpr const char* kNotOne = " is not a whole number, ignored";
};

// Remote value, else stored value, else the default, each only within [min, max]; the value in
// force is stored. --set overrides it for the run without being stored.
template <typename T>
T UpdateNumber(const std::string& key, T defaultValue, T min, T max) {
    using N = Numbers<T>;
    // The stored value is checked before the remote one is asked for, because it is the fallback
    // of that lookup; a bad one would otherwise come back as if it were remote.
    T stored = N::Stored(key, defaultValue);
    if (!InRange(stored, min, max)) {
        Refuse(key, "stored", NumberText(stored), min, max, NumberText(defaultValue));
        stored = defaultValue;
    }
    // For UpSpeedMax, with a range of 1 to 4, a stored 2 and a remote 9 end with 2: the 9 is
    // refused and the 2 is stored again. Without a remote value the lookup returns stored.
    T v = N::Remote(key, stored);
    if (!InRange(v, min, max)) {
        Refuse(key, "remote", NumberText(v), min, max, NumberText(stored));
        v = stored;
    }
    // The default is stored too when nothing else was found. On later runs it is read back as the
    // stored value, so a default changed afterwards does not reach a device that already holds the
    // old one.
    N::Store(key, v);
    // The command line is read only after the store was written, so the override cannot get into
    // it. An override that is refused or unreadable falls through to v.
    if (auto text = DeploySettings::CommandLineValue(key)) {
        auto o = N::Parse(*text);
        if (o && InRange(*o, min, max)) return *o;
        if (o)
            Refuse(key, "--set", *text, min, max, NumberText(v));
        else
            Log::Line(N::kWhere + key + "=" + *text + N::kNotOne);
    }
    return v;
}
}  // namespace

// The position of a row is also its index in defaults_, so the table, BuiltInDefaults and both
// loops below depend on one order. The key names the value in the store, the remote document and
// on the command line, and may differ from the field: "UpSpeedFromScore" fills UpSpeedScore. With
// a renamed key, a value stored under the old one is no longer found.
const std::vector<RemoteVariables::Row>& RemoteVariables::Table() {
    using K = Kind;
    // Limits are held as double and cast to the type of the field on use; this one fits a 32-bit
    // integer exactly. The zero limits of the Text and Address rows are not read.
    constexpr double kWhole = 1e6;  // counts, prices and scores
    // key, field, kind, &field, default number, default text, per-deployment key, min, max, shift
    static const std::vector<Row> rows = {
        {"FingerSensitivity", "FingerSensitivity", K::Float, &FingerSensitivity, 3, "", nullptr, 0.01, 1000, 0},
        {"FingerSpeed", "FingerSpeed", K::Float, &FingerSpeed, 30, "", nullptr, 0.1, 1000, 0},
        {"CameraFollowSpeed", "CameraFollowSpeed", K::Float, &CameraFollowSpeed, 30, "", nullptr, 0.1, 1000, 0},
        {"JumpHeight", "JumpHeight", K::Float, &JumpHeight, 5, "", nullptr, 0.1, 100, 0},
        {"Block_MaxDistance", "Block_MaxDistance", K::Float, &Block_MaxDistance, 4.5, "", nullptr, 0, 100, 0},
        {"Block_Span", "Block_Span", K::Float, &Block_Span, 9, "", nullptr, 0.1, 1000, 0},
        {"FixLatency_Superpowered", "FixLatency", K::Float, &FixLatency, 0, "", "DefaultFixLatency", -2, 2, 0},
        {"UpSpeedMax", "UpSpeedMax", K::Float, &UpSpeedMax, 1.2, "", nullptr, 1, 4, 0},
        {"Block_DeltaSize", "Block_DeltaSize", K::Float, &Block_DeltaSize, 0.25, "", nullptr, 0, 10, 0},
        {"Block_PerfectSize", "Block_PerfectSize", K::Float, &Block_PerfectSize, 0.02, "", nullptr, 0, 10, 0},
        {"Block_MaxSize", "Block_MaxSize", K::Float, &Block_MaxSize, 6, "", nullptr, 0.1, 100, 0},
        {"Block_MinSize", "Block_MinSize", K::Float, &Block_MinSize, 1, "", nullptr, 0.1, 100, 0},
        {"Block_Sag", "Block_Sag", K::Float, &Block_Sag, 0.65, "", nullptr, 0, 10, 0},
        {"Block_MovingTime", "Block_MovingTime", K::Float, &Block_MovingTime, 0.6, "", nullptr, 0.05, 100, 0},
        {"PushNewSongDate", "PushNewSongDate", K::Float, &PushNewSongDate, 2, "", nullptr, 0, 3650, 0},
        {"Block_Total", "Block_Total", K::Int, &Block_Total, 5, "", nullptr, 1, 100, 0},
        {"UpSpeedFromScore", "UpSpeedScore", K::Int, &UpSpeedScore, 30, "", nullptr, 0, kWhole, 0},
        {"ContinueMax", "ContinueMax", K::Int, &ContinueMax, 1, "", nullptr, 0, 100, 0},
        {"Block_EndlessMovingOnly", "Block_EndlessMovingOnly", K::Int, &Block_EndlessMovingOnly, 1, "", nullptr, 0, 1, 0},
        {"Video_LocalSong", "Video_LocalSong", K::Int, &Video_LocalSong, 2, "", nullptr, 0, 1000, 0},
        {"PriceBall", "BallPrice", K::Int, &BallPrice, 20, "", nullptr, 0, kWhole, 0},
        {"PriceTheme", "ThemePrice", K::Int, &ThemePrice, 20, "", nullptr, 0, kWhole, 0},
        {"Tutorial_AdsStar", "Tutorial_AdsStar", K::Int, &Tutorial_AdsStar, 2, "", nullptr, 0, 3, 0},
        {"Block_PerfectTrigger", "Block_PerfectTrigger", K::Int, &Block_PerfectTrigger, 5, "", nullptr, 1, 1000, 0},
        {"Block_BadTrigger", "Block_BadTrigger", K::Int, &Block_BadTrigger, 5, "", nullptr, 1, 1000, 0},
        {"UnlockAllSongs", "UnlockAllSongs", K::Int, &UnlockAllSongs, 0, "", "DefaultUnlockAllSongs", 0, 2, 0},
        {"DiamondsRate", "DiamondsRate", K::Int, &DiamondsRate, 10, "", nullptr, 1, kWhole, 0},
        {"StarBonus", "StarBonus", K::Int, &StarBonus, 10, "", nullptr, 0, kWhole, 0},
        // Stored 1-based (one of the eight themes), held as an index.
        {"DefaultThemeNew", "DefaultTheme", K::Int, &DefaultTheme, 5, "", nullptr, 1, 8, -1},
        {"DiamondsVideoBonus", "DiamondsVideoBonus", K::Int, &DiamondsVideoBonus, 20, "", nullptr, 0, kWhole, 0},
        {"RateAtScore", "ScoreToRate", K::Int, &ScoreToRate, 200, "", nullptr, 0, kWhole, 0},
        {"RateAtPlayCount", "PlayCountToRate", K::Int, &PlayCountToRate, 5, "", nullptr, 0, kWhole, 0},
        {"Unlock_NewChallenge", "Unlock_NewChallenge", K::Int, &Unlock_NewChallenge, 5, "", nullptr, 0, kWhole, 0},
        {"ConfigPathNew2", "ConfigPath", K::Address, &ConfigPath, 0, "", "DefaultConfigPath", 0, 0, 0},
        {"DataPath", "DataPath", K::Address, &DataPath, 0, "", "DefaultDataPath", 0, 0, 0},
        {"DataVersion", "DataVersion", K::Text, &DataVersion, 0, DefaultDataVersion, nullptr, 0, 0, 0},
        {"LanguageVersion", "LanguageVersion", K::Text, &LanguageVersion, 0, DefaultLanguageVersion, nullptr, 0, 0, 0},
        {"Distance_Interval", "Distance_Interval", K::Int, &Distance_Interval, 20, "", nullptr, 0, kWhole, 0},
        {"Distance_MinMax1", "Distance_MinMax1", K::Pair, &Distance_MinMax1, 0, "1:3", "DefaultDistance_MinMax1", -100, 100, 0},
        {"Distance_MinMax2", "Distance_MinMax2", K::Pair, &Distance_MinMax2, 0, "2:4", "DefaultDistance_MinMax2", -100, 100, 0},
        {"Distance_MinMax3", "Distance_MinMax3", K::Pair, &Distance_MinMax3, 0, "2:5", "DefaultDistance_MinMax3", -100, 100, 0},
        {"Distance_MinMax4", "Distance_MinMax4", K::Pair, &Distance_MinMax4, 0, "3:6", "DefaultDistance_MinMax4", -100, 100, 0},
        // The ad placements read allowBanner (ActiveBanner == 1) when they come up.
        {"ActiveBanner", "ActiveBanner", K::Int, &ActiveBanner, 1, "", "DefaultActiveBanner", 0, 9, 0},
    };
    return rows;
}

// Gives the built-in default, not a deployment's. The casts shape the text: std::to_string on the
// raw double would turn 5 into "5.000000".
std::string RemoteVariables::DefaultText(const Row& row) {
    switch (row.kind) {
        case Kind::Int: return std::to_string(static_cast<std::int32_t>(row.number));
        case Kind::Float: return NumberText(static_cast<float>(row.number));
        default: return row.text;
    }
}

// One entry for each row, in table order, so an index into the table fits this list as well.
std::vector<RemoteVariables::Default> RemoteVariables::BuiltInDefaults() {
    std::vector<Default> out;
    for (const Row& row : Table()) out.push_back({row.number, row.text});
    return out;
}

void RemoteVariables::Awake() {
    if (!ClaimInstance()) return;
    const auto& table = Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        // Rows that name no deployment key, or whose key is not set, keep the default they already
        // have.
        if (!row.deployKey || !DeploySettings::Has(row.deployKey)) continue;
        // A reference, so the assignments below change the entry in defaults_ itself.
        Default& d = defaults_[i];
        switch (row.kind) {
            case Kind::Int: d.number = DeploySettings::GetInt(row.deployKey, static_cast<int>(d.number)); break;
            case Kind::Float: d.number = DeploySettings::GetFloat(row.deployKey, static_cast<float>(d.number)); break;
            default: d.text = DeploySettings::GetString(row.deployKey, d.text); break;
        }
        // The updaters have nothing to fall back on behind the default, so a default outside the
        // range must be caught here. Text and Address rows have no range and pass.
        bool outside = row.kind == Kind::Pair ? PairOutside(d.text, static_cast<float>(row.min), static_cast<float>(row.max))
                       : row.kind == Kind::Int || row.kind == Kind::Float ? !InRange(d.number, row.min, row.max)
                                                                          : false;
        if (outside) {
            std::string value = row.kind == Kind::Pair ? d.text : NumberText(d.number);
            Refuse(row.deployKey, "deployment", value, row.min, row.max, DefaultText(row));
            // Number and text are restored together, whichever of them the kind uses.
            d = {row.number, row.text};
        }
    }
}

void RemoteVariables::Start() {
    // An object that is not the instance must not connect, or each document would be applied once
    // more for it.
    if (!IsInstance()) return;
    // Play started straight from the command line applies once before this; a document that
    // arrives later must still be applied.
    if (!loaded) StartCoroutine(DelayForceUpdate());
    // Every later document re-applies all values, also in the middle of a run.
    subscription_ = RemoteSettings::Updated().Connect([this] { HandleRemoteUpdate(); });
    subscribed_ = true;
}

void RemoteVariables::OnDestroy() {
    // The connected lambda holds this, so it has to be disconnected before the object goes away.
    // The flag covers an object that left Start early and never connected.
    if (subscribed_) RemoteSettings::Updated().Disconnect(subscription_);
    subscribed_ = false;
}

TimedTask RemoteVariables::DelayForceUpdate() {
    // Only a fetch still under way is waited for, up to 3 s of real time (the fallback must not
    // wait on a paused game); offline or after a failed fetch the stored values apply at once.
    const double until = Time::unscaledTime + 3;
    co_await WaitUntil{[until] { return !RemoteSettings::Fetching() || Time::unscaledTime >= until; }};
    // A document that came in during the wait has already applied the values through the signal,
    // so the fallback is skipped.
    if (!loaded) HandleRemoteUpdate();
}

void RemoteVariables::HandleRemoteUpdate() {
    const auto& table = Table();
    // Each pass works the values out again from the store, the document and the defaults, not from
    // the fields, so repeated passes do not add up.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        const Default& d = defaults_[i];
        // The shift is added only to the field, after the range check and the store. DefaultTheme
        // is stored as 5 and held as 4, and its range of 1 to 8 becomes 0 to 7.
        const auto lo = row.min, hi = row.max;
        // The kind must match the pointer type held in row.field; with a mismatch std::get throws
        // std::bad_variant_access.
        switch (row.kind) {
            case Kind::Int:
                *std::get<std::int32_t*>(row.field) =
                    UpdateInt(row.key, static_cast<std::int32_t>(d.number), static_cast<std::int32_t>(lo),
                              static_cast<std::int32_t>(hi)) +
                    row.shift;
                break;
            case Kind::Float:
                *std::get<float*>(row.field) =
                    UpdateFloat(row.key, static_cast<float>(d.number), static_cast<float>(lo), static_cast<float>(hi));
                break;
            case Kind::Text: *std::get<std::string*>(row.field) = UpdateString(row.key, d.text); break;
            case Kind::Address: *std::get<std::string*>(row.field) = UpdateAddress(row.key, d.text); break;
            case Kind::Pair:
                *std::get<Float2*>(row.field) =
                    UpdateStringFloat2(row.key, d.text, static_cast<float>(lo), static_cast<float>(hi));
                break;
        }
    }
    AdsTime = kAdsMinutes * 60;
    // Comes after the loop because it needs the ActiveBanner just written. The row allows 0 to 9,
    // but only 1 turns banners on.
    allowBanner = ActiveBanner == 1;
    // Set last, because RemoteFilesData::IsReady tests this flag before it starts downloads that
    // read the addresses and versions; they must all be in place by then.
    loaded = true;
}

// --set KEY=VALUE with a tuning key overrides it for this run, as a remote value would, but it is
// not stored: the store keeps what the run would have used without it.
float RemoteVariables::UpdateFloat(const std::string& key, float defaultValue, float min, float max) {
    return UpdateNumber(key, defaultValue, min, max);
}

std::int32_t RemoteVariables::UpdateInt(const std::string& key, std::int32_t defaultValue, std::int32_t min,
                                        std::int32_t max) {
    return UpdateNumber(key, defaultValue, min, max);
}

std::string RemoteVariables::UpdateString(const std::string& key, const std::string& defaultValue) {
    // The stored text is passed as the fallback of the remote lookup, so it survives a document
    // that lacks the key.
    std::string v = RemoteSettings::GetString(key, SettingsStore::GetString(key, defaultValue));
    SettingsStore::SetString(key, v);
    if (auto text = DeploySettings::CommandLineValue(key)) return *text;
    return v;
}

std::string RemoteVariables::UpdateAddress(const std::string& key, const std::string& defaultValue) {
    std::string stored = SettingsStore::GetString(key, defaultValue);
    // The default is exempt from the test, so a deployment can use an address that IsRemoteAddress
    // would not accept.
    if (stored != defaultValue && !RemoteSettings::IsRemoteAddress(stored)) stored = defaultValue;
    std::string v = RemoteSettings::GetAddress(key, stored);
    SettingsStore::SetString(key, v);
    // Unlike the other updaters, this one does not look at the command line, so --set has no
    // effect on Address rows.
    return v;
}

RemoteVariables::Float2 RemoteVariables::UpdateStringFloat2(const std::string& key, const std::string& defaultValue,
                                                            float min, float max) {
    std::string stored = SettingsStore::GetString(key, defaultValue);
    // Only a readable pair with an end outside the range is replaced; an unreadable text passes
    // and is later read as 1 and 4.
    if (PairOutside(stored, min, max)) {
        Refuse(key, "stored", stored, min, max, defaultValue);
        stored = defaultValue;
    }
    // With "2:4" stored and a range of -100 to 100, a remote "2:500" is refused and "2:4" stays in
    // force.
    std::string v = RemoteSettings::GetString(key, stored);
    if (PairOutside(v, min, max)) {
        Refuse(key, "remote", v, min, max, stored);
        v = stored;
    }
    // The text is stored, not the parsed pair, so the next run parses it again.
    SettingsStore::SetString(key, v);
    if (auto text = DeploySettings::CommandLineValue(key)) {
        if (!PairOutside(*text, min, max)) return ParseFloat2(*text);
        Refuse(key, "--set", *text, min, max, v);
    }
    return ParseFloat2(v);
}

RemoteVariables::Float2 RemoteVariables::ParseFloat2(const std::string& text) {
    // The pieces are views into text and are valid only while it lives; the result is made of
    // plain numbers.
    std::vector<std::string_view> pieces;
    std::string_view rest = text;
    for (;;) {
        auto colon = rest.find(':');
        // Without a further colon, find gives npos and substr takes the whole remainder, so the
        // last piece is added before the loop ends.
        pieces.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    std::int32_t lo = 0, hi = 0;
    // "3:6" gives 3 and 6, while a lone "3" or "1.5:3" gives 1 and 4, since both ends must be
    // whole numbers. Pieces after the second are ignored, so "1:2:x" gives 1 and 2.
    if (pieces.size() < 2 || !ParseWhole(pieces[0], lo) || !ParseWhole(pieces[1], hi)) return {1, 4};
    return {static_cast<float>(lo), static_cast<float>(hi)};
}

void RemoteVariables::ResetValues() {
    // Cleared first, so RemoteFilesData::IsReady answers false while the fields are empty.
    loaded = false;
    // The visitor sees each field with its real type and sets it to zero or to an empty text, not
    // to its default. The store and defaults_ are left alone, so the next HandleRemoteUpdate
    // brings the values back.
    for (const Row& row : Table())
        std::visit([](auto* field) { *field = {}; }, row.field);
    AdsTime = 0;
    allowBanner = false;
}
