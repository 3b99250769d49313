/*
 * Tests SocialManager together with the stores and system services it relies on: the addresses it
 * builds and opens, the settings record it reads, its answers when nobody is signed in, sealed
 * achievement flags and the notice after sharing a picture. Opened addresses are read back from
 * OsServices, and flags from EncryptedStore or, in their raw form, from SettingsStore. These are
 * process-wide, so the fixture resets OsServices and closes the encrypted store around the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/loop/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/OsServices.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/EncryptedStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiText.h"
#include "services/SocialManager.h"
#include "services/z7k/BuildManager.h"
#include "support/ServicesTestBase.h"
#include "support/TempDir.h"

namespace {
using com::Z7K::MobileThird::BuildManager;

class SocialManagerTest : public ServicesTestBase {
protected:
    // The build list is static and the tests write into it, one of them even clearing it, so it is
    // initialised before each test and before the component is made.
    void SetUp() override {
        ServicesTestBase::SetUp();
        OsServices::Reset();
        BuildManager::InitForThisBuild();
        social = SceneObject::Create("SocialManager")->AddComponent<SocialManager>();
    }
    void TearDown() override {
        EncryptedStore::Close();
        OsServices::Reset();
        ServicesTestBase::TearDown();
    }
    // Belongs to its scene object, so the fixture never deletes it.
    SocialManager* social = nullptr;
};

// In a mailto address a plus sign stands for itself, so an escaped space must be %20. The brackets
// around the version become %5B and %5D, and the colon after Feedback becomes %3A.
TEST_F(SocialManagerTest, SupportMailEscapesSpacesAsPercent20NeverPlus) {
    social->socialSettingInfo.emailContact = "help@beatbounce.game";
    BuildManager::builds[0].GameName = "Beat Bounce";
    BuildManager::builds[0].Version = "1.2.3";
    EXPECT_EQ(social->ContactAddress(),
              "mailto:help@beatbounce.game?subject=Beat%20Bounce%20%5B1.2.3%5D%20Support&body=Feedback%3A");
    social->ContactUs();
    EXPECT_EQ(OsServices::LastOpenedUrl(), social->ContactAddress());
    // Without a build record the framework's placeholders stand in.
    BuildManager::builds.clear();
    EXPECT_NE(social->ContactAddress().find("Game%20Name%20Demo%20%5BVersion%20Demo%5D"), std::string::npos);
}

TEST_F(SocialManagerTest, OnlyWebAndMailAddressesFromTheSettingsAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://beatbounce.game", true},   {"HTTP://beatbounce.game/x", true}, {"mailto:a@b.c", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},      {"smb://host/share", false},
        {"/home/player/.bashrc", false},     {"", false},
    };
    for (const auto& c : cases) {
        // Clears the address opened by the case before, which could otherwise be taken for this
        // one's.
        OsServices::Reset();
        social->socialSettingInfo.linkWebsite = c.url;
        social->OpenWebsite();
        // For the empty address, "nothing opened" and "opened as given" are both an empty string.
        // The test of the first character makes that case count as not opened.
        EXPECT_EQ(OsServices::LastOpenedUrl() == c.url && *c.url, c.opened) << c.url;
    }
}

// Of the three stores, type 9 is dropped, leaving types 0 and 1. The addresses come from type 1
// although it is not the first in the list.
TEST_F(SocialManagerTest, SettingsRecordReadsItsFieldsAndPicksTheGooglePlayStore) {
    auto r = Z7KSocialSettingInfo::Parse(R"({
        "_storeGameInfos": [
            {"_storePublishType": 0, "_urlGameOnStore": "https://apple/x"},
            {"_storePublishType": 9, "_urlGameOnStore": "https://unknown"},
            {"_storePublishType": 1, "_urlGameOnStore": "https://play/x", "_urlDeveloperOnStore": "https://play/dev"}],
        "emailContact": "a@b.c", "linkTwitter": "https://t/x", "_enableLeaderBoard": true})");
    ASSERT_EQ(r._storeGameInfos.size(), 2u) << "an unknown store type is left out";
    EXPECT_EQ(r.GetUrlGameOnStore(), "https://play/x");
    EXPECT_EQ(r.GetUrlDeveloperOnStore(), "https://play/dev");
    EXPECT_EQ(r.emailContact, "a@b.c");
    EXPECT_TRUE(r._enableLeaderBoard);
    EXPECT_EQ(Z7KSocialSettingInfo::Parse("{}").GetUrlGameOnStore(), "") << "no store: an empty address";
    // Broken text and valid JSON that is not an object both throw, so a caller has to be ready for
    // an exception. An empty object is accepted.
    EXPECT_THROW(Z7KSocialSettingInfo::Parse("{not json"), std::exception);
    EXPECT_THROW(Z7KSocialSettingInfo::Parse("[1,2]"), std::exception);
}

TEST_F(SocialManagerTest, FacebookAndGameServicesAnswerThatNobodyIsSignedIn) {
    EXPECT_FALSE(social->IsLoginFacebook());
    EXPECT_FALSE(social->EnableFacebook());
    EXPECT_FALSE(social->HasFacebookAccessTokenString());
    EXPECT_EQ(social->GetFacebookAccessTokenString(), "");
    for (int type : {0, 4, 6, 7, -1}) EXPECT_EQ(social->GetFieldFacebook(type), "") << type;
    // Hiding the game view stops game time and showing it starts it again. The second call also
    // leaves the global time scale at 1 for later tests.
    social->OnGameViewShown(false);
    EXPECT_EQ(Time::timeScale, 0);
    social->OnGameViewShown(true);
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(SocialManagerTest, AchievementFlagIsSealedAtRestAndOnlyThisFoldersKeyOpensIt) {
    TempDir keys, data, other;
    ASSERT_TRUE(EncryptedStore::Open(data.path(), keys.path()));
    // The arguments after the name are the progress and the goal: 5 of 10 leaves the flag unset,
    // and 10 of 10 sets it, so reaching the goal exactly is enough.
    social->CheckUnlockAchievement("ACH_10", 5, 10);
    EXPECT_FALSE(EncryptedStore::GetBool("ACH_10")) << "not reached yet";
    social->CheckUnlockAchievement("ACH_10", 10, 10);
    EXPECT_TRUE(EncryptedStore::GetBool("ACH_10"));
    // The flag is stored in the ordinary settings under its name with "enc:" in front, so the
    // sealed text can be read and altered from here.
    std::string raw = SettingsStore::GetString("enc:ACH_10");
    EXPECT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("true"), std::string::npos) << "sealed, not in the clear";
    // The key lives in the key folder, readable by its owner only.
    int keysFound = 0;
    for (const auto& f : std::filesystem::directory_iterator(keys.path())) {
        ++keysFound;
        auto perms = std::filesystem::status(f).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::group_read, std::filesystem::perms::none);
        EXPECT_EQ(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
    }
    // Without this count an empty key folder would pass, since the loop's permission checks would
    // never run.
    EXPECT_EQ(keysFound, 1);
    // Reopened for the same folder: the same key. Another folder's key does not open it.
    ASSERT_TRUE(EncryptedStore::Open(data.path(), keys.path()));
    EXPECT_TRUE(EncryptedStore::GetBool("ACH_10"));
    // The key folder and the stored text stay the same and only the data folder differs, so the
    // key must depend on the data folder.
    ASSERT_TRUE(EncryptedStore::Open(other.path(), keys.path()));
    EXPECT_FALSE(EncryptedStore::GetBool("ACH_10"));
    // A tampered value reads as absent.
    ASSERT_TRUE(EncryptedStore::Open(data.path(), keys.path()));
    // Swaps the middle character for another and keeps the length: A becomes B, and anything else
    // becomes A, so the text is sure to differ. The right key is open again by now, so only the
    // change can make the flag unreadable.
    raw[raw.size() / 2] = raw[raw.size() / 2] == 'A' ? 'B' : 'A';
    SettingsStore::SetString("enc:ACH_10", raw);
    EXPECT_FALSE(EncryptedStore::GetBool("ACH_10"));
}
}  // namespace

namespace {
// A shared picture's notice names the folder it went to (where "Open folder" leads), not the file.
TEST_F(SocialManagerTest, ShareNoticeNamesTheFolderOfTheSavedPicture) {
    // Removes the fixture's own manager and runs a frame so that it can go before Create makes
    // another. From here on the social pointer must not be used.
    SceneObject::Destroy(social->gameObject());
    Engine::RunFrame();
    SocialManager* shared = SocialManager::Create();
    TempDir pictures;
    const std::string picture = pictures.File("shot.png");
    ASSERT_TRUE(Files::WriteWhole(picture, "png bytes"));
    setenv("XDG_PICTURES_DIR", pictures.File("Pictures").c_str(), 1);  // not the user's own
    shared->ShareNative(picture, "message", "title");
    // The variable stays set while these frames run, so that work the share leaves for later
    // frames still finds the temporary folder.
    Engine::RunFrames(3);
    unsetenv("XDG_PICTURES_DIR");
    const std::string saved = shared->LastSharedPicture();
    // Shows that the picture landed inside the temporary folder. An empty path, meaning that
    // nothing was saved, fails here too.
    ASSERT_EQ(saved.rfind(pictures.path(), 0), 0u) << saved;
    const std::string folder = saved.substr(0, saved.rfind('/'));
    ASSERT_NE(shared->shareNoticeText, nullptr);
    // Compares just the first line of the notice. If there is no line break, the whole text is
    // taken.
    EXPECT_EQ(shared->shareNoticeText->text.substr(0, shared->shareNoticeText->text.find('\n')),
              "Picture saved in " + folder);
}
}  // namespace
