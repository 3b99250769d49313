/*
 * Connects the game's Services interfaces to the managers that do the work. The adapters that sit
 * on a singleton look it up again on every call, so it may appear or vanish during the run;
 * meanwhile getters give a neutral value and actions do nothing. Others forward straight to static
 * functions. GameServices creates the adapters on its first call, puts their addresses in one
 * constant table and returns that same table from then on.
 */
#include "app/GameServices.h"

#include "audio/SoundManager.h"
#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/Util.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/SettingsStore.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/SocialManager.h"
#include "services/z7k/AdsManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"

namespace {
// Each answers as its base (off) while its singleton is absent: the one place that asks.
struct Sound : Services::Sound {
    // Read on each call and not stored: the adapter is static, and a kept pointer would stay null
    // or go stale when the manager is created or replaced later.
    static SoundManager* s() { return SoundManager::instance; }
    void PlayDiamond() override {
        if (s()) s()->PlayDiamond();
    }
    void PlayImpactExtend() override {
        if (s()) s()->PlayImpactExtend();
    }
    void PlayCheckPoint() override {
        if (s()) s()->PlayCheckPoint();
    }
    void PlayCoins() override {
        if (s()) s()->PlayCoins();
    }
    void PlayDie() override {
        if (s()) s()->PlayDie();
    }
    void PlayGameCompleted() override {
        if (s()) s()->PlayGameCompleted();
    }
    void PlayStar() override {
        if (s()) s()->PlayStar();
    }
    void PlayButton() override {
        if (s()) s()->PlayGameButton();
    }
};

// Readiness has separate steps here: the SDK object may be absent, present but not ready, or
// present without a music source. Ready and Loaded test different ones, so neither stands in for
// the other.
struct Music : Services::Music {
    static SuperpoweredSDK* m() { return SuperpoweredSDK::instance; }
    bool Ready() const override { return m() && m()->isReady; }
    float Length() const override { return m() ? m()->musicLength : 0; }
    bool Loaded() const override { return m() && m()->_musicSource; }
    bool Playing() const override { return m() && m()->IsPlaying(); }
    float Position() const override { return m() ? m()->GetPosition() : 0; }
    void SetPosition(float at, bool andStop) override {
        if (m()) m()->SetPosition(at, andStop);
    }
    void SetVolume(float v) override {
        // Loaded has already checked both the SDK and its source, so this line can go through both
        // pointers. Testing m() alone would not cover a null source.
        if (Loaded()) m()->_musicSource->SetVolume(v);
    }
    void SmoothPlay(float s) override {
        if (m()) m()->SmoothPlay(s);
    }
    void SmoothStop(float s) override {
        if (m()) m()->SmoothStop(s);
    }
    void Prefetch(const std::string& path) override {
        if (m()) m()->PrefetchMusic(path);
    }
    void Load(const std::string& path, bool loop) override {
        if (m()) m()->LoadMusic(path, false, loop);
    }
    void Take(const std::string& path, AudioClipPtr clip) override {
        // The clip is moved into the SDK's table under its path, replacing an entry already there.
        // With no SDK it is simply dropped.
        if (m()) m()->_dicAudioClipMusic[path] = std::move(clip);
    }
    void SetSpeed(float speed) override {
        if (m()) m()->SetSpeed(speed);
    }
    void UpdateLength() override {
        if (m()) m()->UpdateMusicLength();
    }
};

struct PlayerData : Services::PlayerData {
    static CoreData* d() { return CoreData::instance; }
    std::shared_ptr<Item> CurrentSong() const override { return d() ? d()->GetCurrentSong() : nullptr; }
    void SetCurrentSong(const std::string& song) override {
        if (d()) d()->SetCurrentSong(song);
    }
    int SelectedTheme(const std::string& song) const override { return d() ? d()->GetSelectedTheme(song) : 0; }
    bool NewChallenge() const override { return d() && d()->CheckNewChallenge(); }
    int BestScore(const std::string& song) const override { return d() ? d()->GetBestScore(song) : 0; }
    int Diamonds() const override { return d() ? d()->GetDiamonds() : 0; }
    int BestStars(const std::string& song) const override { return d() ? d()->GetBestStars(song) : 0; }
    void SetBestStars(int stars, const std::string& song) override {
        if (d()) d()->SetBestStars(stars, song);
    }
    // The fallback is passed on for CoreData to use. With no CoreData it plays no part and the
    // answer is HIDE.
    SONGTYPE SongType(const std::string& song, const std::string& fallback) const override {
        return d() ? d()->GetSongType(song, fallback) : SONGTYPE::HIDE;
    }
    void OpenSong(const std::string& song) override {
        if (d()) d()->SetOpenSong(song, true);
    }
    // Goes straight to the settings store and not through CoreData, so runs are counted even while
    // that is absent. A missing key reads as 0, so the first run stores 1.
    void CountRun() override { SettingsStore::SetInt("PlayCount", SettingsStore::GetInt("PlayCount", 0) + 1); }
    // The gradient of the selected ball, or nullopt when there is no CoreData or its list is
    // empty.
    std::optional<Gradient> BallTrail() const override {
        // The empty test also protects the fallback below, which reads element 0.
        if (!d() || d()->ballGradient.empty()) return std::nullopt;
        const auto& all = d()->ballGradient;
        int id = d()->GetSelectedBall();
        // An id outside the list falls back to the first gradient: with 3 gradients, id 2 gives
        // the third, while 5 or -1 gives the first. The size is cast to int so that a negative id
        // is not compared as a huge unsigned number.
        return all[id >= 0 && id < static_cast<int>(all.size()) ? id : 0];
    }
};

struct Settings : Services::Settings {
    static Configuration* c() { return Configuration::instance; }
    bool Tutorial() const override { return c() && c()->isTutorial; }
    bool Debug() const override { return c() && c()->isDebug; }
    // The exception among these flags: without a Configuration music counts as on, where the
    // others answer false.
    bool MusicOn() const override { return !c() || c()->musicIsOn; }
    bool AdAvailable(std::optional<int> stars) const override { return c() && c()->isAdAvailable(stars); }
    void SetTutorialAdOn() override {
        if (c()) c()->SetTutorialAdOn();
    }
    void AddPlayDuration(float seconds) override {
        // Adds to the running total, so callers pass the time since their last call and not the
        // total so far.
        if (c()) c()->playDuration += seconds;
    }
    void SetLocation(LOCATION_NAME where) override {
        if (c()) c()->SetCurrentLocation(where, false);
    }
    int ABTestGroup(int groups, const std::string& test) const override { return c() ? c()->GetABTestID(groups, test) : 0; }
    float PlayDuration() const override { return c() ? c()->playDuration : 0; }
    void EndTutorial() override {
        if (c()) c()->isTutorial = false;
    }
    const AnimationCurve& DefaultCurve() const override {
        // The qualified name calls the base version directly; a plain DefaultCurve() would call
        // this override again without end. Both branches are references, so no temporary is made,
        // and the one into Configuration is valid only as long as that object lives.
        return c() ? c()->defaultCurve : Services::Settings::DefaultCurve();
    }
};

struct Catalogue : Services::Catalogue {
    static RemoteFilesData* r() { return RemoteFilesData::instance; }
    bool IsLocalSong(const std::string& song) const override { return r() && r()->IsLocalSong(song); }
    // Not just the opposite of IsLocalSong: with no RemoteFilesData both answer false, so an
    // unknown song gets no board.
    bool HasBoard(const std::string& song) const override { return r() && !r()->IsLocalSong(song); }
    // Returns a reference to the live list, not a copy, so later changes to the catalogue show
    // through it. The base's list stands in when there is no catalogue.
    const ItemList& Songs() const override { return r() ? r()->songList : Services::Catalogue::Songs(); }
    bool FileIsOld(const std::string& song) override { return r() && r()->IsNewData(song); }
    FILE_DATA_STATUS FileStatus() const override { return r() ? r()->currentFileStatus : FILE_DATA_STATUS::NONE; }
    std::optional<std::string> FileError() const override { return r() ? r()->GetError() : std::nullopt; }
    // Only marks the status as READY and starts no fetch, so a caller waiting on FileStatus goes
    // on with the file it has.
    void KeepOlderFile() override {
        if (r()) r()->currentFileStatus = FILE_DATA_STATUS::READY;
    }
    void Fetch(const std::string& song) override {
        if (r()) r()->PrepareRemoteData(song);
    }
    float FetchProgress() const override { return r() ? r()->GetProgress() : 0; }
    // A static call that needs no instance, so this works even when the rest of the catalogue is
    // off.
    void DropFile(const std::string& song) override { RemoteFilesData::DeleteLocalFile(song); }
};

struct Cloud : Services::Cloud {
    // A rank of 0 means none is known: not signed in, or the friends are not loaded yet.
    long long FriendRank(const std::string& board) const override {
        // SignedIn must be asked first. The code relies on it being true only while the instance
        // and its user exist, as neither pointer is tested here.
        if (!CoreUser::SignedIn() || !CoreUser::instance->loadedFriend) return 0;
        return CoreUser::instance->user->GetMyRank(board);
    }
    void ReportScore(int score, const std::string& song) override { CoreUser::ReportScore(score, song); }
};

struct Social : Services::Social {
    bool CanShare() const override { return SocialManager::Instance() != nullptr; }
    void Share() override {
        // Instance() is called once and its result kept, so the pointer tested is the one used.
        if (SocialManager* s = SocialManager::Instance()) s->ShareNative();
    }
};

struct Texts : Services::Texts {
    std::string Get(const std::string& key) const override {
        // Without a LocalizationManager the key itself is returned, so the caller still has some
        // text to show.
        return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    }
};

struct Messages : Services::Messages {
    void Show(const std::string& text, int followUp) override { Util::ShowMessage(text, followUp); }
    void ShowPending() override { Util::ShowPendingMessages(); }
};

// Works with two different classes called AdsManager. Reward videos and interstitial requests go
// to the global one, while interstitials are shown by the one in the com::Z7K::MobileThird
// namespace.
struct Ads : Services::Ads {
    static AdsManager* a() { return AdsManager::instance; }
    bool Available() const override { return a() != nullptr; }
    bool Rewarding(VIDEOREWARD kind) const override { return a() && a()->rewardType == kind; }
    void ShowRewardVideo(VIDEOREWARD kind, bool wait) override {
        if (a()) a()->ShowRewardAds(kind, nullptr, wait);
    }
    void RequestInterstitialVideo() override {
        if (a()) a()->RequestInterstitialVideo();
    }
    void ShowInterstitial() override {
        // This singleton is tested on its own: Available() speaks only for the other manager, so
        // an interstitial may be shown while that answers false.
        if (auto* mediation = com::Z7K::MobileThird::AdsManager::instance) mediation->ShowInterstitialAds();
    }
};

struct Analytics : Services::Analytics {
    void Song(SONG_STATUS st, const Item& song, float songTime, int count, SONG_PLAY_COST cost) override {
        AnalyticHelper::Song(st, song, songTime, count, cost);
    }
    void Tutorial(const std::string& name, float totalTime, int score, int stars, int revivals, int retries) override {
        AnalyticHelper::Tutorial(name, totalTime, score, stars, revivals, retries);
    }
    void Fire(FIRE_EVENT type, const nlohmann::json& data) override { AnalyticHelper::FireEvent(type, data); }
};
}  // namespace

// The adapters are function statics, built on the first call and kept until the program ends, so
// the addresses in the table stay valid for callers that hold on to it. They are declared before
// the table and are therefore destroyed after it.
const Services& GameServices() {
    static Sound sound;
    static Music music;
    static PlayerData player;
    static Settings settings;
    static Catalogue catalogue;
    static Texts texts;
    static Messages messages;
    static Ads ads;
    static Analytics analytics;
    static Cloud cloud;
    static Social social;
    // The lambda runs once and lets the table be filled field by field yet stay const afterwards.
    // A new service needs both a static above and an assignment here; without the assignment its
    // field keeps whatever Services starts it with.
    static const Services game = [] {
        Services s;
        s.sound = &sound;
        s.music = &music;
        s.player = &player;
        s.settings = &settings;
        s.catalogue = &catalogue;
        s.texts = &texts;
        s.messages = &messages;
        s.ads = &ads;
        s.analytics = &analytics;
        s.cloud = &cloud;
        s.social = &social;
        return s;
    }();
    return game;
}
