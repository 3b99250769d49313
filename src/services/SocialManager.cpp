/*
 * Runs picture sharing with its on-screen notice, the store and page links, and the support mail.
 * Create builds the object and the hidden notice; Awake then listens for the framework
 * configuration, whose arrival makes OnConfig start DownloadSettings. That coroutine fills
 * socialSettingInfo, which the links, the mail address and the default share text read afresh at
 * each call, so until it has run they see the struct's initial values. A share passes from
 * ShareNative to ShareTask, then ShowShareNotice, and HideNoticeLater takes the notice down again.
 */
#include "services/SocialManager.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <exception>

#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/EncryptedStore.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"
#include "content/LocalizationManager.h"
#include "services/z7k/BuildManager.h"
#include "services/z7k/ConfigFetch.h"
#include "services/z7k/Z7KCoreManager.h"

using com::Z7K::MobileThird::BuildManager;
using com::Z7K::MobileThird::ConfigFetch;
using com::Z7K::MobileThird::Z7KConfigData;
using com::Z7K::MobileThird::Z7KCoreManager;
using json = nlohmann::json;

namespace {
using F = UiFactory;
constexpr int kLayerOrder = 29400;  // over the game, under the framework's notices and the ads
constexpr double kNoticeSeconds = 6;

// Missing keys and values of another type both give "", because get would throw on a type mismatch
// and one odd field would then lose the whole settings file.
std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only a real JSON true counts: a missing key, the number 1 or the string "true" all read as
// false.
bool Bool(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// Form encoding (spaces as "+"), the escaping the support mail builds on.
std::string FormEscape(const std::string& t) {
    // The loop variable is unsigned because bytes above 127 would be negative as plain char, which
    // isalnum does not accept and which %02X would print with more than two digits. UTF-8 text is
    // escaped byte by byte: "é" becomes "%C3%A9".
    std::string out;
    for (unsigned char c : t) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

// A text in the player's language; the English one while the table lacks the key.
std::string Text(const std::string& key, const std::string& english) {
    // Both an empty answer and the key itself count as a missing entry, so a translation that is
    // spelled exactly like its key also shows the English text.
    std::string t = LocalizationManager::Get(key);
    return t.empty() || t == key ? english : t;
}

// Mail programs read "+" as a plus sign: spaces go as "%20".
std::string MailEscape(const std::string& t) {
    // Replacing every "+" is unambiguous here, since FormEscape has already turned a literal plus
    // into "%2B". "a+b c" goes through "a%2Bb+c" to "a%2Bb%20c".
    std::string e = FormEscape(t), out;
    for (char c : e) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}
}  // namespace

// Tolerant of single fields, strict about the whole: absent or mistyped fields fall back to empty
// or false, while malformed text or a top level that is not an object throws, which
// DownloadSettings catches.
Z7KSocialSettingInfo Z7KSocialSettingInfo::Parse(const std::string& text) {
    json j = json::parse(text);  // throws on malformed text
    if (!j.is_object()) throw std::runtime_error("the social settings are not an object");
    Z7KSocialSettingInfo r;
    if (auto it = j.find("_storeGameInfos"); it != j.end() && it->is_array()) {
        for (const json& s : *it) {
            if (!s.is_object()) continue;
            KVRStoreGameInfo g;
            if (auto t = s.find("_storePublishType"); t != s.end() && t->is_number_integer()) {
                long v = t->get<long>();
                // Checked before the cast so that no value outside 0 to 3 becomes an enum. The
                // whole entry is dropped, whereas an entry with no integer type at all stays in
                // the list with the field's default.
                if (v < 0 || v > 3) continue;  // a store this game does not know
                g._storePublishType = static_cast<EStorePublishType>(v);
            }
            g._nameStore = Str(s, "_nameStore");
            g._urlGameOnStore = Str(s, "_urlGameOnStore");
            g._urlDeveloperOnStore = Str(s, "_urlDeveloperOnStore");
            g._mailTo = Str(s, "_mailTo");
            r._storeGameInfos.push_back(g);
        }
    }
    r.emailContact = Str(j, "emailContact");
    r.linkWebsite = Str(j, "linkWebsite");
    r.googlePageLink = Str(j, "googlePageLink");
    r.linkTwitter = Str(j, "linkTwitter");
    r.linkImageShareFB = Str(j, "linkImageShareFB");
    r.linkFacebookPage = Str(j, "linkFacebookPage");
    // The settings file keeps its own spelling of the key.
    if (auto it = j.find("facebookPermisions"); it != j.end() && it->is_array())
        for (const json& p : *it)
            if (p.is_string()) r.facebookPermissions.push_back(p.get<std::string>());
    r.facebookQueryFields = Str(j, "facebookQueryFields");
    r.isGetUserInfoFacebook = Bool(j, "isGetUserInfoFacebook");
    r.hasInviteFriend = Bool(j, "hasInviteFriend");
    r.versionGooglePlayServices = Str(j, "versionGooglePlayServices");
    r._isStartGameServicesWhenStart = Bool(j, "_isStartGameServicesWhenStart");
    r._enableLeaderBoard = Bool(j, "_enableLeaderBoard");
    r._enableAchievement = Bool(j, "_enableAchievement");
    return r;
}

// The first Google Play entry wins. The pointer leads into _storeGameInfos, so it must not be kept
// across a new download, which replaces the list; null means there is no such entry.
const KVRStoreGameInfo* Z7KSocialSettingInfo::GetStoreInfo() const {
    for (const auto& s : _storeGameInfos)
        if (s._storePublishType == EStorePublishType::GooglePlayStore) return &s;
    return nullptr;
}
// Without a Google Play entry the address is empty, which Open ignores, so the rating link then
// does nothing.
std::string Z7KSocialSettingInfo::GetUrlGameOnStore() const {
    const auto* s = GetStoreInfo();
    return s ? s->_urlGameOnStore : "";
}
std::string Z7KSocialSettingInfo::GetUrlDeveloperOnStore() const {
    const auto* s = GetStoreInfo();
    return s ? s->_urlDeveloperOnStore : "";
}

SocialManager* SocialManager::Create() {
    SceneObject* obj = SceneObject::Create("SocialManager");
    auto* social = obj->AddComponent<SocialManager>();
    social->urlConfigSocial = DeploySettings::GetString("SocialConfigUrl", "");
    social->isOnline = DeploySettings::GetBool("Z7KIsOnline", true);
    social->textConfigDefault = ConfigFetch::Asset("Z7K/SocialSettings.json");
    if (BuildManager::builds.empty()) BuildManager::InitForThisBuild();

    // The share notice: where the picture went and that the text is ready to paste.
    UiCanvas* canvas = F::Canvas("SocialLayer", kLayerOrder);
    canvas->gameObject()->SetParent(obj);
    auto pill = UiSprite::Make(TextureGenerator::RoundedRect(64, 64, 26, {1, 1, 1, 1}));
    // The border equals the 26 passed for the corners, so slicing keeps the corners unstretched
    // and only the 64 - 2 * 26 = 12 pixels in the middle grow with the panel or button.
    pill->border = {26, 26, 26, 26};
    UiImage* panel = F::Image(canvas->gameObject(), "ShareNotice", {0.09f, 0.07f, 0.2f, 0.94f}, pill);
    panel->type = UiImage::Type::Sliced;
    F::Rt(panel)->SetPoint({0.5f, 0}, {0, 330}, {660, 230});
    UiText* text = F::Text(panel->gameObject(), "Text", "", 30, {1, 1, 1, 1});
    text->bestFit = true;
    F::Rt(text)->SetPoint({0.5f, 1}, {0, -70}, {610, 120});
    UiButton* open = F::Button(panel->gameObject(), "OpenFolder", pill, Text("OPEN_FOLDER", "Open folder"),
                               {1, 1, 1, 1}, 32);
    if (auto* img = open->gameObject()->GetComponent<UiImage>()) {
        img->type = UiImage::Type::Sliced;
        img->color = {0.2f, 0.78f, 0.45f, 1};
    }
    F::Rt(open)->SetPoint({0.5f, 0}, {0, 50}, {300, 70});
    // The folder is looked up at the click, not now, so this one connection serves every later
    // share.
    open->onClick.Connect([social] {
        if (!social->lastFolder_.empty()) OsServices::OpenFolder(social->lastFolder_);
    });
    panel->gameObject()->SetActive(false);
    social->shareNotice = panel->gameObject();
    social->shareNoticeText = text;
    return social;
}

void SocialManager::Awake() {
    ClaimInstance();
    // A second instance stops here without subscribing, so only the claimed one reacts to the
    // configuration.
    if (!IsInstance()) return;
    connection_ = Z7KCoreManager::OnDownloadZ7KConfigCompleted.Connect(
        [this](const Z7KConfigData& c, bool ok) { OnConfig(c, ok); });
}

void SocialManager::OnDestroy() {
    // The handler captured this, so it has to be disconnected before the object is gone. Zero
    // stands for "not connected".
    if (connection_) Z7KCoreManager::OnDownloadZ7KConfigCompleted.Disconnect(connection_);
    connection_ = 0;
    SingleInstance<SocialManager>::OnDestroy();
}

// The success flag is ignored: after a failed configuration download the settings are still
// fetched, from the address already set. When isOnline is false nothing is started, so the bundled
// default text is not parsed either.
void SocialManager::OnConfig(const Z7KConfigData& config, bool) {
    if (!isOnline) return;
    // Given next to the framework configuration, as the ad configurations are.
    if (!config.urlSocial.empty())
        urlConfigSocial = ConfigFetch::Resolve(Z7KCoreManager::instance ? Z7KCoreManager::instance->urlConfig : "",
                                               config.urlSocial);
    StartCoroutine(DownloadSettings());
}

TimedTask SocialManager::DownloadSettings() {
    std::string text;
    // The callback writes into a local of this coroutine's frame, which stays alive because the
    // fetch is awaited before the function goes on.
    TimedTask fetch = ConfigFetch::Text(urlConfigSocial, textConfigDefault,
                                        [&text](const std::string& t, bool) { text = t; }, "SocialManager.DownloadSettings");
    co_await fetch;
    if (text.empty()) co_return;
    try {
        // Parse returns a complete new struct, so if it throws the assignment never happens and
        // the earlier settings stay in use.
        socialSettingInfo = Z7KSocialSettingInfo::Parse(text);
        Log::Line("SocialManager.DownloadSettings read " + std::to_string(socialSettingInfo._storeGameInfos.size()) +
                  " stores");
    } catch (const std::exception& e) {
        Log::Line(std::string("SocialManager.DownloadSettings ex:") + e.what());
    }
}

// Three empty strings ask ShareTask for a picture of the screen, the default text and the game's
// name as title.
void SocialManager::ShareNative() { ShareNative("", "", ""); }

void SocialManager::ShareNative(const std::string& filePath, const std::string& msg, const std::string& title) {
    if (_isProcessingShareNative) return;
    StartCoroutine(ShareTask(filePath, msg, title));
}

// The strings are taken by value because the coroutine suspends at once and outlives the caller's
// arguments.
TimedTask SocialManager::ShareTask(std::string filePath, std::string msg, std::string title) {
    co_await EndOfFrame{};
    if (filePath.empty() || !Files::Exists(filePath)) {
        co_await EndOfFrame{};
        // The notice of an earlier share is not part of the picture.
        if (shareNotice) shareNotice->SetActive(false);
        // A path to a file that does not exist is forgotten here; if the capture or the write then
        // fails, the path stays empty and the share below is skipped.
        filePath.clear();
        if (PicturePtr shot = Screenshot::Capture()) {
            Files::EnsureDir(Files::CacheDir());
            std::string path = Files::CacheDir() + "/CaptureScreen.png";
            if (Screenshot::WritePng(*shot, path)) {
                Log::Line("SocialManager.ShareNative " + path);
                filePath = path;
            }
        } else {
            Log::Line("SocialManager.ShareNative ex:no picture of the screen (nothing is drawn)");
        }
    }
    if (msg.empty())
        msg = "Join with me and play " + BuildManager::GetGameName() + " at here " + socialSettingInfo.GetUrlDeveloperOnStore();
    if (title.empty()) title = BuildManager::GetGameName();
    // With no picture there is neither a share nor a notice; the text is not shared by itself.
    if (!filePath.empty()) {
        std::string saved = OsServices::Share(filePath, msg);
        ShowShareNotice(saved);
    }
    _isProcessingShareNative = false;
}

void SocialManager::ShowShareNotice(const std::string& savedTo) {
    if (!shareNotice || !shareNoticeText) return;
    const std::string ready = Text("SHARE_TEXT_READY", "The text is on the clipboard, ready to paste.");
    if (savedTo.empty()) {
        // Clearing the folder also hides the button further down, so it cannot open the folder of
        // an earlier share.
        lastFolder_.clear();
        shareNoticeText->SetText(Text("SHARE_NOT_SAVED", "The picture could not be saved.") + "\n" + ready);
    } else {
        lastShared_ = savedTo;
        // Cuts the file name off: "/home/me/Pictures/a.png" leaves "/home/me/Pictures".
        lastFolder_ = savedTo.substr(0, savedTo.rfind('/'));
        std::string saved = Text("SHARE_SAVED", "Picture saved in {0}");
        // The 3 is the length of "{0}". A translation without the placeholder is shown unchanged,
        // just without the folder.
        if (auto at = saved.find("{0}"); at != std::string::npos) saved.replace(at, 3, lastFolder_);
        shareNoticeText->SetText(saved + "\n" + ready);
    }
    // The name must match the one Create gives the button.
    if (auto* open = shareNotice->Find("OpenFolder")) open->SetActive(!lastFolder_.empty());
    shareNotice->SetActive(true);
    // Each showing takes a new serial number, which makes the timers of earlier showings stale.
    StartCoroutine(HideNoticeLater(++noticeSerial_));
}

TimedTask SocialManager::HideNoticeLater(int serial) {
    co_await WaitRealSeconds{kNoticeSeconds};
    // Only the latest timer may hide the notice. With shares at seconds 0 and 4, the first timer
    // wakes at 6 holding 1 while the serial is 2 and does nothing; the second hides the notice at
    // 10.
    if (serial == noticeSerial_ && shareNotice) shareNotice->SetActive(false);
}

void SocialManager::TakeScreensho() {
    StartCoroutine([]() -> TimedTask { co_await EndOfFrame{}; }());
}

// Subject and body are escaped, the address itself goes in as configured. A game "Ball" at version
// "1.2" gets the subject "Ball%20%5B1.2%5D%20Support".
std::string SocialManager::ContactAddress() const {
    return "mailto:" + socialSettingInfo.emailContact + "?subject=" +
           MailEscape(BuildManager::GetGameName() + " [" + BuildManager::GetVersion() + "] Support") +
           "&body=" + MailEscape("Feedback:");
}

void SocialManager::ContactUs() { Open(ContactAddress()); }

// Shared exit of the link methods; an address the settings leave empty makes the call a no-op.
void SocialManager::Open(const std::string& url) {
    if (url.empty()) return;
    OsServices::OpenUrl(url);
}

void SocialManager::OpenRateGame() { Open(socialSettingInfo.GetUrlGameOnStore()); }
void SocialManager::OpenLinkDeveloper() { Open(socialSettingInfo.GetUrlDeveloperOnStore()); }
void SocialManager::OpenLinkFacebookPage() { Open(socialSettingInfo.linkFacebookPage); }
void SocialManager::OpenTwitterPage() { Open(socialSettingInfo.linkTwitter); }
void SocialManager::OpenWebsite() { Open(socialSettingInfo.linkWebsite); }
void SocialManager::OpenGooglePage() { Open(socialSettingInfo.googlePageLink); }

void SocialManager::ShareFacebook() {
    // Reads what a share would carry; there is nothing on a desktop to share it to.
    (void)socialSettingInfo.GetUrlGameOnStore();
    (void)BuildManager::GetGameName();
}
void SocialManager::ShareFacebook(int) { ShareFacebook(); }
void SocialManager::ShareFacebook(const std::string&) { ShareFacebook(); }

std::string SocialManager::GetFieldFacebook(int type) const {
    static const char* kFields[] = {"name", "first_name", "last_name", "email", "id", "link", "gender"};
    // The bounds follow the seven names above and must change with them. Type 3 looks up "email";
    // a detail that is not stored gives "" just like a type out of range.
    if (type < 0 || type > 6) return "";
    auto it = _dicFacebookUserDetails.find(kFields[type]);
    return it == _dicFacebookUserDetails.end() ? "" : it->second;
}

// Hiding the game stops scaled time; showing it sets the scale to 1, whatever it was before.
void SocialManager::OnGameViewShown(bool isGameShown) { Time::timeScale = isGameShown ? 1.0f : 0.0f; }

// Reaching the level is enough: level 5 unlocks an achievement set at 5. The flag is written once
// and is not taken back here when the level is lower later.
void SocialManager::CheckUnlockAchievement(const std::string& id, int levelCurrent, int levelUnlock) {
    if (levelCurrent >= levelUnlock && !EncryptedStore::GetBool(id, false)) EncryptedStore::SetBool(id, true);
}

// The callback is held by value in the coroutine until the wait ends, so whatever it captures by
// reference must live that long. An empty one is allowed.
TimedTask SocialManager::IEWaitForSeconds(float seconds, std::function<void()> callback) {
    co_await WaitSeconds{seconds};
    if (callback) callback();
}
