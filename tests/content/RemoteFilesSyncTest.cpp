/*
 * Runs the content service against a local HTTP fixture server and checks what ends up in the song
 * list, on disk and in the recorded versions. SetUp packages one song, a catalogue and a language
 * table, then points the static tuning values at the server. A test lays out the server's answers,
 * calls StartAndCheck to run the version check to its end, and looks at the result. Song tests go
 * on with IsNewData, which decides whether a copy is usable, and PrepareRemoteData, which
 * downloads, while currentFileStatus tells how far they have got.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/SceneFader.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"
#include "support/ContentTestBase.h"
#include "support/FixtureServer.h"

namespace {
const char* kPackaged =
    R"([{"path":"notaderepudio.mp3","name":"Packaged","bmp":100,"type":"OPEN","version":1}])";
// Keeps the packaged song at version 1 and adds a second at version 2, so a list of two paths
// shows that the server's catalogue was taken. The blank in the second path also puts song
// requests through the percent-encoding.
const char* kServer = R"([{"path":"notaderepudio.mp3","name":"Packaged","bmp":100,"type":"OPEN","version":1},
                          {"path":"new song.mp3","name":"New","bmp":120,"type":"LOCK","version":2}])";
// The text is plain "Hello" where the packaged table says "Hello (packaged)", so a lookup tells
// which table is in use.
const char* kLanguage = "Key,English,French\nHELLO,Hello,Bonjour\n";
}  // namespace

class RemoteFilesSyncTest : public ContentTestBase {
  protected:
    void SetUp() override {
        ContentTestBase::SetUp();
        Package("Resources/Sound/songconfig.json", kPackaged);
        Package("Resources/localization.csv", "Key,English\nHELLO,Hello (packaged)\n");
        Package("notaderepudio.mp3", "packaged mp3 bytes");
        PointAt(server_.Url("/content/songconfig.json"), server_.Url("/content/songs/"));
        // One step above the 4.0 and 2.0 a fresh device reports, so both documents count as due
        // unless a test records a version of its own.
        RemoteVariables::DataVersion = "4.1";
        RemoteVariables::LanguageVersion = "2.1";
    }
    static void PointAt(const std::string& config, const std::string& data) {
        RemoteVariables::ConfigPath = config;
        RemoteVariables::DataPath = data;
    }
    // Starts the services and waits for the start-up check's downloads.
    void StartAndCheck() {
        // Tests that record a version before the check have already created the services, and
        // those must be kept.
        if (!files_) CreateServices();
        // Set before IsReady, which is called here for its effect: by the time it returns the
        // versions have been compared and any downloads started.
        RemoteVariables::loaded = true;
        files_->IsReady();
        ASSERT_TRUE(files_->isCheckedVersions);
        ASSERT_TRUE(RunUntil([] { return WebRequests::ActiveCount() == 0; }));
        Engine::RunFrame();
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const auto& s : files_->songList) out.push_back(s->path);
        return out;
    }

    FixtureServer server_;
};

// The language table sits beside the catalogue, so its address is the config address with the last
// part swapped. Other names go under DataPath, percent-encoded by UTF-8 byte: "é" is the two bytes
// C3 A9 and becomes %C3%A9, while the slash after "Preview" stays a separator.
TEST_F(RemoteFilesSyncTest, LocationsFollowTheTuningValues) {
    PointAt("http://h:1/a/b/songconfig.json", "http://h:1/data/");
    EXPECT_EQ(RemoteFilesData::RemotePath("songconfig.json"), "http://h:1/a/b/songconfig.json");
    EXPECT_EQ(RemoteFilesData::RemotePath("localization.csv"), "http://h:1/a/b/localization.csv");
    EXPECT_EQ(RemoteFilesData::RemotePath("my song #1?.mp3"), "http://h:1/data/my%20song%20%231%3F.mp3");
    EXPECT_EQ(RemoteFilesData::RemotePath("Preview/é.mp3"), "http://h:1/data/Preview/%C3%A9.mp3");
    EXPECT_EQ(RemoteFilesData::LocalPath("a.mp3"), data_.path() + "/songs/a.mp3");
}

TEST_F(RemoteFilesSyncTest, FirstStartFetchesCatalogueAndLanguageAndRecordsVersions) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/localization.csv", kLanguage);
    SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    StartAndCheck();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"notaderepudio.mp3", "new song.mp3"}));
    EXPECT_EQ(DataFile("songconfig.json"), kServer);
    EXPECT_EQ(DataFile("localization.csv"), kLanguage);
    EXPECT_EQ(Configuration::instance->GetDataVersion(), "4.1");
    EXPECT_EQ(Configuration::instance->GetLanguageVersion(), "2.1");
    // The result of the wait is dropped on purpose: if the text never changes, the next line fails
    // and prints what was found instead.
    RunUntil([] { return LocalizationManager::Get("HELLO") == "Hello"; }, 5);
    EXPECT_EQ(LocalizationManager::Get("HELLO"), "Hello");
}

TEST_F(RemoteFilesSyncTest, LanguageTableIsFetchedOnlyWhenNewer) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/localization.csv", kLanguage);
    CreateServices();
    // Equal to the wanted 2.1, so the table is not due. The data version is left at its default,
    // so the catalogue is still fetched, which shows that the two are judged apart.
    Configuration::instance->SetLanguageVersion("2.1");
    StartAndCheck();
    EXPECT_EQ(server_.Hits("/content/localization.csv"), 0);
    EXPECT_EQ(server_.Hits("/content/songconfig.json"), 1);
}

// A device whose language table is newer than the one the tuning names (a rolled-back server)
// keeps its own: only an older table is fetched.
TEST_F(RemoteFilesSyncTest, NewerLanguageTableOnTheDeviceIsKept) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/localization.csv", kLanguage);
    CreateServices();
    Configuration::instance->SetLanguageVersion("2.10");  // dotted: 2.10 is after 2.1
    StartAndCheck();
    EXPECT_EQ(server_.Hits("/content/localization.csv"), 0);
    EXPECT_EQ(Configuration::instance->GetLanguageVersion(), "2.10");
}

TEST_F(RemoteFilesSyncTest, BadServersLeaveThePackagedCatalogueAndNothingSaved) {
    struct Case {
        const char* what;
        std::function<void(FixtureServer&)> setup;
        // Used by the cases that vary the catalogue, so both documents are bad in them. The last
        // two cases leave the catalogue at 404 and vary the table instead.
        const char* language = "<html>not a table</html>";
    };
    // The truncated body ends after 60 characters, inside the "type" key of the first song, so not
    // even one entry is complete. The short body is valid JSON, but it must be refused because
    // fewer than the declared 5000 bytes arrive.
    const std::vector<Case> cases = {
        {"404", [](FixtureServer&) {}},
        {"500", [](FixtureServer& s) { s.Text("/content/songconfig.json", "oops", 500); }},
        {"garbage", [](FixtureServer& s) { s.Text("/content/songconfig.json", "<html>hello</html>"); }},
        {"truncated JSON",
         [](FixtureServer& s) { s.Text("/content/songconfig.json", std::string(kServer).substr(0, 60)); }},
        {"empty list", [](FixtureServer& s) { s.Text("/content/songconfig.json", "[]"); }},
        {"body shorter than declared",
         [](FixtureServer& s) { s.HugeLength("/content/songconfig.json", 5000, kServer); }},
        {"language header alone", [](FixtureServer&) {}, "Key,English,French\n"},
        {"language header and empty lines", [](FixtureServer&) {}, "Key,English\n\n,\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        RemoteVariables::DataVersion = "4.1";
        RemoteVariables::LanguageVersion = "2.1";
        // A server per case keeps one case's routes from answering in the next.
        FixtureServer server;
        c.setup(server);
        server.Text("/content/localization.csv", c.language);
        PointAt(server.Url("/content/songconfig.json"), server.Url("/content/songs/"));
        StartAndCheck();
        EXPECT_EQ(Paths(), (std::vector<std::string>{"notaderepudio.mp3"}));
        EXPECT_EQ(DataFile("songconfig.json"), "");
        EXPECT_EQ(DataFile("localization.csv"), "");
        // The versions stay below the wanted 4.1 and 2.1, so a later start still finds both
        // documents due. Recording them without a saved file would stop the retry.
        EXPECT_EQ(Configuration::instance->GetDataVersion(), "4.0");
        EXPECT_EQ(Configuration::instance->GetLanguageVersion(), "2.0");
    }
}

// A saved table damaged on the disk (or saved by an older build from a lying server) would show
// every text as its key.
TEST_F(RemoteFilesSyncTest, DamagedSavedLanguageTableGivesWayToThePackagedOne) {
    CreateServices();
    Configuration::instance->SetLanguageVersion("2.1");
    for (const char* saved : {"Key,English\n", "\x5a\x01garbage", "Key,English\nHELLO,Hello (saved)\n"}) {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(Files::WriteWhole(data_.File("localization.csv"), saved));
        // Only the third text carries this mark; the other two are a header without rows and bytes
        // that form no table.
        const bool good = std::string(saved).find("(saved)") != std::string::npos;
        EXPECT_EQ(RemoteFilesData::GetLanguageData(), good ? saved : "Key,English\nHELLO,Hello (packaged)\n");
        // Read after GetLanguageData, which does more than return text: on a damaged table it also
        // drops the recorded version to 2.0. That is why the loop records 2.1 again for the next
        // case.
        EXPECT_EQ(Configuration::instance->GetLanguageVersion(), good ? "2.1" : "2.0") << "a damaged one is fetched again";
        Configuration::instance->SetLanguageVersion("2.1");
    }
}

TEST_F(RemoteFilesSyncTest, DeadServerStillGivesTheCatalogueAndThePackagedSong) {
    PointAt("http://127.0.0.1:1/songconfig.json", "http://127.0.0.1:1/songs/");
    StartAndCheck();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"notaderepudio.mp3"}));
    // The packaged song is copied out of the package when first needed.
    EXPECT_FALSE(files_->IsNewData("notaderepudio.mp3"));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::NONE);
    ASSERT_TRUE(RunUntil([&] { return files_->currentFileStatus == FILE_DATA_STATUS::READY; }));
    EXPECT_EQ(DataFile("songs/notaderepudio.mp3"), "packaged mp3 bytes");
    EXPECT_EQ(CoreData::instance->GetSongVersion("notaderepudio.mp3"), 1);
    EXPECT_FALSE(files_->IsNewData("notaderepudio.mp3"));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::READY);
}

TEST_F(RemoteFilesSyncTest, NewerVersionIsFetchedAgainAndReplacesTheOldFileWhole) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/songs/new song.mp3", "v2");
    StartAndCheck();
    // The old body is 19 characters and the new one 2, so writing over it in place would leave a
    // tail of old bytes behind "v2".
    ASSERT_TRUE(Files::WriteWhole(data_.File("songs/new song.mp3"), "version one, longer"));
    // Recorded version 1 is below the catalogue's 2, which makes IsNewData answer true with
    // NEED_UPDATE rather than NONE.
    CoreData::instance->SetSongVersion("new song.mp3", 1);

    EXPECT_TRUE(files_->IsNewData("new song.mp3"));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::NEED_UPDATE);
    files_->PrepareRemoteData("new song.mp3");
    ASSERT_TRUE(RunUntil([&] { return files_->currentFileStatus == FILE_DATA_STATUS::READY; }));
    EXPECT_EQ(DataFile("songs/new song.mp3"), "v2");
    EXPECT_EQ(CoreData::instance->GetSongVersion("new song.mp3"), 2);
    EXPECT_FLOAT_EQ(files_->GetProgress(), 1);
    EXPECT_FALSE(files_->GetError());
    EXPECT_FALSE(files_->IsNewData("new song.mp3"));
}

// A song copy recorded newer than the catalogue's (a rolled-back catalogue) is played as it is,
// never fetched back to the older version.
TEST_F(RemoteFilesSyncTest, NewerSongCopyOnTheDeviceIsNotDowngraded) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/songs/new song.mp3", "v2");
    StartAndCheck();
    ASSERT_TRUE(Files::WriteWhole(data_.File("songs/new song.mp3"), "version three"));
    CoreData::instance->SetSongVersion("new song.mp3", 3);
    EXPECT_FALSE(files_->IsNewData("new song.mp3"));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::READY);
    EXPECT_EQ(DataFile("songs/new song.mp3"), "version three");
    EXPECT_EQ(server_.Hits("/content/songs/new song.mp3"), 0);
}

// An endless catalogue or language table is cut at its own small cap while it arrives; the game
// goes on with the packaged copies.
TEST_F(RemoteFilesSyncTest, EndlessDocumentsStopAtTheirCaps) {
    server_.Unsized("/content/songconfig.json", 64u << 20);
    server_.Unsized("/content/localization.csv", 64u << 20);
    // Capture has to begin before the check, as the limit messages are logged while it runs.
    Log::StartCapture();
    StartAndCheck();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"notaderepudio.mp3"}));
    std::string log = Log::Captured();
    EXPECT_NE(log.find("body larger than the limit of " + std::to_string(RemoteFilesData::kCatalogueCap)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("body larger than the limit of " + std::to_string(RemoteFilesData::kLanguageCap)),
              std::string::npos)
        << log;
    EXPECT_FALSE(Files::Exists(data_.File("songconfig.json")));
    EXPECT_FALSE(Files::Exists(data_.File("localization.csv")));
}

// A song goes to a temporary of the song folder as it arrives and gets its name once whole.
TEST_F(RemoteFilesSyncTest, SongBodiesStreamToDisk) {
    server_.Text("/content/songconfig.json", kServer);
    const std::string song(200000, 'm');
    server_.Drip("/content/songs/new song.mp3", song, 4, 0.1);
    StartAndCheck();
    files_->PrepareRemoteData("new song.mp3");
    bool sawTemporary = false;
    ASSERT_TRUE(RunUntil([&] {
        // The request may not exist yet or may be over, so these checks apply only while a body is
        // part received. Its text stays empty because the bytes go to disk and not to memory.
        if (files_->webRequest && !files_->webRequest->isDone() && files_->webRequest->bytesReceived() > 0) {
            EXPECT_TRUE(files_->webRequest->text().empty());
            for (const auto& e : std::filesystem::directory_iterator(data_.File("songs")))
                sawTemporary = sawTemporary || Files::IsTemporaryName(e.path().filename().string());
            EXPECT_FALSE(Files::Exists(data_.File("songs/new song.mp3")));
        }
        return files_->currentFileStatus == FILE_DATA_STATUS::READY;
    }));
    // Also proves that the checks inside the wait ran at least once; a download finishing between
    // two frames would have skipped them.
    EXPECT_TRUE(sawTemporary);
    EXPECT_EQ(DataFile("songs/new song.mp3"), song);
    for (const auto& e : std::filesystem::directory_iterator(data_.File("songs")))
        EXPECT_FALSE(Files::IsTemporaryName(e.path().filename().string())) << e.path();
}

TEST_F(RemoteFilesSyncTest, FailedSongDownloadReportsItsError) {
    server_.Text("/content/songconfig.json", kServer);
    StartAndCheck();
    EXPECT_EQ(files_->GetProgress(), 0);
    EXPECT_FALSE(files_->GetError());
    WebRequests::SetStallTimeout(1);
    // The text is both the trace label and what the error must contain. The order matters: the 404
    // case relies on the song having no route, and the second case adds one.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"404", [] {}},
        {"Timeout",
         [this] { server_.StallMidBody("/content/songs/new song.mp3", std::string(4000, 'x'), 1000); }},
    };
    for (const auto& [error, setup] : cases) {
        SCOPED_TRACE(error);
        setup();
        EXPECT_TRUE(files_->IsNewData("new song.mp3"));
        EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::NONE);
        files_->PrepareRemoteData("new song.mp3");
        // On the second pass the 404 error must have been cleared by now, or this wait would end
        // at once and the search for "Timeout" would fail.
        ASSERT_TRUE(RunUntil([&] { return files_->GetError().has_value(); }));
        EXPECT_NE(files_->GetError()->find(error), std::string::npos) << *files_->GetError();
        EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::NONE);
        EXPECT_FALSE(Files::Exists(data_.File("songs/new song.mp3")));  // no half song
    }
}

TEST_F(RemoteFilesSyncTest, UnwritableDataFolderGivesErrorAndPendingText) {
    server_.Text("/content/songconfig.json", kServer);
    server_.Text("/content/songs/new song.mp3", "bytes");
    StartAndCheck();
    SceneObject::Create("SceneFader")->AddComponent<SceneFader>();
    Engine::RunFrame();
    // The saved catalogue is a regular file, so no folder can exist beneath it and writes fail
    // whatever the user's rights. This must follow StartAndCheck, which saves that file.
    Files::SetDataDir(data_.File("songconfig.json/not-a-folder"));
    files_->PrepareRemoteData("new song.mp3");
    // A failure to write ends in ERROR, unlike a failed download, which goes back to NONE and can
    // be tried again.
    ASSERT_TRUE(RunUntil([&] { return files_->currentFileStatus == FILE_DATA_STATUS::ERROR; }));
    ASSERT_TRUE(SceneFader::instance->messageError.has_value());
    EXPECT_FALSE(SceneFader::instance->messageError->empty());
}
