#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/SingleInstance.h"
#include "platform/core/Signal.h"
#include "platform/scene/TimedTask.h"

namespace com::Z7K::MobileThird {
struct Z7KConfigData;
}
class UiText;
class SceneObject;

enum class EStorePublishType { AppleStore = 0, GooglePlayStore = 1, SamsungStore = 2, AmazonStore = 3 };

struct KVRStoreGameInfo {
    EStorePublishType _storePublishType = EStorePublishType::GooglePlayStore;
    std::string _nameStore, _urlGameOnStore, _urlDeveloperOnStore, _mailTo;
};

// The social settings file (JSON; its keys are the field names).
struct Z7KSocialSettingInfo {
    std::vector<KVRStoreGameInfo> _storeGameInfos;
    std::string emailContact, linkWebsite, googlePageLink, linkTwitter, linkImageShareFB, linkFacebookPage;
    std::vector<std::string> facebookPermissions;
    std::string facebookQueryFields;
    bool isGetUserInfoFacebook = false, hasInviteFriend = false;
    std::string versionGooglePlayServices;
    bool _isStartGameServicesWhenStart = false, _enableLeaderBoard = false, _enableAchievement = false;

    // Throws on text that is not such a record.
    static Z7KSocialSettingInfo Parse(const std::string& json);
    const KVRStoreGameInfo* GetStoreInfo() const;
    std::string GetUrlGameOnStore() const;
    std::string GetUrlDeveloperOnStore() const;
};

enum class EFieldQueryType { Name = 0, FirstName = 1, LastName = 2, Email = 3, Id = 4, Link = 5, Gender = 6 };

// Sharing a picture of the game, the game's pages and the support mail. The Facebook and
// game-services operations have no desktop form: they answer that nobody is signed in and do
// nothing.
class SocialManager : public SingleInstance<SocialManager> {
public:
    static SocialManager* Instance() { return instance; }

    Z7KSocialSettingInfo socialSettingInfo;
    std::string urlConfigSocial;    // deploy "SocialConfigUrl"; the framework's urlSocial wins
    std::string textConfigDefault;  // assets/Z7K/SocialSettings.json
    bool isOnline = true;
    std::map<std::string, std::string> _dicFacebookUserDetails;
    std::string facebookUserId, strQueryFields;
    bool _isProcessingShareNative = false;
    bool _isLoginGameServiceSuccess = false;

    static inline Signal<> OnLoginFacebookSuccessed, OnLoginFacebookFailed, OnFetchProfile, OnShareFacebookComplete,
        OnShareFacebookError, OnInitFacebookCompleted, OnGetInfoFacebookUserCompleted;
    static inline Signal<bool> OnAuthenticateGameServices;

    // Builds the object under a kept-alive root with its share notice; reads the deployment.
    static SocialManager* Create();

    void ShareNative();
    void ShareNative(const std::string& filePath, const std::string& msg, const std::string& title);
    void TakeScreensho();
    void ContactUs();
    void SendMail() { ContactUs(); }
    // The support mail's address (ContactUs opens it).
    std::string ContactAddress() const;
    void OpenRateGame();
    std::string GetLinkGame() const { return socialSettingInfo.GetUrlGameOnStore(); }
    void OpenLinkDeveloper();
    void OpenLinkFacebookPage();
    void OpenTwitterPage();
    void OpenWebsite();
    void OpenGooglePage();
    std::string GetLinkImageShareFB() const { return socialSettingInfo.linkImageShareFB; }

    bool EnableFacebook() const { return false; }
    bool IsLoginFacebook() const { return false; }
    bool HasFacebookAccessTokenString() const { return false; }
    std::string GetFacebookAccessTokenString() const { return ""; }
    void InitFacebook() {}
    void LoginFacebook() {}
    void LoginFacebook(const std::vector<std::string>&) {}
    void GetInfoFacebookUser() {}
    void AppRequest(const std::vector<std::string>&) {}
    void GetPlayerInfo() {}
    void GetPlayerPicture() {}
    void GetFriends() {}
    void GetInvitableFriends() {}
    void GetScores() {}
    void LoadFriendImgFromID(const std::string&, const std::function<void()>&) {}
    void LoadImageWithFbId(const std::string&) {}
    void LogoutFB() {}
    void ShareFacebook();
    void ShareFacebook(int score);
    void ShareFacebook(const std::string& linkDescription);
    std::string GetFieldFacebook(int type) const;
    // The sign-in dialog hid (false) or showed again (true) the game.
    void OnGameViewShown(bool isGameShown);
    void InitGameServices() {}
    void SigninSocialServices() {}
    void ProcessAuthentication(bool) {}
    void ShowLeaderBoard() {}
    void ShowLeaderBoard(const std::string&) {}
    void SetLeaderBoard(const std::string&, long) {}
    void SetLeaderBoard(const std::string&, long, const std::function<void(bool)>&) {}
    void LogOutServices() {}
    void UnlockAchievement(const std::string&) {}
    void IncrementAchievement(const std::string&, int) {}
    void ShowAchievementsUI() {}
    void CheckUnlockAchievement(const std::string& id, int levelCurrent, int levelUnlock);
    TimedTask IEWaitForSeconds(float seconds, std::function<void()> callback);

    // The notice after a share (what it says; for tests and screenshots).
    SceneObject* shareNotice = nullptr;
    UiText* shareNoticeText = nullptr;
    const std::string& LastSharedPicture() const { return lastShared_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnConfig(const com::Z7K::MobileThird::Z7KConfigData& config, bool success);
    TimedTask DownloadSettings();
    TimedTask ShareTask(std::string filePath, std::string msg, std::string title);
    TimedTask HideNoticeLater(int serial);
    void ShowShareNotice(const std::string& savedTo);
    static void Open(const std::string& url);
    std::uint64_t connection_ = 0;
    int noticeSerial_ = 0;
    std::string lastShared_, lastFolder_;
};
