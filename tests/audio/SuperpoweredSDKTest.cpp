/*
 * Drives the music player through loading, playback, fades, tempo parsing and speed, with real MP3
 * files and the engine stepped by hand. A load returns before its decode is done, so most tests
 * wait for isReady before they play, while the cache and stale-load tests look at the frames in
 * between. Positions are compared with the count of mixed frames, and fades with the number of
 * steps taken. The last fixture records the mixer's output and looks for the beats in the recorded
 * samples.
 */
#include "audio/SuperpoweredSDK.h"

#include <gtest/gtest.h>

#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "progress/MusicSpeed.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneObject.h"
#include "support/AudioTestBase.h"
#include "support/MusicFiles.h"

namespace {

class SuperpoweredSDKTest : public AudioTestBase {
protected:
    // Shared by the tests of the suite, so the songs are made once. A test that adds a file here
    // leaves it for the tests after it.
    static inline std::unique_ptr<TempDir> dir;
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        // The two lengths differ so that musicLength tells which song the player has taken over.
        ASSERT_TRUE(MakeSong(*dir, "two.mp3", 2.0));
        ASSERT_TRUE(MakeSong(*dir, "three.mp3", 3.0, 330));
    }
    static void TearDownTestSuite() { dir.reset(); }

    SuperpoweredSDK* player = nullptr;
    std::string two, three;

    void SetUp() override {
        AudioTestBase::SetUp();
        two = dir->File("two.mp3");
        three = dir->File("three.mp3");
        AwakeBatch batch;
        auto* obj = SceneObject::Create("SuperpoweredSDK");
        SceneObject::Create("Music", obj)->AddComponent<AudioSource>(AudioOutput::Line::Music);
        player = obj->AddComponent<SuperpoweredSDK>();
    }

    // Loads and waits until ready (the decode completes in a later frame).
    void Ready(const std::string& path, bool play = false, bool loop = false) {
        player->LoadMusic(path, play, loop);
        // A fatal assertion in a helper leaves only the helper, so after a timeout the calling
        // test still goes on with a player that is not ready.
        ASSERT_TRUE(Engine::RunUntil([&] { return player->isReady; }, 5)) << path;
    }
};

TEST_F(SuperpoweredSDKTest, LoadDecodesInALaterFrameAndCachesByPath) {
    EXPECT_EQ(SuperpoweredSDK::instance, player);
    ASSERT_TRUE(player->_musicSource);
    player->LoadMusic(two, false, false);
    EXPECT_FALSE(player->isReady);
    // Until the decode is done the length is a placeholder between 10 and 15 s, well away from the
    // real 2 s.
    EXPECT_GE(player->musicLength, 10.0f);
    EXPECT_LE(player->musicLength, 15.0f);
    ASSERT_TRUE(Engine::RunUntil([&] { return player->isReady; }, 5));
    EXPECT_NEAR(player->musicLength, 2.0f, 0.001f);
    EXPECT_FALSE(player->IsPlaying()) << "play-after-load was off";
    EXPECT_EQ(player->_dicAudioClipMusic.count(two), 1u);

    // Cached: ready and playing within the call itself.
    player->LoadMusic(three, false, false);
    // The load of `three` has just made the player not ready, so the readiness seen below comes
    // from the cached clip and is not left over from the first load.
    player->LoadMusic(two, true, true);
    EXPECT_TRUE(player->isReady);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->musicLength, 2.0f, 0.001f);
    EXPECT_TRUE(player->_musicSource->loop());
}

TEST_F(SuperpoweredSDKTest, UnreadableSongsLeaveThePlayerNotReadyWithOneLogLine) {
    // This file exists but holds no MP3 data, while the other path has no file at all; both must
    // end the same way.
    Files::WriteWhole(dir->File("junk.mp3"), std::string(5000, '\x55'));
    for (const std::string& path : {dir->File("nothing-here.mp3"), dir->File("junk.mp3")}) {
        Log::StartCapture();
        // Play-after-load is on, so a failed load that went on to start playback would be noticed.
        player->LoadMusic(path, true, false);
        Engine::RunFrames(10);
        EXPECT_FALSE(player->isReady) << path;
        EXPECT_GE(player->musicLength, 10.0f);
        EXPECT_LE(player->musicLength, 15.0f);
        EXPECT_FALSE(player->IsPlaying());
        std::string log = Log::Captured();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        player->PlayMusic();  // nothing cached under the path: the output stays stopped
        EXPECT_FALSE(player->IsPlaying());
    }
}

TEST_F(SuperpoweredSDKTest, AStaleLoadNeverMarksTheNewerPathReady) {
    // Asked to play, so that a stale load which ignored the change of path would be heard as well
    // as seen.
    player->LoadMusic(two, true, false);  // the home scene's background music
    Engine::RunFrames(1);                 // its decode is now done, its task not yet resumed
    player->LoadMusic(three, false, false);  // the game's song
    const float placeholder = player->musicLength;
    Engine::RunFrames(1);  // the load of `two` finishes now
    EXPECT_FALSE(player->isReady);
    // Exact equality: the 2 s length of the stale song must not replace the placeholder set by the
    // newer load.
    EXPECT_EQ(player->musicLength, placeholder);
    EXPECT_FALSE(player->IsPlaying()) << "the stale load must not start playback";
    EXPECT_EQ(player->_dicAudioClipMusic.count(two), 1u) << "its clip is still cached";
    ASSERT_TRUE(Engine::RunUntil([&] { return player->isReady; }, 5));
    EXPECT_NEAR(player->musicLength, 3.0f, 0.001f);
    EXPECT_EQ(player->_path, three);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(SuperpoweredSDKTest, PositionFollowsTheMixedAudioToTheSample) {
    Ready(three);
    player->SetVolume(1);
    player->SetPosition(1.25f);
    player->SmoothPlay(0);
    // Nothing is mixed between SmoothPlay and this reading, so it marks the sample at which the
    // song stands at 1.25 s.
    const auto mixed0 = AudioOutput::MixedFrames();
    Engine::RunFrames(30);
    // Thirty frames at 60 a second mix 22050 samples per channel, or 0.5 s, which puts the song at
    // 1.75 s.
    const double heard = 1.25 + static_cast<double>(AudioOutput::MixedFrames() - mixed0) / 44100;
    EXPECT_NEAR(player->GetPosition(), heard, 1.0 / 44100);

    // Pause and resume as the game does: read right after starting the fade-out, restore later.
    player->SmoothStop(0.5f);
    // Has to be read before the fade-out ends, because its end sets the position back to 0, as
    // checked below.
    const float stored = player->GetPosition();
    EXPECT_NEAR(stored, heard, 1.0 / 44100);
    // The fade takes 30 frames, so 40 carry it past its end.
    Engine::RunFrames(40);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetPosition(), 0.0f);
    player->SetPosition(stored);
    player->SetVolume(1);
    player->SmoothPlay(0.5f);
    EXPECT_NEAR(player->GetPosition(), stored, 1e-6);
    Engine::RunFrames(10);
    EXPECT_GT(player->GetPosition(), stored);

    // Playing to the end without a loop stops; IsPlaying tells the game the song is over.
    player->SetPosition(2.9f);
    Engine::RunFrames(10);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(SuperpoweredSDKTest, FadesRunOnUnscaledTimeAndEndWhereTheyShould) {
    // Looping keeps the end of the 2 s song from stopping playback; the frames run below add up to
    // 129, about 2.15 s.
    Ready(two, false, true);
    Time::timeScale = 0;  // paused game

    // Fade-in to the volume set beforehand, linear, one step per frame.
    player->SetVolume(0.8f);
    player->SmoothPlay(1);
    EXPECT_TRUE(player->IsPlaying());
    float last = player->GetVolume();
    // SmoothPlay takes the first of its 60 steps within the call, so the volume is already 0.8 /
    // 60, not 0.
    EXPECT_NEAR(last, 0.8f / 60, 1e-4);
    Engine::RunFrames(30);
    // One step in the call and 30 in the frames make 31 of 60, about 0.413.
    EXPECT_NEAR(player->GetVolume(), 0.8f * 31 / 60, 1e-3);
    Engine::RunFrames(40);
    // By now 71 steps' worth of time has passed; the fade must stop at 0.8 and not run beyond it.
    EXPECT_FLOAT_EQ(player->GetVolume(), 0.8f);
    EXPECT_FALSE(player->IsFading());

    // A fade-out started during a fade-in fades from the volume reached.
    player->SetVolume(1);
    player->SmoothPlay(1);
    Engine::RunFrames(29);  // 30 steps: volume 0.5
    const float reached = player->GetVolume();
    EXPECT_NEAR(reached, 0.5f, 1e-3);
    player->SmoothStop(0.5f);  // 30 steps down from 0.5
    // The first step down also happens in the call: 0.5 * 29 / 30 is about 0.483. Starting from
    // the set volume of 1 would give about 0.967.
    EXPECT_NEAR(player->GetVolume(), reached * (1 - 1.0f / 30), 1e-3);
    Engine::RunFrames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetVolume(), 0.0f);
    EXPECT_EQ(player->GetPosition(), 0.0f);
    EXPECT_FALSE(player->IsFading());
}

TEST_F(SuperpoweredSDKTest, FadeEdgeCases) {
    Ready(two);
    struct Case {
        const char* what;
        float volume;
        bool fadeIn;
        float sec;
        bool playing;
        float volumeAfter;
    };
    // In all three rows there is nothing to spread over time, because either the target volume or
    // the duration is 0. No fade may be left running for a later frame.
    for (const Case& c : {Case{"fade-in at volume 0 plays silently", 0.0f, true, 1.0f, true, 0.0f},
                          Case{"fade-in of 0 s plays at the set volume", 0.7f, true, 0.0f, true, 0.7f},
                          Case{"fade-out of 0 s pauses at once", 0.7f, false, 0.0f, false, 0.0f}}) {
        // A position other than 0 makes the rewind of the fade-out visible.
        player->SetPosition(0.5f);
        player->PlayMusic();
        player->SetVolume(c.volume);
        if (c.fadeIn)
            player->SmoothPlay(c.sec);
        else
            player->SmoothStop(c.sec);
        // All in the call itself: no frame has run.
        EXPECT_EQ(player->IsPlaying(), c.playing) << c.what;
        EXPECT_FLOAT_EQ(player->GetVolume(), c.volumeAfter) << c.what;
        EXPECT_FALSE(player->IsFading()) << c.what;
        if (!c.fadeIn) {
            EXPECT_EQ(player->GetPosition(), 0.0f) << c.what;
        }
        // Stops the song so that the next case does not inherit playback from this one.
        player->PauseMusic();
    }
}

TEST_F(SuperpoweredSDKTest, ParseBPMInSinglePrecision) {
    struct Case {
        const char* text;
        float tempo, offset;
        bool logs;
    };
    // The expected offsets fit 0.835 of a beat plus the second number in milliseconds, less one
    // beat when the sum exceeds a beat. For "120|200" the beat is 0.5 s: 0.4175 + 0.2 = 0.6175,
    // less 0.5 gives 0.1175. A part that cannot be read falls back to its default, tempo 100 or
    // offset 0, and is logged; a tempo already read is kept, and empty text gives both defaults
    // without a log line.
    for (const Case& c : {Case{"", 100, 0, false}, Case{"120|200", 120, 0.1175f, false}, Case{"60|0", 60, 0.835f, false},
                          Case{"60|165", 60, 1.0f, false}, Case{"120", 120, 0, true}, Case{"abc|0", 100, 0, true},
                          Case{"128|x", 128, 0, true}}) {
        Log::StartCapture();
        auto r = SuperpoweredSDK::ParseBPM(c.text);
        EXPECT_EQ(r[0], c.tempo) << c.text;
        EXPECT_FLOAT_EQ(r[1], c.offset) << c.text;
        std::string log = Log::Captured();
        // rfind from position 0 can match only at the start, so this tests for a prefix; with no
        // log the text is empty and the test is false.
        EXPECT_EQ(log.rfind("Velkaron SuperpoweredSDK.ParseBPM ex:", 0) == 0, c.logs) << c.text << ": " << log;
    }
    // Exactly, not just nearly: 0.835 + 0.165 is the beat itself and stays.
    EXPECT_EQ(SuperpoweredSDK::ParseBPM("60|165")[1], 1.0f);
    EXPECT_EQ(SuperpoweredSDK::ParseBPM("60|0")[1], 0.835f);
    // A path without tempo data gives the same defaults as empty text.
    EXPECT_EQ(SuperpoweredSDK::GetBPM("/any/song.mp3"), (std::array<float, 2>{100, 0}));
}

TEST_F(SuperpoweredSDKTest, ASecondPlayerRemovesItself) {
    SuperpoweredSDK* second = nullptr;
    {
        AwakeBatch batch;
        second = SceneObject::Create("SuperpoweredSDK (2)")->AddComponent<SuperpoweredSDK>();
    }
    // The extra player is gone only after a frame has run. From then on `second` may dangle, so
    // the check below looks the object up by name.
    Engine::RunFrames(1);
    EXPECT_EQ(SuperpoweredSDK::instance, player);
    (void)second;
    EXPECT_EQ(SceneManager::Find("SuperpoweredSDK (2)"), nullptr);
}

}  // namespace

namespace {

// The packaged song, played by the player and recorded from the mixer: a kick starts on every
// beat the catalogue announces (tempo and first-beat offset in Sound/notaderepudio.txt).
class PackagedSongTest : public AudioTestBase {
protected:
    // Names the file the mix is recorded to, inside the fixture's own temporary directory.
    std::string recordPath() const override { return record.File("out.wav"); }
    TempDir record;
};

TEST_F(PackagedSongTest, KicksLandOnTheAnnouncedBeats) {
    auto info = Files::ReadAll(Files::AssetPath("Sound/notaderepudio.txt"));
    ASSERT_TRUE(info);
    auto value = [&](const std::string& key) {
        auto at = info->find(key + "=");
        // stod stops at the first character that does not belong to the number, so the text after
        // the value does not matter.
        return std::stod(info->substr(at + key.size() + 1));
    };
    const double bpm = value("bpm"), first = value("startTime");
    SuperpoweredSDK* player;
    {
        AwakeBatch batch;
        player = SceneObject::Create("SuperpoweredSDK")->AddComponent<SuperpoweredSDK>();
    }
    player->LoadMusic(Files::AssetPath("notaderepudio.mp3"), false, false);
    ASSERT_TRUE(Engine::RunUntil([&] { return player->isReady; }, 5));
    player->SetVolume(1);
    player->SmoothPlay(0);
    // Sample index in the recording at which the song begins. The frames mixed while waiting for
    // the load come before it, so beat times must be added to it.
    const auto start = AudioOutput::MixedFrames();
    Engine::RunFrames(60 * 6);
    // The output is closed before its recording is read back.
    AudioOutput::Shutdown();

    auto rec = WavFile::Load(recordPath());
    ASSERT_TRUE(rec);
    // Sum of squares over `n` frames of the left channel; the samples are interleaved, hence i *
    // 2.
    auto energy = [&](std::int64_t from, std::int64_t n) {
        double e = 0;
        for (std::int64_t i = from; i < from + n; ++i) e += double(rec->data()[i * 2]) * rec->data()[i * 2];
        return e;
    };
    int beats = 0;
    // Stops half a second before the 6 s played are over, so the window after the last beat still
    // lies within the recording.
    for (double t = first; t < 5.5; t += 60 / bpm, ++beats) {
        const auto at = start + static_cast<std::int64_t>(std::llround(t * 44100));
        // Compares the 5 ms after the beat (220 frames) with the 5 ms before it. The comparison is
        // strict, so a silent recording fails too. The window before an early beat exists because
        // loading took at least one frame, which is 735 samples per channel.
        EXPECT_GT(energy(at, 220), 3 * energy(at - 220, 220)) << "beat at " << t << " s";
    }
    // Keeps the test from passing on a loop that checked few beats or none.
    EXPECT_GE(beats, 10);
}

}  // namespace

namespace {

// The music follows the speed unless the player turned it off; until the player chooses, the
// deployment's MusicFollowsSpeed decides (on when absent).
TEST_F(SuperpoweredSDKTest, SpeedFollowsThePlayersChoiceElseTheDeployment) {
    struct Case {
        const char* deploy;  // nullptr: not set
        int stored;          // -1: never chosen
        bool follows;
    };
    // A stored choice wins over the deployment in both directions, as "false" with 1 and "true"
    // with 0 show.
    const Case cases[] = {{nullptr, -1, true}, {"true", -1, true}, {"false", -1, false},
                          {"false", 1, true},  {"true", 0, false}, {nullptr, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deploy ? c.deploy : "-") + " / " + std::to_string(c.stored));
        // Both sources are cleared for each case, since a value left from the previous one would
        // decide this one.
        DeploySettings::Clear();
        std::string error;
        if (c.deploy) {
            ASSERT_TRUE(DeploySettings::LoadText(std::string(R"({"MusicFollowsSpeed": )") + c.deploy + "}", "deploy", error));
        }
        SettingsStore::DeleteKey(MusicSpeed::kKey);
        if (c.stored >= 0) MusicSpeed::SetFollowsSpeed(c.stored != 0);
        EXPECT_EQ(MusicSpeed::FollowsSpeed(), c.follows);
        player->SetSpeed(1.2f);
        // When the music does not follow, the request for 1.2 has no effect and the speed reads 1.
        EXPECT_FLOAT_EQ(player->GetSpeed(), c.follows ? 1.2f : 1.0f);
        // Back to normal speed, so that a 1.2 left over cannot show up in a case where the request
        // is ignored.
        player->SetSpeed(1);
    }
}

}  // namespace
