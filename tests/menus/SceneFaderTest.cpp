/*
 * Drives the fader through whole transitions, from FadeTo over an optional song download to the
 * new scene or a failure message. What is on the device decides the route: a copy as new as the
 * catalogue loads at once, an older or absent one is fetched from the local fixture server first.
 * The tests run frame by frame and sample alpha, progress bar and active scene on the way, since
 * much of what they check is visible only during the transition. A failure must leave the fader
 * idle and hidden, ready for the next call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameServices.h"
#include "menus/SceneFader.h"
#include "menus/Tips.h"
#include "scenes/HomeScene.h"
#include "platform/ui/UiImage.h"
#include "support/FaderTestBase.h"
#include "support/FixtureServer.h"

namespace {
// remote.mp3 stands at version 2: a held copy marked 2 is current and needs no download, one
// marked 1 is out of date.
const char* kCatalogue =
    R"([{"path":"notaderepudio.mp3","name":"Packaged","bmp":124,"type":"OPEN","version":1},
                             {"path":"remote.mp3","name":"Remote","bmp":120,"type":"LOCK","version":2}])";
}

class SceneFaderTest : public RemoteSongTestBase {
  protected:
    void SetUp() override {
        RemoteSongTestBase::SetUp();
        ServeRemoteSong(kCatalogue);
    }
    // A current copy of remote.mp3 on the device.
    void HoldCurrentCopy(const std::string& bytes, int version) {
        ASSERT_TRUE(Files::WriteWhole(data_.File("songs/remote.mp3"), bytes));
        CoreData::instance->SetSongVersion("remote.mp3", version);
    }
    // The scene becomes active while the cover is still up, so the name alone is not enough: the
    // transition must also have ended and the fader be hidden.
    bool Arrived(const std::string& scene) {
        return RunUntil(
            [&] { return SceneManager::ActiveSceneName() == scene && !fader_->isAnimated && !FaderShown(); });
    }

};

TEST_F(SceneFaderTest, CurrentSongFadesOutLoadsAndFadesInWithoutBar) {
    HoldCurrentCopy(remoteMp3_, 2);
    fader_->FadeTo("Theme3", std::string("remote.mp3"));
    EXPECT_TRUE(fader_->isAnimated);
    EXPECT_TRUE(FaderShown());
    fader_->FadeTo("Home");  // ignored while the transition runs
    bool barSeen = false;
    float lastAlpha = 0;
    bool rising = true;
    // The frame limit ends the loop if the scene never comes; the check after it then reports the
    // failure instead of hanging.
    while (SceneManager::ActiveSceneName() != "Theme3" && Time::frameCount < 600) {
        Engine::RunFrame();
        barSeen = barSeen || fader_->loadingBar->activeSelf();
        // Alpha is sampled only before the change, because it falls again once the new scene fades
        // in. The last sample being 1 shows that the screen was fully covered when the scenes were
        // swapped.
        if (SceneManager::ActiveSceneName() != "Theme3") {
            rising = rising && fader_->tColor.a >= lastAlpha;
            lastAlpha = fader_->tColor.a;
        }
    }
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Theme3");
    EXPECT_TRUE(rising);
    EXPECT_FLOAT_EQ(lastAlpha, 1);
    ASSERT_TRUE(Arrived("Theme3"));
    EXPECT_FALSE(barSeen);
    EXPECT_TRUE(SuperpoweredSDK::instance->isReady);
    EXPECT_EQ(SuperpoweredSDK::instance->_path, RemoteFilesData::LocalPath("remote.mp3"));
    EXPECT_EQ(CoreData::instance->GetCurrentSong()->path, "remote.mp3");
    EXPECT_EQ(fader_->tColor.a, 0);
    // The copy was current, so the server must not have been asked at all.
    EXPECT_EQ(server_.Hits("/songs/remote.mp3"), 0);
}

TEST_F(SceneFaderTest, DownloadShowsRisingProgressThenOpensTheScene) {
    // Sends the song slowly, so that frames are drawn while it arrives and the bar can be seen
    // part-way.
    server_.Drip("/songs/remote.mp3", remoteMp3_, 8, 0.03);
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    std::vector<float> fills;
    std::vector<std::string> texts;
    ASSERT_TRUE(RunUntil([&] {
        if (fader_->loadingBar->activeSelf()) {
            fills.push_back(fader_->loadingProgress->fillAmount);
            texts.push_back(fader_->percent->text);
        }
        return SceneManager::ActiveSceneName() == "Theme1";
    }));
    ASSERT_FALSE(fills.empty());
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(fills.back(), 1);
    EXPECT_EQ(texts.back(), "100%");
    EXPECT_GT(std::set<float>(fills.begin(), fills.end()).size(), 2u);  // it moved in steps
    ASSERT_TRUE(Arrived("Theme1"));
    EXPECT_EQ(DataFile("songs/remote.mp3"), remoteMp3_);
    // The catalogue's version is recorded with the file, which is what spares the next transition
    // a download.
    EXPECT_EQ(CoreData::instance->GetSongVersion("remote.mp3"), 2);
    EXPECT_TRUE(SuperpoweredSDK::instance->isReady);
}

TEST_F(SceneFaderTest, AFadeOutLastsAThirdOfASecond) {
    HoldCurrentCopy(remoteMp3_, 2);
    fader_->FadeTo("Theme3", std::string("remote.mp3"));
    int frames = 0;
    // Alpha grows by 3 / 60 = 0.05 a frame. The tolerance of 1.5 frames accepts 19 to 21 frames,
    // enough for rounding in the sum.
    while (fader_->tColor.a < 1 && frames < 600) {
        Engine::RunFrame();
        ++frames;
    }
    // 3 x the frame time per frame: 20 frames at 60 fps.
    EXPECT_NEAR(frames / 60.0, 1.0 / 3, 1.5 / 60);
}

TEST_F(SceneFaderTest, ADownloadDuringPlayCoversTheScreen) {
    SceneManager::LoadSceneNow("Theme0");
    Engine::RunFrames(60);  // its own fade-in is over
    ASSERT_FALSE(FaderShown());
    server_.Drip("/songs/remote.mp3", remoteMp3_, 8, 0.03);
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    int covered = 0, barFrames = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (SceneManager::ActiveSceneName() == "Theme0" && fader_->loadingBar->activeSelf()) {
            ++barFrames;
            // Adds 1 only if all three hold: the fader is up, its own alpha is full, and the image
            // is drawn at 0.7. Equal counts at the end therefore mean that no frame with the bar
            // left the game uncovered.
            covered += FaderShown() && fader_->tColor.a == 1 && fader_->img->rendererAlpha() == 0.7f;
        }
        return SceneManager::ActiveSceneName() == "Theme1";
    }));
    // Without a single bar frame the comparison below would be 0 against 0 and prove nothing.
    EXPECT_GT(barFrames, 0);
    EXPECT_EQ(covered, barFrames);
}

TEST_F(SceneFaderTest, TheProgressBarNeverMovesBack) {
    // A restarted transfer reports less than the bar shows: the bar holds.
    fader_->loadingProgress->fillAmount = 0.8f;
    fader_->percent->SetText("80%");
    files_->PrepareRemoteData("remote.mp3");  // a new transfer, at 0
    // Called directly, without running a frame, so that only this one update can have touched the
    // bar.
    fader_->UpdateProgress();
    EXPECT_FLOAT_EQ(fader_->loadingProgress->fillAmount, 0.8f);
    EXPECT_EQ(fader_->percent->text, "80%");
}

TEST_F(SceneFaderTest, DownloadFromHomeShowsTheDownloadTipsWithoutFadingOut) {
    // The tips belong to the real home screen, so it is built in full here.
    SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
    SceneManager::LoadSceneNow("Home");
    Engine::RunFrames(2);
    server_.Drip("/songs/remote.mp3", remoteMp3_, 8, 0.03);
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    bool tipsSeen = false;
    bool barSeen = false;
    float maxAlpha = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (SceneManager::ActiveSceneName() == "Home") {
            maxAlpha = std::max(maxAlpha, fader_->tColor.a);
            barSeen = barSeen || fader_->loadingBar->activeSelf();
            if (Tips::instance && Tips::instance->gameObject()->activeInHierarchy()) {
                tipsSeen = true;
                // The download tips are the second style: without a close button the player cannot
                // dismiss them while the song is on its way.
                EXPECT_TRUE(Tips::instance->title2->activeSelf());
                EXPECT_FALSE(Tips::instance->closeButton->activeSelf());
            }
        }
        return SceneManager::ActiveSceneName() == "Theme1";
    }));
    EXPECT_TRUE(tipsSeen);
    EXPECT_TRUE(barSeen);
    EXPECT_LT(maxAlpha, 1.0f);  // the home screen stays in view while the song arrives
}

TEST_F(SceneFaderTest, FailedDownloadWithoutOlderCopyTellsThePlayer) {
    // A server of its own, held by pointer so that it can be destroyed in the middle of the
    // transfer. DataPath is turned to it, or the song would be requested elsewhere.
    auto dying = std::make_unique<FixtureServer>();
    dying->StallMidBody("/songs/remote.mp3", remoteMp3_, remoteMp3_.size() / 3);
    RemoteVariables::DataPath = dying->Url("/songs/");
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    // Waits for visible progress, so the server is known to vanish during the download and not
    // before it.
    ASSERT_TRUE(RunUntil([&] { return fader_->loadingProgress->fillAmount > 0; }));
    dying.reset();  // the server goes away mid-download
    ASSERT_TRUE(RunUntil([] { return Message().has_value(); }));
    EXPECT_EQ(*Message(), "Download failed");
    EXPECT_FALSE(fader_->isAnimated);
    EXPECT_FALSE(FaderShown());
    EXPECT_NE(SceneManager::ActiveSceneName(), "Theme1");
    // The third that did arrive must not be left under the song's name, where it could pass for a
    // complete copy.
    EXPECT_FALSE(Files::Exists(data_.File("songs/remote.mp3")));

    // Still usable: the next transition runs.
    MessagePopup::instance->Close();
    fader_->FadeTo("Home");
    EXPECT_TRUE(Arrived("Home"));
}

TEST_F(SceneFaderTest, OlderCopyPlaysWhenTheRefreshFails) {
    // Despite the helper's name this copy is out of date: 1 against the catalogue's 2, so a
    // refresh is tried and fails with the 500 below.
    HoldCurrentCopy(remoteMp3_, 1);
    server_.Text("/songs/remote.mp3", "down for maintenance", 500);
    fader_->FadeTo("Theme2", std::string("remote.mp3"));
    ASSERT_TRUE(Arrived("Theme2"));
    EXPECT_FALSE(Message());
    EXPECT_EQ(DataFile("songs/remote.mp3"), remoteMp3_);
    EXPECT_EQ(CoreData::instance->GetSongVersion("remote.mp3"), 1);  // fetched again next time
    EXPECT_TRUE(SuperpoweredSDK::instance->isReady);
}

TEST_F(SceneFaderTest, SongOutsideTheCatalogueFailsAtOnce) {
    fader_->FadeTo("Theme1", std::string("unknown.mp3"));
    // No frame has run since FadeTo, so the refusal has to happen inside the call itself.
    EXPECT_EQ(Message(), "Download failed");
    EXPECT_FALSE(fader_->isAnimated);
}

TEST_F(SceneFaderTest, BrokenSongFileIsDeletedAfterTheLimit) {
    // The version matches, so no download replaces the file and the failure comes from loading it.
    HoldCurrentCopy("this is not an mp3 file at all", 2);
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    ASSERT_TRUE(RunUntil([] { return Message().has_value(); }));
    EXPECT_GE(Time::unscaledTime, 5.0);
    EXPECT_EQ(*Message(), "Download failed");
    // The file must go: its version looks current, so it would otherwise be picked up again at
    // each attempt.
    EXPECT_FALSE(Files::Exists(data_.File("songs/remote.mp3")));
}

TEST_F(SceneFaderTest, MissingImportedSongNamesItsPathAfterFiveSeconds) {
    files_->localSongList.Set(std::make_shared<Item>("/gone/away.mp3", "Away", 100, 0, 0, "OPEN", 0));
    fader_->FadeTo("Theme1", std::string("/gone/away.mp3"));
    // 280 / 60 = 4.67 s, just short of the limit, so a message by now would be too early.
    Engine::RunFrames(280);  // 4.7 s
    EXPECT_FALSE(Message());
    ASSERT_TRUE(RunUntil([] { return Message().has_value(); }));
    EXPECT_EQ(*Message(), "Cannot load: /gone/away.mp3");
}

TEST_F(SceneFaderTest, WriteFailureIsShownAfterTheNextFadeIn) {
    server_.Text("/songs/remote.mp3", remoteMp3_);
    // Makes the data folder lie beneath a path that the next line fills with an ordinary file. The
    // folder cannot be created, so the download succeeds and storing it fails.
    Files::SetDataDir(data_.File("songconfig.json.blocked/sub"));
    ASSERT_TRUE(Files::WriteWhole(data_.File("songconfig.json.blocked"), "a file where a folder should be"));
    fader_->FadeTo("Theme1", std::string("remote.mp3"));
    ASSERT_TRUE(RunUntil([] { return Message().has_value(); }));
    EXPECT_EQ(files_->currentFileStatus, FILE_DATA_STATUS::ERROR);
    EXPECT_EQ(*Message(), "Download failed");
    ASSERT_TRUE(fader_->messageError.has_value());
    // Copied now, because the fader clears messageError once it has shown the text.
    std::string error = *fader_->messageError;
    MessagePopup::instance->Close();
    // The old popup must be gone first, or the wait further down would be met by it instead of by
    // the stored error.
    ASSERT_TRUE(RunUntil([] { return MessagePopup::instance == nullptr; }));

    // Storing works again, so the message after this transition can only be the one kept from
    // before.
    Files::SetDataDir(data_.path());
    fader_->FadeTo("Home");
    ASSERT_TRUE(RunUntil([] { return Message().has_value(); }));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Home");
    EXPECT_EQ(*Message(), error);
    EXPECT_FALSE(fader_->messageError.has_value());
}

TEST(SceneFaderPercentTest, RoundsHalvesToEven) {
    // 0.125, 0.375 and 0.625 are exact in binary, so 12.5, 37.5 and 62.5 are true ties and go to
    // the even neighbours 12, 38 and 62. Rounding halves up would give 13 and 63.
    const std::pair<float, const char*> cases[] = {{0, "0%"},       {0.125f, "12%"}, {0.375f, "38%"},
                                                   {0.625f, "62%"}, {0.994f, "99%"}, {1, "100%"}};
    for (auto [share, text] : cases) EXPECT_EQ(SceneFader::PercentText(share), text) << share;
}
