#pragma once
#include <array>
#include <cstdint>
#include <string>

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
    static inline float CammeraFollowSpeed = 0;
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
    static inline std::int32_t MaxContinue = 0;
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

    // Built-in defaults. Those marked per deployment are read from the deployment settings in Awake.
    float DefaultFingerSensitivity = 3;
    float DefaultFingerSpeed = 30;
    float DefaultCammeraFollowSpeed = 30;
    float DefaultJumpHeight = 5;
    float DefaultBlock_MaxDistance = 4.5f;
    float DefaultBlock_Span = 9;
    float DefaultFixLatency = 0;  // per deployment
    float DefaultUpSpeedMax = 1.2f;
    float DefaultBlock_DeltaSize = 0.25f;
    float DefaultBlock_PerfectSize = 0.02f;
    float DefaultAdsTime = 2;  // minutes
    float DefaultBlock_MaxSize = 6;
    float DefaultBlock_MinSize = 1;
    float DefaultBlock_Sag = 0.65f;
    float DefaultBlock_MovingTime = 0.6f;
    float DefaultPushNewSongDate = 2;
    std::int32_t DefaultBlock_Total = 5;
    std::int32_t DefaultUpSpeedScore = 30;
    std::int32_t DefaultMaxContinue = 1;
    std::int32_t DefaultBlock_EndlessMovingOnly = 1;
    std::int32_t DefaultVideo_LocalSong = 2;
    std::int32_t DefaultBallPrice = 20;
    std::int32_t DefaultThemePrice = 20;
    std::int32_t DefaultTutorial_AdsStar = 2;
    std::int32_t DefaultBlock_PerfectTrigger = 5;
    std::int32_t DefaultBlock_BadTrigger = 5;
    std::int32_t DefaultUnlockAllSongs = 0;  // per deployment
    std::int32_t DefaultDiamondsRate = 10;
    std::int32_t DefaultStarBonus = 10;
    std::int32_t DefaultDefaultTheme = 5;  // 1-based
    std::int32_t DefaultDiamondsVideoBonus = 20;
    std::int32_t DefaultScoreToRate = 200;
    std::int32_t DefaultPlayCountToRate = 5;
    std::int32_t DefaultUnlock_NewChallenge = 5;
    std::string DefaultConfigPath;  // per deployment
    std::string DefaultDataPath;    // per deployment
    std::int32_t DefaultDistance_Interval = 20;
    std::string DefaultDistance_MinMax1 = "1:3";  // per deployment, the four pairs
    std::string DefaultDistance_MinMax2 = "2:4";
    std::string DefaultDistance_MinMax3 = "2:5";
    std::string DefaultDistance_MinMax4 = "3:6";
    std::int32_t DefaultActiveBanner = 1;  // per deployment

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One apply: resolves every value, stores it, then sets `loaded`.
    void HandleRemoteUpdate();

    // Remote value, else stored value, else defaultValue; the result is stored under key.
    static float UpdateFloat(const std::string& key, float defaultValue);
    static std::int32_t UpdateInt(const std::string& key, std::int32_t defaultValue);
    static std::string UpdateString(const std::string& key, const std::string& defaultValue);
    // The same for an address: the document's and the stored value count only as http or https
    // (the built-in default may have its own form, such as a packaged file:// folder).
    static std::string UpdateAddress(const std::string& key, const std::string& defaultValue);
    // The resolved text "min:max" as a pair of whole numbers; (1, 4) when it is not one.
    static Float2 UpdateStringFloat2(const std::string& key, const std::string& defaultValue);
    static Float2 ParseFloat2(const std::string& text);

    // Back to the start-of-process state: every value zero or empty, not loaded (tests).
    static void ResetValues();

private:
    TimedTask DelayForceUpdate();
    Signal<>::Id subscription_ = 0;
    bool subscribed_ = false;
};
