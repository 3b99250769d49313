#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/SingleInstance.h"
#include "content/ContentSettings.h"
#include "platform/core/Signal.h"
#include "platform/scene/AnimationCurve.h"
#include "services/AnalyticsEnums.h"

// State of the free-gifts offer.
enum class FreeGifts : std::int32_t { WAIT = 0, SHOW = 1, CLOSE = 2 };

// The player's switches, one-time flags, gift records, A/B assignment, session counters and the
// current screen. Persistent values live in the settings store; the rest in the object.
class Configuration : public SingleInstance<Configuration>, public ContentSettings {
public:
    using DateTime = std::chrono::system_clock::time_point;

    bool musicIsOn = true;
    bool soundIsOn = true;
    int forceTheme = -1;  // per deployment: 0 or more forces that theme for every song
    int totalThemes = 8;
    bool cleanDataOnFirst = false;  // per deployment
    bool isDebug = false;           // per deployment
    bool activeABTest = false;      // per deployment
    std::string abTestName;         // per deployment
    int testCase = 0;               // per deployment: 0 draws the case per device
    bool gameloaded = false;
    bool showFacebookLogin = true;
    bool isTutorial = false;
    FreeGifts showFreeGifts = FreeGifts::WAIT;
    int diamondsVideoBonus = 0;
    // Shared easing of the effects: a smooth 0 to 1 over 0 to 1.
    AnimationCurve defaultCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    LOCATION_NAME current_location = LOCATION_NAME::POPUP_CLOSE;
    LOCATION_NAME current_popup = LOCATION_NAME::POPUP_CLOSE;
    int sessionID = 0;
    float sessionDuration = 0;  // foreground seconds of this session
    float playDuration = 0;     // play seconds of this session
    DateTime startActiveTime{};
    DateTime lastActiveTime{};

    ~Configuration() override;
    void Awake() override;
    void Start() override;
    // The back key, released this frame, walks back through what is open.
    void Update() override;
    // Raised by Update when the back key is released; BackKey walks back (connected at start).
    static Signal<>& backReleased();
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetMusicOn() { SetMusic(true); }
    void SetMusicOff() { SetMusic(false); }
    void SetMusic(bool ON);
    void SetSoundOn() { SetSound(true); }
    void SetSoundOff() { SetSound(false); }
    void SetSound(bool ON);
    bool MusicIsOn() const { return musicIsOn; }
    bool SoundIsOn() const { return soundIsOn; }

    bool IntroIsOn() const;
    void SetIntroOff();
    std::string GetLanguageID() const override;
    void SetLanguageID(const std::string& id);
    std::string GetDataVersion() const override;
    void SetDataVersion(const std::string& version) override;
    std::string GetLanguageVersion() const override;
    void SetLanguageVersion(const std::string& version) override;

    DateTime GetDailyGiftDate() const { return GetGiftTime("dailygift_date"); }
    int GetDailyGiftNumber() const;
    void SetDailyGift(int number, DateTime date);
    // A gift timer under any key; never written, empty or unreadable reads as one day ago.
    DateTime GetGiftTime(const std::string& key) const;
    void SetGiftTime(const std::string& key, DateTime date);

    bool FreeAddSongIsOn() const;
    void SetFreeAddSongOff();
    bool isTutorialAdOn() const;
    void SetTutorialAdOn();
    // Whether an end-of-game ad may be shown. currentRunStars: the stars of the run in progress,
    // nothing when there is no game session.
    bool isAdAvailable(std::optional<int> currentRunStars = std::nullopt) const;

    int GetABTestID(int caseNumber, const std::string& eventName) const;
    bool IsABTestNew() const;

    void SetCurrentLocation(LOCATION_NAME location, bool isPopup);
    // Name of the popup location when a popup is open, else of the screen location.
    std::string GetCurrentLocation() const;

    // Reports the end of the previous session and the start of a new one.
    void IncreaseSession();

    static DateTime Now();

private:
    void RecordSession();
};
