#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Gradient.h"
#include "content/ItemList.h"
#include "content/SONGTYPE.h"
#include "platform/scene/AnimationCurve.h"
#include "services/AnalyticsEnums.h"

class AudioClip;
class Item;
enum class VIDEOREWARD : std::int32_t;
enum class FILE_DATA_STATUS : int;

// The services a scene's objects reach, handed to the scene builders in one context (a service
// locator). Each is an interface whose base answers "off": no sound card, no ads, no player data
// is a service that does nothing, not a null pointer to check at every call. The game's forms,
// over the long-lived singletons, are made once in app/ (GameServices); a test builds a scene
// with the null forms and swaps in the one it watches.
struct Services {
    // Effect sounds.
    struct Sound {
        virtual ~Sound() = default;
        virtual void PlayDiamond() {}
        virtual void PlayImpactExtend() {}
        virtual void PlayCheckPoint() {}
        virtual void PlayCoins() {}
        virtual void PlayDie() {}
        virtual void PlayGameCompleted() {}
        virtual void PlayStar() {}
        virtual void PlayButton() {}
    };
    // The song player. Off: not ready, nothing loaded, silent.
    struct Music {
        virtual ~Music() = default;
        virtual bool Ready() const { return false; }
        virtual float Length() const { return 0; }
        virtual bool Loaded() const { return false; }  // has a source to play
        virtual bool Playing() const { return false; }
        virtual float Position() const { return 0; }
        virtual void SetPosition(float, bool /*andStop*/) {}
        virtual void SetVolume(float) {}
        virtual void SmoothPlay(float) {}
        virtual void SmoothStop(float) {}
        virtual void SetSpeed(float) {}
        // A song's load (SongLoad). Off: nothing decodes, so nothing gets ready.
        virtual void Prefetch(const std::string& /*path*/) {}  // decoding starts early, unplayed
        virtual void Load(const std::string& /*path*/, bool /*loop*/) {}
        virtual void Take(const std::string& /*path*/, std::shared_ptr<const AudioClip>) {}  // decoded elsewhere
        virtual void UpdateLength() {}
    };
    // The player's data. Off: no song chosen, no records.
    struct PlayerData {
        virtual ~PlayerData() = default;
        virtual std::shared_ptr<Item> CurrentSong() const { return nullptr; }
        virtual void SetCurrentSong(const std::string& /*song*/) {}
        virtual int SelectedTheme(const std::string& /*song*/) const { return 0; }
        virtual bool NewChallenge() const { return false; }
        virtual int BestScore(const std::string& /*song*/) const { return 0; }
        virtual std::optional<Gradient> BallTrail() const { return std::nullopt; }  // the chosen ball's
        virtual int Diamonds() const { return 0; }
        virtual int BestStars(const std::string& /*song*/) const { return 0; }
        virtual void SetBestStars(int /*stars*/, const std::string& /*song*/) {}
        // Off: no song is listed for the player.
        virtual SONGTYPE SongType(const std::string& /*song*/, const std::string& /*fallback*/) const { return SONGTYPE::HIDE; }
        virtual void OpenSong(const std::string& /*song*/) {}
        virtual void CountRun() {}  // one more run started (not a revive): the rating prompt waits on it
    };
    // The player's settings and the session's state. Off: the defaults of a fresh start.
    struct Settings {
        virtual ~Settings() = default;
        virtual bool Tutorial() const { return false; }
        virtual bool Debug() const { return false; }
        virtual bool MusicOn() const { return true; }
        virtual bool AdAvailable(std::optional<int> /*runStars*/) const { return false; }
        virtual void SetTutorialAdOn() {}
        virtual void AddPlayDuration(float /*seconds*/) {}
        virtual void SetLocation(LOCATION_NAME) {}  // where the player is, for the reports
        virtual int ABTestGroup(int /*groups*/, const std::string& /*test*/) const { return 0; }
        virtual float PlayDuration() const { return 0; }  // play seconds of this session
        virtual void EndTutorial() {}
        // The ease of the tiles' fly-in.
        virtual const AnimationCurve& DefaultCurve() const {
            static const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
            return ease;
        }
    };
    // The song catalogue. Off: an empty one.
    struct Catalogue {
        virtual ~Catalogue() = default;
        virtual bool IsLocalSong(const std::string& /*song*/) const { return false; }
        // The catalogue's song has a leaderboard (it is not the player's own file).
        virtual bool HasBoard(const std::string& /*song*/) const { return false; }
        virtual const ItemList& Songs() const {
            static const ItemList none;
            return none;
        }
        // The file of the song about to play (SongLoad). Off: no file is ever in place.
        virtual bool FileIsOld(const std::string& /*song*/) { return false; }  // must be fetched first
        virtual FILE_DATA_STATUS FileStatus() const { return FILE_DATA_STATUS{}; }
        virtual std::optional<std::string> FileError() const { return std::nullopt; }
        virtual void KeepOlderFile() {}  // the fetch failed: the older copy plays
        virtual void Fetch(const std::string& /*song*/) {}
        virtual float FetchProgress() const { return 0; }
        virtual void DropFile(const std::string& /*song*/) {}  // it did not decode: fetched again next time
    };
    // The player's account and friends. Off: signed out.
    struct Cloud {
        virtual ~Cloud() = default;
        virtual long long FriendRank(const std::string& /*board*/) const { return 0; }  // 0: none known
        virtual void ReportScore(int /*score*/, const std::string& /*song*/) {}
    };
    struct Social {
        virtual ~Social() = default;
        virtual bool CanShare() const { return false; }
        virtual void Share() {}
    };
    // Texts in the player's language. Off: the key itself.
    struct Texts {
        virtual ~Texts() = default;
        virtual std::string Get(const std::string& key) const { return key; }
    };
    // Messages to the player (a popup). Off: none shown.
    struct Messages {
        virtual ~Messages() = default;
        virtual void Show(const std::string& /*text*/, int /*followUp*/) {}
        virtual void ShowPending() {}  // those raised before the scene could show them
    };
    // Off: no ads, so nothing offered for a video.
    struct Ads {
        virtual ~Ads() = default;
        virtual bool Available() const { return false; }
        virtual bool Rewarding(VIDEOREWARD) const { return false; }  // the video shown pays for that
        virtual void ShowRewardVideo(VIDEOREWARD, bool /*wait*/) {}
        virtual void RequestInterstitialVideo() {}
        virtual void ShowInterstitial() {}  // the mediation's own count paces them
    };
    struct Analytics {
        virtual ~Analytics() = default;
        virtual void Song(SONG_STATUS, const Item&, float /*songTime*/, int /*count*/, SONG_PLAY_COST) {}
        virtual void Tutorial(const std::string& /*name*/, float /*totalTime*/, int /*score*/, int /*stars*/,
                              int /*revivals*/, int /*retries*/) {}
        virtual void Fire(FIRE_EVENT, const nlohmann::json& /*data*/) {}
    };

    Sound* sound = &null<Sound>();
    Music* music = &null<Music>();
    PlayerData* player = &null<PlayerData>();
    Settings* settings = &null<Settings>();
    Catalogue* catalogue = &null<Catalogue>();
    Texts* texts = &null<Texts>();
    Messages* messages = &null<Messages>();
    Ads* ads = &null<Ads>();
    Cloud* cloud = &null<Cloud>();
    Social* social = &null<Social>();
    Analytics* analytics = &null<Analytics>();

    // Every service off.
    static const Services& Null() {
        static const Services none;
        return none;
    }

private:
    template <typename T>
    static T& null() {
        static T off;
        return off;
    }
};
