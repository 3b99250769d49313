/*
 * Keeps the app-wide settings and times the play sessions, with the settings store behind both.
 * Awake claims the single instance and loads the flags, and Start opens the first session. Pausing
 * or quitting adds the active time to the session and saves it; resuming restarts the clock and,
 * after a long absence, opens a new session. An instance that failed the claim does nothing in
 * Start, Update, pause or quit. Most other methods read or write one stored key, with a default
 * for when it is absent.
 */
#include "progress/Configuration.h"

#include "common/DateTimeText.h"
#include "content/RemoteVariables.h"
#include "platform/core/Input.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"
#include "progress/CONFIG_STRING.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"

Configuration::DateTime Configuration::Now() { return DateTimeText::Now(); }

Configuration::~Configuration() {
    // Only the instance in use clears the pointer, so destroying a duplicate does not unhook the
    // active one.
    if (ContentSettings::current == this) ContentSettings::current = nullptr;
}

void Configuration::Awake() {
    if (!ClaimInstance()) return;
    ContentSettings::current = this;
    Time::targetFrameRate = 60;
    Time::vSync = false;
    // Each member's present value is passed as the fallback, so a setting missing from the
    // deployment leaves it unchanged.
    forceTheme = DeploySettings::GetInt("forceTheme", forceTheme);
    cleanDataOnFirst = DeploySettings::GetBool("cleanDataOnFirst", cleanDataOnFirst);
    isDebug = DeploySettings::GetBool("isDebug", isDebug);
    activeABTest = DeploySettings::GetBool("activeABTest", activeABTest);
    abTestName = DeploySettings::GetString("abTestName", abTestName);
    testCase = DeploySettings::GetInt("testCase", testCase);
    // Must come before the reads below, so that after an erase music and sound take their default,
    // on.
    if (cleanDataOnFirst) {
        Log::Line("Configuration.Awake cleanDataOnFirst: erasing the settings store");
        SettingsStore::DeleteAll();
    }
    musicIsOn = SettingsStore::GetInt(CONFIG_STRING::Music, 1) == 1;
    soundIsOn = SettingsStore::GetInt(CONFIG_STRING::Sound, 1) == 1;
    startActiveTime = lastActiveTime = Now();
}

void Configuration::Start() {
    if (IsInstance()) IncreaseSession();
}

void Configuration::Update() {
    if (IsInstance() && Input::BackReleased()) backReleased().Emit();
}

Signal<>& Configuration::backReleased() {
    static Signal<> s;
    return s;
}

void Configuration::OnApplicationPause(bool paused) {
    if (!IsInstance()) return;
    if (paused) {
        RecordSession();
        SettingsStore::Save();
        return;
    }
    DateTime now = Now();
    // Counts whole minutes since RecordSession last set lastActiveTime: 30 minutes 59 seconds
    // gives 30 and continues the session, 31 minutes starts a new one.
    auto away = std::chrono::duration_cast<std::chrono::minutes>(now - lastActiveTime).count();
    if (away > 30) {
        IncreaseSession();
        lastActiveTime = now;
    }
    // Restarted on every resume, so the time away is not added to sessionDuration.
    startActiveTime = now;
}

void Configuration::OnApplicationQuit() {
    if (!IsInstance()) return;
    // A desktop window closes without going to the background first: keep the session record
    // so the next start reports it.
    RecordSession();
    SettingsStore::Save();
}

void Configuration::RecordSession() {
    DateTime now = Now();
    lastActiveTime = now;
    // Adds only the stretch since startActiveTime. 60 seconds of use, a 5 minute pause and 30 more
    // seconds give 60 + 30 = 90.
    sessionDuration += std::chrono::duration<float>(now - startActiveTime).count();
    startActiveTime = now;  // a quit after a pause does not count the time away
    SettingsStore::SetFloat(CONFIG_STRING::Session_Duration, sessionDuration);
    SettingsStore::SetFloat(CONFIG_STRING::Session_Play, playDuration);
}

void Configuration::SetMusic(bool ON) {
    SettingsStore::SetInt(CONFIG_STRING::Music, ON ? 1 : 0);
    musicIsOn = ON;
}

void Configuration::SetSound(bool ON) {
    SettingsStore::SetInt(CONFIG_STRING::Sound, ON ? 1 : 0);
    soundIsOn = ON;
}

bool Configuration::IntroIsOn() const { return SettingsStore::GetInt(CONFIG_STRING::Intro, 1) == 1; }
void Configuration::SetIntroOff() { SettingsStore::SetInt(CONFIG_STRING::Intro, 0); }

std::string Configuration::GetLanguageID() const { return SettingsStore::GetString(CONFIG_STRING::LanguageID, ""); }
void Configuration::SetLanguageID(const std::string& id) { SettingsStore::SetString(CONFIG_STRING::LanguageID, id); }

std::string Configuration::GetDataVersion() const {
    return SettingsStore::GetString(CONFIG_STRING::DataVersion, RemoteVariables::DefaultDataVersion);
}
void Configuration::SetDataVersion(const std::string& version) {
    SettingsStore::SetString(CONFIG_STRING::DataVersion, version);
}

std::string Configuration::GetLanguageVersion() const {
    return SettingsStore::GetString(CONFIG_STRING::LanguageVersion, RemoteVariables::DefaultLanguageVersion);
}
void Configuration::SetLanguageVersion(const std::string& version) {
    SettingsStore::SetString(CONFIG_STRING::LanguageVersion, version);
}

// -1 means that no gift number has been stored.
int Configuration::GetDailyGiftNumber() const { return SettingsStore::GetInt(CONFIG_STRING::DailyGiftNumber, -1); }

void Configuration::SetDailyGift(int number, DateTime date) {
    SettingsStore::SetInt(CONFIG_STRING::DailyGiftNumber, number);
    SetGiftTime(CONFIG_STRING::DailyGiftDate, date);
}

Configuration::DateTime Configuration::GetGiftTime(const std::string& key) const {
    std::string text = SettingsStore::GetString(key, "");
    // An absent or unreadable time is reported as 24 hours ago, so callers always get a usable
    // date. Only unreadable text is logged, since a key not yet written is normal.
    if (auto t = DateTimeText::Parse(text)) return *t;
    if (!text.empty()) Log::Line("Configuration.GetGiftTime ex:unreadable date-time '" + text + "' under " + key);
    return Now() - std::chrono::hours(24);
}

void Configuration::SetGiftTime(const std::string& key, DateTime date) {
    SettingsStore::SetString(key, DateTimeText::Format(date));
}

bool Configuration::FreeAddSongIsOn() const { return SettingsStore::GetInt(CONFIG_STRING::FreeAddSong, 1) == 1; }
void Configuration::SetFreeAddSongOff() { SettingsStore::SetInt(CONFIG_STRING::FreeAddSong, 0); }

bool Configuration::isTutorialAdOn() const { return SettingsStore::GetInt(CONFIG_STRING::TutorialAd, 0) == 1; }
void Configuration::SetTutorialAdOn() { SettingsStore::SetInt(CONFIG_STRING::TutorialAd, 1); }

bool Configuration::isAdAvailable(std::optional<int> currentRunStars) const {
    // Needs at least 3 on the unlock count, or the tutorial flag. Failing both, the stars of the
    // current run decide, and without a run the answer is false.
    if ((CoreData::instance && CoreData::instance->SongUnlockCount() > 2) || isTutorialAdOn()) return true;
    if (!currentRunStars) return false;
    return *currentRunStars >= RemoteVariables::Tutorial_AdsStar;
}

int Configuration::GetABTestID(int caseNumber, const std::string& eventName) const {
    std::string key = std::string(CONFIG_STRING::ABTest) + (eventName.empty() ? abTestName : eventName);
    // The first draw is stored under the test's name and returned from then on, so a player stays
    // in one group. A later call with a different caseNumber still returns the stored id.
    if (SettingsStore::HasKey(key)) return SettingsStore::GetInt(key, 1);
    // The upper bound is one past the last case: two cases draw from Range(1, 3).
    int id = Random::Range(1, caseNumber + 1);
    SettingsStore::SetInt(key, id);
    return id;
}

bool Configuration::IsABTestNew() const {
    if (!activeABTest) return false;
    // A non-zero testCase fixes the group without drawing or storing one; group 2 is the new
    // variant.
    if (testCase != 0) return testCase == 2;
    return GetABTestID(2, "") == 2;
}

// The popup and the screen beneath it are kept apart. Once POPUP_CLOSE is set as the popup,
// GetCurrentLocation reports the screen again without it being set anew.
void Configuration::SetCurrentLocation(LOCATION_NAME location, bool isPopup) {
    (isPopup ? current_popup : current_location) = location;
    AnalyticHelper::Screen(location);
}

std::string Configuration::GetCurrentLocation() const {
    return ToName(current_popup != LOCATION_NAME::POPUP_CLOSE ? current_popup : current_location);
}

void Configuration::IncreaseSession() {
    // Runs before the resets, while the durations still hold the old session's values. Start comes
    // through here too, so at launch End_Session is called before the first Start_Session.
    AnalyticHelper::End_Session();
    sessionDuration = 0;
    playDuration = 0;
    sessionID += 1;
    AnalyticHelper::Start_Session();
}
