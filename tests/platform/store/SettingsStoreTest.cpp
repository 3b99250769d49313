#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SettingsStore::Close();
    }
    void TearDown() override { SettingsStore::Close(); }

    int CountAside() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.db.corrupt-")) ++n;
        return n;
    }

    TempDir dir;
    // Declared after dir because its initialiser uses it, and members are initialised in order of
    // declaration.
    std::string path = dir.File("prefs.db");
};

TEST_F(SettingsStoreTest, RoundTripsEachKindAndOverwritesAcrossKinds) {
    // Works before any Open (in memory) and on a file.
    for (bool onFile : {false, true}) {
        if (onFile) {
            ASSERT_TRUE(SettingsStore::Open(path));
        }
        SettingsStore::SetInt("i", -42);
        SettingsStore::SetFloat("f", 0.1f);
        // The length is given because a plain C string would end at the embedded zero; 27 bytes
        // cover that zero, the x after it and the literal's own closing zero. Quotes and the DROP
        // text must be stored as data, not run as SQL.
        SettingsStore::SetString("s", std::string("a'b\"c; DROP TABLE prefs;\0x", 27));
        EXPECT_EQ(SettingsStore::GetInt("i"), -42);
        EXPECT_EQ(SettingsStore::GetFloat("f"), 0.1f);  // exact: a float survives the double column
        EXPECT_EQ(SettingsStore::GetString("s"), std::string("a'b\"c; DROP TABLE prefs;\0x", 27));
        EXPECT_EQ(SettingsStore::GetString("", "empty key"), "empty key");

        SettingsStore::SetString("i", "now text");
        // A key holds one kind at a time: the text replaced -42, so the integer read below gives
        // its default 7.
        EXPECT_EQ(SettingsStore::GetString("i"), "now text");
        EXPECT_EQ(SettingsStore::GetInt("i", 7), 7);
    }
}

TEST_F(SettingsStoreTest, ReadOfAnotherKindOrMissingKeyGivesTheDefault) {
    SettingsStore::SetInt("int", 3);
    SettingsStore::SetFloat("float", 2.5f);
    // Looks like a number but is stored as text, so the numeric reads below give -1 rather than
    // 12.
    SettingsStore::SetString("text", "12");
    EXPECT_EQ(SettingsStore::GetFloat("int", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("int", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("float", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("float", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("text", -1), -1);
    EXPECT_EQ(SettingsStore::GetFloat("text", -1), -1);
    EXPECT_EQ(SettingsStore::GetInt("missing", 9), 9);
    EXPECT_EQ(SettingsStore::GetInt("missing"), 0);
    EXPECT_TRUE(SettingsStore::HasKey("int"));
    EXPECT_FALSE(SettingsStore::HasKey("missing"));
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(SettingsStore::Open(path));
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetInt("b", 2);
    SettingsStore::DeleteKey("a");
    SettingsStore::DeleteKey("never there");
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    EXPECT_EQ(SettingsStore::GetInt("b"), 2);
    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    SettingsStore::SetInt("c", 3);  // usable after DeleteAll
    SettingsStore::Close();
    // Reopening shows that the deletions reached the file and not just the open connection.
    ASSERT_TRUE(SettingsStore::Open(path));
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    EXPECT_EQ(SettingsStore::GetInt("c"), 3);
}

TEST_F(SettingsStoreTest, ReopenKeepsValuesAndCloseFallsBackToMemory) {
    ASSERT_TRUE(SettingsStore::Open(path));
    EXPECT_TRUE(SettingsStore::IsOpen());
    SettingsStore::SetInt("PlayCount", 5);
    SettingsStore::SetString("current_song", "song.mp3");
    SettingsStore::Save();
    SettingsStore::Close();
    EXPECT_FALSE(SettingsStore::IsOpen());
    EXPECT_FALSE(SettingsStore::HasKey("PlayCount"));  // fresh in-memory store, file untouched

    ASSERT_TRUE(SettingsStore::Open(path));
    EXPECT_EQ(SettingsStore::GetInt("PlayCount"), 5);
    EXPECT_EQ(SettingsStore::GetString("current_song"), "song.mp3");
    EXPECT_EQ(CountAside(), 0);
}

TEST_F(SettingsStoreTest, UnusableFileIsMovedAsideAndAFreshStoreCreated) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        bool movedAside;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(4096, '\x5a') << "junk"; },
         true},
        {"directory in the way", [](const std::string& p) { fs::create_directories(p + "/inside"); }, true},
        {"database of another shape",
         [](const std::string& p) {
             // Builds a valid database whose prefs table has the one column k, so the file opens
             // but the store cannot work with its table.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(k TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        // An empty file is a valid empty database: nothing to move.
        {"zero-length file", [](const std::string& p) { std::ofstream(p, std::ios::binary); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of the last case's file before the folder is emptied, so the store does not keep
        // using a deleted one.
        SettingsStore::Close();
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path(), ec);
        c.make(path);

        Log::StartCapture();
        ASSERT_TRUE(SettingsStore::Open(path));
        EXPECT_TRUE(SettingsStore::IsOpen());
        EXPECT_EQ(CountAside(), c.movedAside ? 1 : 0);
        if (c.movedAside) {
            EXPECT_NE(Log::Captured().find("SettingsStore.Open moved"), std::string::npos);
        }
        SettingsStore::SetInt("k", 11);
        SettingsStore::Close();
        // A second Open must find the new store good; moving it aside again would lose the 11.
        ASSERT_TRUE(SettingsStore::Open(path));
        EXPECT_EQ(SettingsStore::GetInt("k"), 11);
    }
}

TEST_F(SettingsStoreTest, UnreachableFolderKeepsSettingsInMemory) {
    Log::StartCapture();
    EXPECT_FALSE(SettingsStore::Open(dir.File("no/such/folder/prefs.db")));
    EXPECT_FALSE(SettingsStore::IsOpen());
    EXPECT_NE(Log::Captured().find("kept in memory"), std::string::npos);
    SettingsStore::SetInt("k", 1);
    EXPECT_EQ(SettingsStore::GetInt("k"), 1);
}

TEST_F(SettingsStoreTest, StoreHeldByAnotherProcessIsLeftAlone) {
    ASSERT_TRUE(SettingsStore::Open(path));
    SettingsStore::SetInt("diamonds", 50);
    SettingsStore::Close();  // the child must not inherit an open connection
    // The child reports on ready and then waits on release, so the parent's Open runs while the
    // child still holds the file.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The first copy of the game, holding the store.
        Log::SetQuiet(true);
        char c = SettingsStore::Open(path) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        // _exit skips destructors and exit handlers, so the child does not clean up dir or go on
        // with the test run.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // A second copy: must neither use nor move aside the held file.
    EXPECT_FALSE(SettingsStore::Open(path));
    SettingsStore::SetInt("diamonds", 0);  // lands in memory only
    EXPECT_EQ(CountAside(), 0);
    (void)!write(release[1], &c, 1);
    int status = 0;
    // The child lets go of the store when it exits, so it must be gone before the file is opened
    // again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

    ASSERT_TRUE(SettingsStore::Open(path));
    EXPECT_EQ(SettingsStore::GetInt("diamonds"), 50);
}

TEST_F(SettingsStoreTest, ValueWrittenJustBeforeSigkillSurvives) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::SetQuiet(true);
        // Exit codes 3 and 4 mark a child that failed to open the store or outlived the signal;
        // either way WIFSIGNALED is false below.
        if (!SettingsStore::Open(path)) _exit(3);
        SettingsStore::SetInt("diamonds", 1234);
        SettingsStore::SetString("current_song", "last.mp3");
        // SIGKILL cannot be caught, so no Close, Save or destructor runs; the values survive if
        // each Set had handed them to the system before returning.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(SettingsStore::Open(path));
    EXPECT_EQ(SettingsStore::GetInt("diamonds"), 1234);
    EXPECT_EQ(SettingsStore::GetString("current_song"), "last.mp3");
    EXPECT_EQ(CountAside(), 0);
}

// A disk that takes no more bytes (a file-size limit stands in for a full disk): the failed writes
// are told once, so the player hears of it, and a store that could write says nothing.
TEST_F(SettingsStoreTest, WritesTheDiskRefusesAreToldOnce) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full disk" : "room on the disk");
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log::SetQuiet(true);
            // Opened before the limit is set, since creating the file needs to write. Codes 100
            // and 101 keep setup failures apart from the counts 0 and 1.
            if (!SettingsStore::Open(path)) _exit(100);
            int told = 0;
            SettingsStore::writeFailed().Connect([&told] { ++told; });
            if (full) {
                // By default SIGXFSZ ends the process when a write passes the limit; ignored, the
                // write fails with an error that the store can report.
                std::signal(SIGXFSZ, SIG_IGN);
                // The limit holds for the whole process, so a child takes it and it ends with the
                // child.
                rlimit none{0, 0};
                if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(101);
            }
            SettingsStore::SetInt("diamonds", 25);
            SettingsStore::SetString("dailygift_date", "2026-12-24");
            SettingsStore::DeleteKey("Session_Duration");
            // Hands the number of notices to the parent as the exit status: the three calls above
            // must give 1 under the limit and 0 without it.
            _exit(told);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), full ? 1 : 0);
        // Empties the folder so that the next round starts without a store file.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }
}
}  // namespace

namespace {
// 500 bytes of noise written over the store file at `offset` (from the end when negative).
void Damage(const std::string& file, long long offset) {
    auto size = static_cast<long long>(fs::file_size(file));
    long long at = offset >= 0 ? offset : size + offset;
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    std::string noise(500, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

// Places a damaged page is found at: the header, the schema page, the first table page, a page
// in the middle, the last page.
const long long kPlaces[] = {0, 100, 4096, 4096 * 6, -4096};

void Fill(int n) {
    for (int i = 0; i < n; ++i) SettingsStore::SetString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
}
bool AllThere(int n) {
    for (int i = 0; i < n; ++i)
        if (SettingsStore::GetString("key" + std::to_string(i)) != std::string(120, 'a' + i % 26)) return false;
    return true;
}
}  // namespace

// A store damaged while the game was away comes back from the copy of the last session's quit:
// nothing of it is lost, the damaged file is kept beside, and the start says so.
TEST_F(SettingsStoreTest, DamagedPagesAtTheStartComeBackFromTheLastCopy) {
    for (long long place : kPlaces) {
        SCOPED_TRACE(place);
        TempDir d;
        const std::string db = d.File("prefs.db");
        ASSERT_TRUE(SettingsStore::Open(db));
        Fill(300);
        SettingsStore::SetInt("diamonds", 1234);
        SettingsStore::Close();  // a clean quit: the copy
        ASSERT_GT(fs::file_size(db), 4096u * 8) << "the store spans the places damaged";
        Damage(db, place);
        ASSERT_TRUE(SettingsStore::Open(db));
        EXPECT_GT(SettingsStore::RestoredFromCopy(), 0);
        EXPECT_FALSE(SettingsStore::StartedAfresh());
        EXPECT_EQ(SettingsStore::GetInt("diamonds"), 1234);
        EXPECT_TRUE(AllThere(300));
        EXPECT_TRUE(SettingsStore::CheckIntegrity());
        int aside = 0;
        for (auto& e : fs::directory_iterator(d.path()))
            if (e.path().filename().string().starts_with("prefs.db.corrupt-")) ++aside;
        EXPECT_EQ(aside, 1);
        // The store goes on as any store.
        SettingsStore::SetInt("diamonds", 1300);
        SettingsStore::Close();
        ASSERT_TRUE(SettingsStore::Open(db));
        EXPECT_EQ(SettingsStore::GetInt("diamonds"), 1300);
        EXPECT_EQ(SettingsStore::RestoredFromCopy(), 0);
        SettingsStore::Close();
    }
}

// Damage found by a read, by a write or by the check at a pause while the game runs: the store
// comes back from its copy at once (the player is told once), the operation is done on it, and
// what was set before the copy is all there.
TEST_F(SettingsStoreTest, DamagedPagesWhileRunningComeBackFromTheLastCopy) {
    enum class Found { Read, Write, Pause };
    for (Found found : {Found::Read, Found::Write, Found::Pause}) {
        for (long long place : kPlaces) {
            SCOPED_TRACE(std::to_string(static_cast<int>(found)) + " at " + std::to_string(place));
            TempDir d;
            const std::string db = d.File("prefs.db");
            ASSERT_TRUE(SettingsStore::Open(db));
            Fill(300);
            SettingsStore::SetInt("diamonds", 1234);
            SettingsStore::Close();
            ASSERT_TRUE(SettingsStore::Open(db));  // a good start: checked, copied
            std::vector<long long> told;
            auto id = SettingsStore::recovered().Connect([&](long long when) { told.push_back(when); });
            Damage(db, place);
            switch (found) {
                case Found::Read: EXPECT_EQ(SettingsStore::GetString("key150"), std::string(120, 'a' + 150 % 26)); break;
                case Found::Write: SettingsStore::SetInt("diamonds", 1250); break;
                case Found::Pause: SettingsStore::Save(); break;
            }
            const bool foundByTheOperation = !told.empty();
            if (found != Found::Pause) SettingsStore::Save();  // whatever the operation missed, the pause finds
            SettingsStore::recovered().Disconnect(id);
            // The header and the table's first page lie on every read's way; other pages are found
            // by the read that meets them, else by the pause.
            if (found == Found::Read && (place == 0 || place == 4096)) {
                EXPECT_TRUE(foundByTheOperation);
            }
            // A write may put a fresh copy of the damaged page in the log, which mends it.
            if (found == Found::Write && told.empty()) {
                EXPECT_EQ(SettingsStore::GetInt("diamonds"), 1250);
            } else {
                ASSERT_EQ(told.size(), 1u);
                EXPECT_GT(told[0], 0);
                // A write that found the damage is done on the mended store; one that did not came
                // after the copy.
                EXPECT_EQ(SettingsStore::GetInt("diamonds"), foundByTheOperation && found == Found::Write ? 1250 : 1234);
            }
            EXPECT_TRUE(AllThere(300));
            EXPECT_TRUE(SettingsStore::CheckIntegrity());
            SettingsStore::SetInt("after", 1);
            SettingsStore::Close();
            ASSERT_TRUE(SettingsStore::Open(db));
            EXPECT_EQ(SettingsStore::GetInt("after"), 1);
            EXPECT_EQ(SettingsStore::RestoredFromCopy(), 0) << "the mended store opens as a good one";
            SettingsStore::Close();
        }
    }
}
