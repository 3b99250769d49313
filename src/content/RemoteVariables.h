#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/SingleInstance.h"
#include "platform/core/Signal.h"

// The tuning registry. Each value resolves as: the remote settings service's value for its key,
// else the value last stored under that key, else the built-in default below; the result is
// stored back, so a device that once got a value keeps it offline. Current values are
// process-wide statics, read by anyone, written only by an apply. Zero or empty until the first
// apply; `loaded` tells that one has finished.
class RemoteVariables : public SingleInstance<RemoteVariables> {
public:
    using Float2 = std::array<float, 2>;  // (min, max)

    static inline bool loaded = false;

    static inline float FingerSensitivity = 0;
    static inline float FingerSpeed = 0;
    static inline float CameraFollowSpeed = 0;
    static inline float JumpHeight = 0;
    static inline float Block_MaxDistance = 0;
    static inline float Block_Span = 0;
    static inline float FixLatency = 0;
    static inline float UpSpeedMax = 0;
    static inline float Block_DeltaSize = 0;
    static inline float Block_PerfectSize = 0;
    static inline float AdsTime = 0;  // seconds; not remote
    static inline float Block_MaxSize = 0;
    static inline float Block_MinSize = 0;
    static inline float Block_Sag = 0;
    static inline float Block_MovingTime = 0;
    static inline float PushNewSongDate = 0;
    static inline std::int32_t Block_Total = 0;
    static inline std::int32_t UpSpeedScore = 0;
    static inline std::int32_t ContinueMax = 0;
    static inline std::int32_t Block_EndlessMovingOnly = 0;
    static inline std::int32_t Video_LocalSong = 0;
    static inline std::int32_t BallPrice = 0;
    static inline std::int32_t ThemePrice = 0;
    static inline std::int32_t Tutorial_AdsStar = 0;
    static inline std::int32_t Block_PerfectTrigger = 0;
    static inline std::int32_t Block_BadTrigger = 0;
    static inline std::int32_t UnlockAllSongs = 0;
    static inline std::int32_t DiamondsRate = 0;
    static inline std::int32_t StarBonus = 0;
    static inline std::int32_t DefaultTheme = 0;  // theme index: the stored 1-based number - 1
    static inline std::int32_t DiamondsVideoBonus = 0;
    static inline std::int32_t ScoreToRate = 0;
    static inline std::int32_t PlayCountToRate = 0;
    static inline std::int32_t Unlock_NewChallenge = 0;
    static inline std::string ConfigPath;
    static inline std::string DataPath;
    static inline std::string DataVersion;
    static inline std::string LanguageVersion;
    static inline std::int32_t Distance_Interval = 0;
    static inline Float2 Distance_MinMax1{0, 0};
    static inline Float2 Distance_MinMax2{0, 0};
    static inline Float2 Distance_MinMax3{0, 0};
    static inline Float2 Distance_MinMax4{0, 0};
    // Banner switch for the ad placements: the resolved "ActiveBanner" and whether it is 1.
    static inline std::int32_t ActiveBanner = 0;
    static inline bool allowBanner = false;

    // Versions of the data the package carries.
    static constexpr const char* DefaultDataVersion = "4.0";
    static constexpr const char* DefaultLanguageVersion = "2.0";

    // One row per tuning value: apply, reset, the store mirror and the tests all walk the table.
    // A number outside its sane range (remote, stored or --set) is refused with one log line;
    // the previous value, else the built-in one, is kept, and only a good value is stored.
    enum class Kind : std::uint8_t { Int, Float, Text, Address, Pair };
    using Field = std::variant<std::int32_t*, float*, std::string*, Float2*>;
    struct Row {
        const char* key;        // in the remote document and the settings store
        const char* name;       // the field it sets
        Kind kind;
        Field field;
        double number;          // built-in default of a number
        const char* text;       // built-in default of a text, an address or a pair
        const char* deployKey;  // the per-deployment default, when there is one
        double min, max;        // sane range of a number, or of each end of a pair
        std::int32_t shift;     // added to the resolved whole number before it is held
    };
    static const std::vector<Row>& Table();
    // The built-in default of a row as text (the stored form: "5", "0.25", "1:3").
    static std::string DefaultText(const Row& row);
    static constexpr float kAdsMinutes = 2;  // AdsTime: not a remote value

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One apply: resolves every value, stores it, then sets `loaded`.
    void HandleRemoteUpdate();

    // Remote value, else stored value, else defaultValue, each only within [min, max]; the result
    // is stored under key.
    static float UpdateFloat(const std::string& key, float defaultValue, float min, float max);
    static std::int32_t UpdateInt(const std::string& key, std::int32_t defaultValue, std::int32_t min,
                                  std::int32_t max);
    static std::string UpdateString(const std::string& key, const std::string& defaultValue);
    // The same for an address: the document's and the stored value count only as http or https
    // (the built-in default may have its own form, such as a packaged file:// folder).
    static std::string UpdateAddress(const std::string& key, const std::string& defaultValue);
    // The resolved text "min:max" as a pair of whole numbers; (1, 4) when it is not one. A pair
    // with an end outside [min, max] is refused like a number.
    static Float2 UpdateStringFloat2(const std::string& key, const std::string& defaultValue, float min, float max);
    static Float2 ParseFloat2(const std::string& text);

    // Back to the start-of-process state: every value zero or empty, not loaded (tests).
    static void ResetValues();

private:
    struct Default {
        double number;
        std::string text;
    };
    static std::vector<Default> BuiltInDefaults();
    std::vector<Default> defaults_ = BuiltInDefaults();  // per row; per-deployment ones read in Awake
    TimedTask DelayForceUpdate();
    Signal<>::Id subscription_ = 0;
    bool subscribed_ = false;
};
