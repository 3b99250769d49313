/*
 * Plays real generated clips through GroundMusic's two outputs: background music goes through sdk
 * from an installed local copy, and previews go through the component's own AudioSource after a
 * fetch from a FixtureServer. The clips are made once for the suite, while each test gets a new
 * server and component and starts from reset shared state. RunUntilReal waits for fetching and
 * decoding, whose length varies, and RunSeconds then steps through the fades. A preview's timeline
 * is therefore counted from the moment it is seen playing.
 */
#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "audio/GroundMusic.h"
#include "menus/MenuTestBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Files.h"
#include "support/FixtureServer.h"
#include "support/MusicFiles.h"

namespace {

class GroundMusicTest : public MenuTestBase {
  protected:
    static inline std::unique_ptr<TempDir> songs;
    static void SetUpTestSuite() {
        songs = std::make_unique<TempDir>();
        // The lengths matter to the tests: 6 s leaves room to hold between two 1 s fades, and 1.5
        // s does not.
        ASSERT_TRUE(MakeSong(*songs, "a.mp3", 8.0));
        ASSERT_TRUE(MakeSong(*songs, "b.mp3", 6.0, 330));
        ASSERT_TRUE(MakeSong(*songs, "short.mp3", 1.5, 550));
    }
    static void TearDownTestSuite() { songs.reset(); }

    std::unique_ptr<FixtureServer> server;
    GroundMusic* music = nullptr;
    SceneObject* loading = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        // The song id, the position and the loading image are static; a position left by an
        // earlier test would otherwise be resumed here.
        GroundMusic::ResetShared();
        server = std::make_unique<FixtureServer>();
        RemoteVariables::DataPath = server->Url("/data/");
        // All three clips can be fetched as previews, but none has a local copy until a test calls
        // Install.
        for (const char* name : {"a.mp3", "b.mp3", "short.mp3"})
            server->Text(std::string("/data/Preview/") + name, *Files::ReadAll(songs->File(name)), 200,
                         "audio/mpeg");
        SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "OPEN"}});
        loading = SceneObject::Create("LoadingImg");
        loading->SetActive(false);
        GroundMusic::loadingImg = loading;
        music = SceneObject::Create("GroundMusic")->AddComponent<GroundMusic>();
        // Set before the first frame, so the component has its services by the time it is updated.
        music->services = &GameServices();
        Engine::RunFrame();
    }
    void TearDown() override {
        // Undoes SetUp in reverse, beginning with the shared state that points at this test's
        // objects.
        GroundMusic::ResetShared();
        server.reset();
        MenuTestBase::TearDown();
    }

    // The local copy of a catalogue song, up to date.
    void Install(const std::string& name) {
        // Both steps are needed: background music stays silent if the file is missing or if its
        // version is older than the catalogue's.
        Files::WriteWhole(RemoteFilesData::LocalPath(name), *Files::ReadAll(songs->File(name)));
        core->SetSongVersion(name, 1);
    }
    // The preview output only. Background music sounds through sdk, so PreviewPlaying stays false
    // while it plays.
    AudioSource* voice() const { return music->audioSource; }
    bool PreviewPlaying() const { return voice()->isPlaying(); }
};

TEST_F(GroundMusicTest, BackgroundMusicPlaysAtFortyPercentAndResumesWhereItStopped) {
    Install("a.mp3");
    Install("b.mp3");
    core->SetCurrentSong("a.mp3");
    music->PlayMusic();
    ASSERT_TRUE(RunUntilReal([&] { return !music->isLoading && sdk->IsPlaying(); }));
    EXPECT_EQ(GroundMusic::songID, "a.mp3");
    RunSeconds(1.0);  // the 0.5 s fade has ended
    EXPECT_FLOAT_EQ(sdk->GetVolume(), 0.4f);
    RunSeconds(2.0);
    music->StopMusic(false);
    const float stoppedAt = GroundMusic::time;
    // 1.0 s and 2.0 s of play; the tolerance takes in the frames around the start and the stop.
    EXPECT_NEAR(stoppedAt, 3.0, 0.2);
    RunSeconds(1.0);
    EXPECT_FALSE(sdk->IsPlaying());

    // Back home with the same song: on from where it stopped.
    music->PlayMusic();
    ASSERT_TRUE(RunUntilReal([&] { return sdk->IsPlaying(); }));
    EXPECT_NEAR(sdk->GetPosition(), stoppedAt, 0.1);

    // Another song selected: it starts from the beginning.
    music->StopMusic(false);
    RunSeconds(0.5);
    core->SetCurrentSong("b.mp3");
    music->PlayMusic();
    // The reset is already visible when PlayMusic returns, before b.mp3 has loaded.
    EXPECT_EQ(GroundMusic::time, 0.0f);
    // Playing alone could still mean the old song, so the path is checked with it.
    ASSERT_TRUE(RunUntilReal([&] { return sdk->IsPlaying() && sdk->_path == RemoteFilesData::LocalPath("b.mp3"); }));
    EXPECT_LT(sdk->GetPosition(), 0.2);
}

TEST_F(GroundMusicTest, NoMusicWithoutAnUpToDateLocalCopyOrWithTheMusicSettingOff) {
    core->SetCurrentSong("a.mp3");
    music->PlayMusic();  // no local copy
    // Silence can't be waited for, so the music is given half a second in which it could have
    // started.
    RunSeconds(0.5);
    EXPECT_FALSE(sdk->IsPlaying());
    EXPECT_FALSE(music->isLoading);

    Install("a.mp3");
    core->SetSongVersion("a.mp3", 0);  // older than the catalogue's
    music->PlayMusic();
    RunSeconds(0.5);
    EXPECT_FALSE(sdk->IsPlaying());

    // The version is made current again first, so the setting alone accounts for the silence.
    core->SetSongVersion("a.mp3", 1);
    config->SetMusicOff();
    music->PlayMusic();
    RunSeconds(0.5);
    EXPECT_FALSE(sdk->IsPlaying());

    // Previews do not follow the music setting, and play at full volume.
    music->PlayMusicOnline("b.mp3");
    ASSERT_TRUE(RunUntilReal([&] { return PreviewPlaying(); }));
    RunSeconds(1.2);
    EXPECT_FLOAT_EQ(voice()->volume(), 1.0f);
}

TEST_F(GroundMusicTest, PreviewFadesInHoldsFadesOutAndRepeats) {
    Install("a.mp3");
    core->SetCurrentSong("a.mp3");
    music->PlayMusic();
    ASSERT_TRUE(RunUntilReal([&] { return sdk->IsPlaying(); }));
    RunSeconds(1.0);

    music->PlayMusicOnline("b.mp3");
    EXPECT_TRUE(loading->activeSelf()) << "shown while the preview is fetched";
    EXPECT_GT(GroundMusic::time, 0.5f) << "the preview stops the background music, keeping its position";
    ASSERT_TRUE(RunUntilReal([&] { return PreviewPlaying(); }));
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_LT(voice()->volume(), 0.1f);
    // 0.5 s is enough for the background fade to end; the 0.6 s after it takes the preview to 1.1
    // s, past its 1 s fade-in.
    RunSeconds(0.5);
    EXPECT_FALSE(sdk->IsPlaying());
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(voice()->volume(), 1.0f);
    // 6 s clip: faded in by 1 s, held until 5 s, faded out by 6 s, replayed from the start at 6.1 s.
    RunSeconds(3.7);  // 4.8 s
    EXPECT_FLOAT_EQ(voice()->volume(), 1.0f);
    RunSeconds(0.7);  // 5.5 s
    // waitingStop is set while a preview fades out. At 5.5 s the fade is about half done, well
    // under 0.8.
    EXPECT_TRUE(music->waitingStop);
    EXPECT_LT(voice()->volume(), 0.8f);
    RunSeconds(0.55);  // 6.05 s
    EXPECT_FALSE(PreviewPlaying());
    RunSeconds(0.2);  // 6.25 s
    EXPECT_TRUE(PreviewPlaying());
    // The replay began at 6.1 s, so about 0.15 s of the clip has been played.
    EXPECT_LT(voice()->time(), 0.3);

    // Stopping the preview does not bring the background music back.
    music->StopMusic(false);
    // Longer than the 1 s fade-out. PreviewRunning then shows that the repeating has ended too,
    // not just the current pass.
    RunSeconds(1.2);
    EXPECT_FALSE(PreviewPlaying());
    EXPECT_FALSE(sdk->IsPlaying());
    EXPECT_FALSE(music->PreviewRunning());
}

TEST_F(GroundMusicTest, PreviewShorterThanTwoSecondsFadesOutRightAfterItsFadeIn) {
    music->PlayMusicOnline("short.mp3");
    ASSERT_TRUE(RunUntilReal([&] { return PreviewPlaying(); }));
    int frames = 0;
    // The limit of 120 frames turns a volume that never reaches 1 into a failure instead of an
    // endless loop.
    while (voice()->volume() < 1.0f && frames < 120) {
        Engine::RunFrame();
        ++frames;
    }
    ASSERT_LT(frames, 120);
    EXPECT_FALSE(music->waitingStop);
    Engine::RunFrames(2);
    EXPECT_TRUE(music->waitingStop) << "no hold: the fade-out follows the fade-in at once";
    RunSeconds(1.0);
    EXPECT_FALSE(music->waitingStop);
    // Takes the test past the 0.1 s pause between the end of the fade-out and the replay.
    RunSeconds(0.3);
    EXPECT_TRUE(PreviewPlaying()) << "and it repeats";
}

TEST_F(GroundMusicTest, AnotherPreviewStartsOnlyAfterTheOldOneHasFadedOut) {
    music->PlayMusicOnline("a.mp3");
    ASSERT_TRUE(RunUntilReal([&] { return PreviewPlaying(); }));
    RunSeconds(1.5);
    // Kept to tell by identity which of the two clips the source holds later on.
    auto first = voice()->clip();

    music->PlayMusicOnline("b.mp3");
    EXPECT_TRUE(music->waitingStop);
    // The new clip arrives long before the fade ends; the old one keeps fading meanwhile.
    ASSERT_TRUE(RunUntilReal([&] {
        // Served once, no request under way and nothing left to decode: the new clip is ready, so
        // only the fade holds it back.
        return server->Hits("/data/Preview/b.mp3") == 1 && WebRequests::ActiveCount() == 0 &&
               DecodeWorker::Pending() == 0;
    }));
    Engine::RunFrames(2);
    ASSERT_TRUE(music->waitingStop) << "the fetch must not outlast the 1 s fade in this test";
    EXPECT_EQ(voice()->clip(), first);
    EXPECT_TRUE(PreviewPlaying());
    EXPECT_GT(voice()->volume(), 0.0f);
    EXPECT_LT(voice()->volume(), 1.0f);
    ASSERT_TRUE(RunUntilReal([&] { return !music->waitingStop; }));
    Engine::RunFrames(2);
    EXPECT_NE(voice()->clip(), first);
    EXPECT_TRUE(PreviewPlaying());
    EXPECT_LT(voice()->time(), 0.1);
}

TEST_F(GroundMusicTest, PreviewThatCannotBeFetchedOnlyHidesTheLoadingImage) {
    // Two ways to fail: missing.mp3 is not served at all, while bad.mp3 arrives with status 200
    // but can't be decoded.
    server->Text("/data/Preview/bad.mp3", "not an mp3 at all", 200, "audio/mpeg");
    for (const char* name : {"missing.mp3", "bad.mp3"}) {
        music->PlayMusicOnline(name);
        EXPECT_TRUE(loading->activeSelf());
        ASSERT_TRUE(RunUntilReal([&] { return !loading->activeSelf(); })) << name;
        RunSeconds(0.5);
        EXPECT_FALSE(PreviewPlaying()) << name;
    }
    // A raw # would begin the URL's fragment and cut the name short, so it is escaped along with
    // the space.
    EXPECT_EQ(RemoteFilesData::RemotePath("Preview/my song#1.mp3"),
              server->Url("/data/Preview/my%20song%231.mp3"));
}

}  // namespace
