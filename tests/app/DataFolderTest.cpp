// The data folder as a player's machine may have it: read-only, a store the game may not open,
// another copy of the game already on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/DataFolder.h"
#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Holds one temporary folder per test and starts the real game on folders inside it, either as the
// current user or through AsPlayer as one without root's rights. Tests also use SettingsStore and
// DataFolder in their own process, to prepare a folder or inspect it afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    TempDir dir;
    // The game may run as another user than the test, and that user has to create files here, such
    // as events.jsonl.
    void SetUp() override { chmod(dir.path().c_str(), 0777); }
    void TearDown() override {
        // The lock and the open store belong to the test process, not to the fixture. Clearing
        // them here also covers a test that stopped early on a failed ASSERT.
        DataFolder::Reset();
        SettingsStore::Close();
    }
    // The game as a user without rights on root's files (file modes do not stop root itself).
    std::vector<std::string> AsPlayer(std::vector<std::string> args) {
        // The binary goes in first and the wrapper then goes in front of it, so {"--help"} becomes
        // setpriv with its options, env, HOME=..., the game, --help. HOME is replaced because the
        // one inherited from root would point to root's folder.
        args.insert(args.begin(), GameBinary());
        if (geteuid() == 0)
            args.insert(args.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env",
                                       "HOME=" + dir.path()});
        return args;
    }
    // Skips where the unprivileged user cannot run the build (a private build folder).
    bool PlayerCanRunTheGame() { return RunProgramCode(AsPlayer({"--help"})) == 0; }
    std::string Read(const std::string& path) { return Files::ReadAll(path).value_or(""); }
};

TEST_F(DataFolderTest, ReadOnlyFolderStillReachesPlayWithOneClearMessage) {
    if (!PlayerCanRunTheGame()) GTEST_SKIP() << "no unprivileged user can run the build";
    std::string data = dir.File("data");
    fs::create_directory(data);
    // Mode 0555 lets the player list and enter the folder but create nothing in it. That is why
    // the events and error files go to the parent folder.
    chmod(data.c_str(), 0555);
    std::string events = dir.File("events.jsonl"), err = dir.File("err.txt");
    EXPECT_EQ(RunProgramCode(AsPlayer({"--headless", "--seconds", "8", "--data-dir", data, "--events", events}), "",
                             err),
              0);
    std::string log = Read(err), ev = Read(events);
    EXPECT_NE(ev.find("\"scene\":\"Theme"), std::string::npos) << "the first run opens instead of hanging on Loading\n"
                                                                 << log;
    EXPECT_NE(log.find("Util.ShowMessage msg:The game cannot save in its data folder"), std::string::npos) << log;
    // Checks every message shown, not only the expected one. Starting at + 1 steps past the
    // current match, and a last line without a newline is taken to the end of the log.
    for (std::size_t at = log.find("Util.ShowMessage"); at != std::string::npos; at = log.find("Util.ShowMessage", at + 1)) {
        std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_EQ(line.find("Permission denied"), std::string::npos) << "no OS text for the player: " << line;
        EXPECT_EQ(line.find(data), std::string::npos) << "no path for the player: " << line;
    }
}

TEST_F(DataFolderTest, StoreTheGameMayNotOpenIsLeftAsItIs) {
    if (!PlayerCanRunTheGame()) GTEST_SKIP() << "no unprivileged user can run the build";
    std::string data = dir.File("data");
    fs::create_directory(data);
    chmod(data.c_str(), 0777);
    std::string db = data + "/prefs.db";
    ASSERT_TRUE(SettingsStore::Open(db));
    SettingsStore::SetInt("diamonds", 1234);
    // The store is closed before its mode changes, so the game run below meets a finished file
    // that no other process has open.
    SettingsStore::Close();
    chmod(db.c_str(), 0600);
    // Mode 0600 keeps out the other user when root owns the file. When the test is not root, the
    // game runs as the owner, whom 0600 would let in, so all rights are removed.
    if (geteuid() != 0) chmod(db.c_str(), 0000);
    std::string err = dir.File("err.txt");
    EXPECT_EQ(RunProgramCode(AsPlayer({"--headless", "--seconds", "3", "--data-dir", data}), "", err), 0);
    std::string log = Read(err);
    EXPECT_NE(log.find("Util.ShowMessage msg:Your saved progress could not be opened"), std::string::npos) << log;
    // A file with "corrupt" in its name would mean that the game took a store it may not open for
    // a damaged one and moved it aside.
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    // The test itself needs the right to read and write the file again before it can look inside.
    chmod(db.c_str(), 0600);
    ASSERT_TRUE(SettingsStore::Open(db));
    EXPECT_EQ(SettingsStore::GetInt("diamonds"), 1234) << "the player's progress is still there";
}

TEST_F(DataFolderTest, DamagedStoreIsKeptAsideAndThePlayerIsTold) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& db);
    };
    // The first case keeps the start of the file and loses the rest; the second replaces the whole
    // content. The cut shortens the file only if the store is larger than 6000 bytes, hence the
    // 200 keys written below.
    const Case cases[] = {
        {"cut-short", [](const std::string& db) { fs::resize_file(db, 6000); }},
        {"noise", [](const std::string& db) { Files::WriteWhole(db, std::string(8192, '\x5a')); }},
    };
    for (const Case& c : cases) {
        for (bool copy : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (copy ? " with the copy of the last quit" : " without a copy"));
            // Each of the four combinations gets its own folder, such as data-noise-copy, so files
            // set aside in one are not counted in another.
            std::string data = dir.File(std::string("data-") + c.name + (copy ? "-copy" : ""));
            fs::create_directory(data);
            ASSERT_TRUE(SettingsStore::Open(data + "/prefs.db"));
            for (int i = 0; i < 200; ++i) SettingsStore::SetInt("key" + std::to_string(i), i);  // a store of a few pages
            // Closing has to come before the damage: the store must not be open while its file is
            // changed, and the case with a copy needs prefs.db.backup to be there by now.
            SettingsStore::Close();
            if (!copy) fs::remove(data + "/prefs.db.backup");
            c.damage(data + "/prefs.db");
            std::string err = dir.File("err.txt");
            EXPECT_EQ(RunGame({"--headless", "--seconds", "8", "--data-dir", data}, err), 0);
            std::string log = Read(err);
            EXPECT_NE(log.find(copy ? "Util.ShowMessage msg:Your saved progress was damaged. It was brought back from the copy made on"
                                    : "Util.ShowMessage msg:Your saved progress was damaged and could not be read, so the game starts afresh"),
                      std::string::npos)
                << log;
            int aside = 0;
            // rfind with position 0 tests only the start of the name, and each match adds 1. A
            // second file set aside would fail the check as well as none.
            for (const auto& e : fs::directory_iterator(data))
                aside += e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
            EXPECT_EQ(aside, 1) << "the damaged file is kept";
            ASSERT_TRUE(SettingsStore::Open(data + "/prefs.db"));
            // The default -1 stands for a missing key, so 150 proves the copy was restored and -1
            // proves a fresh store.
            EXPECT_EQ(SettingsStore::GetInt("key150", -1), copy ? 150 : -1);
            SettingsStore::Close();
        }
    }
}

// A full disk refuses the song folder's copy of the packaged song; a file in the folder's place
// fails the same way without needing a small disk.
TEST_F(DataFolderTest, PackagedSongThatCannotBeSavedStillPlaysAndSaysWhy) {
    std::string data = dir.File("data");
    fs::create_directory(data);
    // A regular file under this name stops a folder from being made there even for root, whom file
    // modes would not stop.
    Files::WriteWhole(data + "/songs", "not a folder");
    std::string events = dir.File("events.jsonl"), err = dir.File("err.txt");
    EXPECT_EQ(RunGame({"--headless", "--seconds", "10", "--data-dir", data, "--events", events}, err), 0);
    std::string log = Read(err), ev = Read(events);
    EXPECT_NE(ev.find("\"scene\":\"Theme"), std::string::npos) << "the first run opens with the packaged song\n" << log;
    EXPECT_NE(log.find("Util.ShowMessage msg:A file could not be saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("Util.ShowMessage msg:Download failed"), std::string::npos) << "nothing was downloaded\n" << log;
}

TEST_F(DataFolderTest, SecondCopyOnTheSameFolderIsRefused) {
    std::string data = dir.File("data");
    fs::create_directory(data);
    // The lock is taken in the test process and the game is a separate process, so the two meet as
    // two running copies would.
    ASSERT_EQ(DataFolder::Lock(data), DataFolder::LockResult::Held);  // this process plays the first copy
    std::string err = dir.File("err.txt");
    EXPECT_EQ(RunGame({"--headless", "--seconds", "1", "--data-dir", data}, err), 1);
    EXPECT_NE(Read(err).find("already running on the data folder " + data), std::string::npos) << Read(err);
    EXPECT_FALSE(fs::exists(data + "/prefs.db")) << "refused before touching anything";

    DataFolder::Unlock();  // the first copy quits
    // The same command on the same folder now succeeds, which shows that the lock alone caused the
    // refusal.
    EXPECT_EQ(RunGame({"--headless", "--seconds", "1", "--data-dir", data}, err), 0) << Read(err);
}

}  // namespace
