#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/store/EncryptedStore.h"
#include "platform/store/SecretStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// The usual desktop umask for the whole test; restored after.
class SecretFileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        old_ = ::umask(022);
        SecretStore::Configure(dir.File("state/beatbounce/cloud-secrets.bin"), dir.File("config/beatbounce/cloud.key"),
                               false);
    }
    void TearDown() override {
        SecretStore::Configure("", "", true);
        EncryptedStore::Close();
        ::umask(old_);
    }
    TempDir dir;
    mode_t old_ = 022;
};

// Whichever comes first in a process, a picture or a secret, each gets its own mode: the secrets
// 0600 in 0700 folders, the pictures what any new file gets.
TEST_F(SecretFileModeTest, APictureThenASignInThenAPictureKeepEachFilesOwnMode) {
    ASSERT_TRUE(Files::WriteWhole(dir.File("pictures/first.png"), "png"));
    ASSERT_TRUE(SecretStore::Store("cloud account", "{\"a\":\"u1\",\"p\":\"secret\"}"));
    ASSERT_TRUE(EncryptedStore::Open(dir.File("data"), dir.File("config/beatbounce/keys")));
    ASSERT_TRUE(Files::WriteWhole(dir.File("pictures/second.png"), "png"));
    std::string key = dir.File("config/beatbounce/keys");
    std::string storeKey = fs::directory_iterator(key)->path().string();
    for (const std::string& f : {dir.File("state/beatbounce/cloud-secrets.bin"), dir.File("config/beatbounce/cloud.key"),
                                 storeKey})
        EXPECT_EQ(ModeOf(f), 0600u) << f;
    for (const std::string& d : {dir.File("state/beatbounce"), dir.File("config/beatbounce"), key})
        EXPECT_EQ(ModeOf(d), 0700u) << d;
    EXPECT_EQ(ModeOf(dir.File("pictures/first.png")), 0644u);
    EXPECT_EQ(ModeOf(dir.File("pictures/second.png")), 0644u);
    EXPECT_EQ(SecretStore::Lookup("cloud account").value_or(""), "{\"a\":\"u1\",\"p\":\"secret\"}");
}

// Files left open to others by an earlier version are tightened at the next use, and nothing is
// written or read through a symbolic link put in a secret's place.
TEST_F(SecretFileModeTest, WidenedSecretsAreTightenedAndLinksAreNotFollowed) {
    ASSERT_TRUE(SecretStore::Store("cloud account", "kept"));
    const std::string keyFile = dir.File("config/beatbounce/cloud.key");
    const std::string box = dir.File("state/beatbounce/cloud-secrets.bin");
    ::chmod(keyFile.c_str(), 0644);
    ::chmod(box.c_str(), 0644);
    ::chmod(dir.File("config/beatbounce").c_str(), 0755);
    EXPECT_EQ(SecretStore::Lookup("cloud account").value_or(""), "kept");
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(ModeOf(box), 0600u);
    ASSERT_TRUE(SecretStore::Store("other", "x"));
    EXPECT_EQ(ModeOf(dir.File("config/beatbounce")), 0700u);

    // A link in the file's place: the write replaces the link and leaves its target alone.
    const std::string elsewhere = dir.File("elsewhere.txt");
    ASSERT_TRUE(Files::WriteWhole(elsewhere, "someone else's file"));
    fs::remove(box);
    fs::create_symlink(elsewhere, box);
    EXPECT_FALSE(SecretStore::Lookup("cloud account").has_value()) << "a linked secrets file is not read";
    ASSERT_TRUE(SecretStore::Store("cloud account", "new"));
    EXPECT_EQ(Files::ReadAll(elsewhere).value_or(""), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(box));
    EXPECT_EQ(ModeOf(box), 0600u);
    // A linked key is refused too: the secrets do not open with someone else's key.
    fs::remove(keyFile);
    fs::create_symlink(elsewhere, keyFile);
    EXPECT_FALSE(Files::ReadPrivate(keyFile).has_value());
}
}  // namespace
