#include <gtest/gtest.h>

#include <filesystem>

#include "content/RemoteFilesData.h"
#include "support/ContentTestBase.h"
#include "support/FixtureServer.h"
#include "support/Programs.h"

namespace fs = std::filesystem;

namespace {
// The game's own files of the data folder, each a name a catalogue could give a song.
const char* const kOwnFiles[] = {"prefs.db",      "prefs.db-wal",    "songconfig.json", "localization.csv",
                                 "songlocal.csv", "analytics.jsonl", "log.txt"};
}  // namespace

class SongFolderTest : public ContentTestBase {
  protected:
    void SetUp() override {
        ContentTestBase::SetUp();
        RemoteVariables::ConfigPath = server_.Url("/content/songconfig.json");
        // Songs beside the catalogue: the catalogue's and language table's own names then reach
        // the same address as any other song of that name.
        RemoteVariables::DataPath = server_.Url("/content/");
    }
    FixtureServer server_;
};

// A catalogue song named like one of the game's files lands in the song folder; the file stays.
TEST_F(SongFolderTest, ASongNamedLikeAGameFileLeavesThatFileAlone) {
    nlohmann::json catalogue = nlohmann::json::array();
    for (const char* name : kOwnFiles) {
        catalogue.push_back({{"path", name}, {"name", name}, {"bmp", 120}, {"version", 1}});
        server_.Text(std::string("/content/") + name, std::string("song bytes of ") + name);
    }
    CreateServices();
    files_->ReplaceSongList(RemoteFilesData::ParseCatalogue(catalogue.dump()));
    for (const char* name : kOwnFiles) {
        ASSERT_TRUE(Files::WriteWhole(data_.File(name), "the game's own"));
        ASSERT_TRUE(files_->IsNewData(name)) << name;
        files_->PrepareRemoteData(name);
        ASSERT_TRUE(RunUntil([&] { return files_->currentFileStatus == FILE_DATA_STATUS::READY; })) << name;
        EXPECT_EQ(DataFile(name), "the game's own") << name;
        EXPECT_EQ(DataFile(std::string("songs/") + name), std::string("song bytes of ") + name);
    }
}

// Songs an earlier version kept at the top of the data folder move into the song folder at the
// first start and stay current; nothing else moves.
TEST_F(SongFolderTest, AnExistingDataFolderMovesItsSongsIntoTheSongFolder) {
    ASSERT_TRUE(Files::WriteWhole(data_.File("old song.mp3"), "old bytes"));
    ASSERT_TRUE(Files::WriteWhole(data_.File("LOUD.MP3"), "loud bytes"));
    ASSERT_TRUE(Files::WriteWhole(data_.File("songconfig.json"), "[]"));
    ASSERT_TRUE(Files::WriteWhole(data_.File("twice.mp3"), "older"));
    ASSERT_TRUE(Files::WriteWhole(data_.File("songs/twice.mp3"), "newer"));
    CreateServices();
    EXPECT_EQ(DataFile("songs/old song.mp3"), "old bytes");
    EXPECT_EQ(DataFile("songs/LOUD.MP3"), "loud bytes");
    EXPECT_EQ(DataFile("songs/twice.mp3"), "newer");
    for (const char* gone : {"old song.mp3", "LOUD.MP3", "twice.mp3"})
        EXPECT_FALSE(Files::Exists(data_.File(gone)));
    EXPECT_EQ(DataFile("songconfig.json"), "[]");

    files_->ReplaceSongList(
        RemoteFilesData::ParseCatalogue(R"([{"path":"old song.mp3","name":"Old","bmp":120,"version":3}])"));
    CoreData::instance->SetSongVersion("old song.mp3", 3);
    EXPECT_FALSE(files_->IsNewData("old song.mp3"));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::READY);
}

// The longest name a catalogue may give is saved: the temporary name does not add to it.
TEST_F(SongFolderTest, TheLongestAcceptedNameIsSaved) {
    const std::string longest = std::string(251, 'x') + ".mp3";
    CreateServices();
    files_->ReplaceSongList(RemoteFilesData::ParseCatalogue(
        nlohmann::json::array({{{"path", longest}, {"name", "Long"}, {"bmp", 120}}}).dump()));
    ASSERT_TRUE(files_->SaveFileBinary("bytes", longest));
    EXPECT_EQ(DataFile("songs/" + longest), "bytes");
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::READY);
    ASSERT_TRUE(Files::WriteWhole(data_.File(std::string(255, 'y')), "top"));
}

// What a killed run left behind goes at the next start: temporaries of the data folder (also of
// earlier versions) and of the song folder. Files that only look alike stay.
TEST_F(SongFolderTest, LeftoverTemporariesAreRemovedAtStart) {
    const char* leftovers[] = {".tmp-a1B2c3", "songconfig.json.tmp4242", "songs/.tmp-zzzzzz",
                               "songs/a.mp3.tmp77", "cache/.tmp-q9Q9q9"};
    const char* kept[] = {"notes.tmp", "x.tmpfile", ".tmp-toolongname", "songs/keep.mp3"};
    for (const char* f : leftovers) ASSERT_TRUE(Files::WriteWhole(data_.File(f), "half"));
    for (const char* f : kept) ASSERT_TRUE(Files::WriteWhole(data_.File(f), "whole"));
    ASSERT_EQ(RunGame({"--headless", "--seconds", "0.1", "--data-dir", data_.path(), "--set",
                       "RemoteSettingsUrl="}),
              0);
    for (const char* f : leftovers) EXPECT_FALSE(Files::Exists(data_.File(f))) << f;
    for (const char* f : kept) EXPECT_TRUE(Files::Exists(data_.File(f))) << f;
    for (const auto& e : fs::directory_iterator(data_.path()))
        EXPECT_FALSE(Files::IsTemporaryName(e.path().filename().string())) << e.path();
}
