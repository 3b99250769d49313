#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameServices.h"
#include "audio/SongLoad.h"
#include "audio/SuperpoweredSDK.h"
#include "support/FaderTestBase.h"
#include "support/FixtureServer.h"

// One song's load on its own, stepped a frame at a time as the fade steps it: the stages it goes
// through, the fetch's progress, and one `finished` with the outcome. A load that reports twice,
// skips the fetch of a newer file, or leaves a broken file behind fails here.
class SongLoadTest : public RemoteSongTestBase {
protected:
    void SetUp() override {
        RemoteSongTestBase::SetUp();
        ServeRemoteSong(R"([{"path":"remote.mp3","name":"Remote","bmp":120,"type":"LOCK","version":2}])");
    }
    struct Course {
        std::vector<SongLoad::Stage> stages;  // each stage once, in order
        std::vector<bool> reports;
        float lastProgress = -1;
        bool progressFell = false;
    };
    Course Run(SongLoad& load, int frames = 900) {
        Course c;
        load.finished.Connect([&](bool ok) { c.reports.push_back(ok); });
        load.StartFetch();
        for (int i = 0; i < frames; ++i) {
            SongLoad::Stage s = load.Step();
            if (c.stages.empty() || c.stages.back() != s) c.stages.push_back(s);
            float p = load.Progress();
            c.progressFell = c.progressFell || p < c.lastProgress;
            c.lastProgress = p;
            if (s == SongLoad::Stage::Ready || s == SongLoad::Stage::Failed) break;
            Engine::RunFrame();
        }
        load.Step();  // a step after the end changes nothing and reports nothing more
        return c;
    }
};

TEST_F(SongLoadTest, FetchesANewFileDecodesItAndReportsOnce) {
    using S = SongLoad::Stage;
    server_.Drip("/songs/remote.mp3", remoteMp3_, 8, 0.03);
    SongLoad load(GameServices(), "remote.mp3", false, 5);
    EXPECT_FALSE(load.Unknown());
    ASSERT_TRUE(load.Fetches());
    Course c = Run(load);
    EXPECT_EQ(c.stages, (std::vector<S>{S::Fetch, S::Decode, S::Ready}));
    EXPECT_EQ(c.reports, std::vector<bool>{true});
    EXPECT_FALSE(c.progressFell);
    EXPECT_FLOAT_EQ(c.lastProgress, 1);
    EXPECT_EQ(DataFile("songs/remote.mp3"), remoteMp3_);
    EXPECT_TRUE(SuperpoweredSDK::instance->isReady);
}

TEST_F(SongLoadTest, CurrentCopyDecodesWithoutFetchingABrokenOneFailsAndIsDeleted) {
    using S = SongLoad::Stage;
    struct Case {
        const char* what;
        bool broken;
        std::vector<S> stages;
        bool ok;
    } cases[] = {
        // The file is there: the decode starts in the first step. The broken one first: the
        // player keeps a song it holds already.
        {"broken copy", true, {S::Decode, S::Failed}, false},
        {"current copy", false, {S::Decode, S::Ready}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(Files::WriteWhole(data_.File("songs/remote.mp3"), k.broken ? std::string("not a song") : remoteMp3_));
        CoreData::instance->SetSongVersion("remote.mp3", 2);
        SongLoad load(GameServices(), "remote.mp3", false, 5);
        ASSERT_FALSE(load.Fetches());
        Course c = Run(load);
        EXPECT_EQ(c.stages, k.stages);
        EXPECT_EQ(c.reports, std::vector<bool>{k.ok});
        EXPECT_EQ(Files::Exists(data_.File("songs/remote.mp3")), !k.broken);
        EXPECT_EQ(server_.Hits("/songs/remote.mp3"), 0);
    }
    EXPECT_TRUE(SongLoad(GameServices(), "elsewhere.mp3", false, 5).Unknown());
}

// A preview comes to its own clip through the same task: fetched, decoded, one report; the
// music player and the song's own file are left alone.
TEST_F(SongLoadTest, APreviewFetchesItsOwnFileIntoAClipAndLeavesThePlayerAlone) {
    using S = SongLoad::Stage;
    server_.Drip("/songs/Preview/remote.mp3", remoteMp3_, 8, 0.03);
    server_.Text("/songs/remote.mp3", remoteMp3_);
    SongLoad preview = SongLoad::Preview("remote.mp3");
    Course c = Run(preview);
    Engine::RunFrames(30);  // a fetch of the song itself, wrongly started, would be in by now
    EXPECT_EQ(c.stages, (std::vector<S>{S::Fetch, S::Decode, S::Ready}));
    EXPECT_EQ(c.reports, std::vector<bool>{true});
    EXPECT_FALSE(c.progressFell);
    EXPECT_FLOAT_EQ(c.lastProgress, 1);
    ASSERT_TRUE(preview.clip());
    EXPECT_GT(preview.clip()->length(), 2.5f);
    EXPECT_EQ(server_.Hits("/songs/remote.mp3"), 0);
    EXPECT_FALSE(Files::Exists(data_.File("songs/remote.mp3")));
    EXPECT_TRUE(SuperpoweredSDK::instance->_path.empty());

    SongLoad missing = SongLoad::Preview("elsewhere.mp3");  // the server has none
    c = Run(missing);
    EXPECT_EQ(c.stages.back(), S::Failed);
    EXPECT_EQ(c.reports, std::vector<bool>{false});
    EXPECT_FALSE(missing.clip());
    EXPECT_FALSE(missing.error().empty());
}

// A file about to be imported: decoded once, or listened to for its beat with the listening's
// progress; a file that does not play fails once with the decoder's reason.
TEST_F(SongLoadTest, AnImportIsCheckedOnceListenedToWhenAskedAndAFileThatDoesNotPlayFails) {
    using S = SongLoad::Stage;
    TempDir own;
    ASSERT_TRUE(MakeSong(own, "mine.mp3", 3));
    ASSERT_TRUE(Files::WriteWhole(own.File("noise.mp3"), std::string(4000, '\x5a')));
    struct Case {
        const char* file;
        bool listen, ok;
    } cases[] = {{"mine.mp3", false, true}, {"mine.mp3", true, true},
                 {"noise.mp3", false, false}, {"noise.mp3", true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + (k.listen ? " listened to" : " checked"));
        SongLoad load = SongLoad::Import(own.File(k.file), k.listen);
        Course c = Run(load, 3000);
        EXPECT_EQ(c.stages, (std::vector<S>{S::Decode, k.ok ? S::Ready : S::Failed}));
        EXPECT_EQ(c.reports, std::vector<bool>{k.ok});
        EXPECT_FALSE(c.progressFell);
        EXPECT_EQ(load.tempo() != nullptr, k.ok && k.listen);
        EXPECT_EQ(load.error().empty(), k.ok);
        EXPECT_FLOAT_EQ(c.lastProgress, 1);
    }
    EXPECT_TRUE(SuperpoweredSDK::instance->_path.empty());
}

// With the null services a load touches no global: the catalogue that lists the song and the
// player that would decode it are both there, yet the song is unknown and an imported file never
// gets ready. A load that still reaches a singleton finds the song, or moves the player, here.
TEST_F(SongLoadTest, WithTheNullServicesASongIsUnknownAndAnImportNeverGetsReady) {
    using S = SongLoad::Stage;
    ASSERT_TRUE(Files::WriteWhole(data_.File("songs/remote.mp3"), remoteMp3_));
    CoreData::instance->SetSongVersion("remote.mp3", 2);
    files_->currentFileStatus = FILE_DATA_STATUS::NONE;
    SongLoad listed(Services::Null(), "remote.mp3", false, 5);
    EXPECT_TRUE(listed.Unknown());
    EXPECT_FALSE(listed.Fetches());
    listed.StartFetch();
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::NONE);  // the catalogue was not asked

    TempDir own;
    ASSERT_TRUE(MakeSong(own, "mine.mp3", 3));
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked decode" : "player's decode");
        SongLoad::How how;
        how.checkedDecode = checked;
        SongLoad load(Services::Null(), own.File("mine.mp3"), true, 0.5f, how);
        Course c = Run(load, 3000);
        EXPECT_EQ(c.stages, (std::vector<S>{S::Decode, S::Failed}));
        EXPECT_EQ(c.reports, std::vector<bool>{false});
        EXPECT_EQ(load.failedIn(), S::Decode);
        EXPECT_TRUE(Files::Exists(own.File("mine.mp3")));
    }
    EXPECT_TRUE(SuperpoweredSDK::instance->_path.empty());
    EXPECT_FALSE(SuperpoweredSDK::instance->isReady);
    EXPECT_EQ(server_.Hits("/songs/remote.mp3"), 0);
}
