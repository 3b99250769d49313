/*
 * Checks the rules behind the revive, pause and results screens: what is paid, stored, counted and
 * reported, and when each screen gives way to the next. Tests set the player's balance and bests,
 * end a run by hand through EndRun, then read the screen's fields, the controller's counters and
 * the settings store. ShowGameOver settles some things at once, such as the next song, while star
 * bonuses arrive over the following frames, so tests of those run about 2.5 s before they look.
 * Several tests loop over cases in one scene, so each round has to restore whatever stored state
 * the previous one changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameServices.h"
#include "audio/SuperpoweredSDK.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/GameCompletedUI.h"
#include "gameplay/GameController.h"
#include "gameplay/PauseUI.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "support/PlaySceneFixture.h"

namespace {
// Diamonds paid for one new star. Expectations are written as multiples of it, so they follow if
// the value changes.
constexpr int kBonus = 10;

// A play scene with its four screens; runs are ended by hand with chosen counters.
class PlayFlowTest : public PlaySceneFixture {
protected:
    // The assert makes the prepare screen the common starting point. The song's timing is
    // overwritten only after the scene has opened and run two frames.
    void SetUp() override {
        PlaySceneFixture::SetUp();
        RemoteVariables::StarBonus = kBonus;
        OpenSong(120, 1.0f, 60);
        Engine::RunFrames(2);
        ASSERT_TRUE(ui()->PrepareShown());
        // 100 beats in the song: the score is the share of beats in percent.
        sp()->jumpTime = 0.5f;
        sp()->fullTime = 50;
    }
    static UIController* ui() { return UIController::ui; }
    static GameController* gc() { return GameController::controller; }
    static Spawner* sp() { return Spawner::instance; }
    static GameCompletedUI* results() { return ui()->gameover->GetComponent<GameCompletedUI>(); }
    static ContinueUI* offer() { return ui()->continueui->GetComponent<ContinueUI>(); }
    static PauseUI* pause() { return ui()->pauseui->GetComponent<PauseUI>(); }
    static std::string Song() { return sp()->song->path; }
    static int Balance() { return CoreData::instance->GetDiamonds(); }
    // Rounds to the nearest frame instead of cutting off, so a product just below a whole number
    // does not lose a frame.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * fps() + 0.5)); }
    // A missing text object reads as an empty string, so a comparison fails with a message instead
    // of a crash.
    static std::string Text(UiText* t) { return t ? t->text : std::string(); }

    // Ends a run with these counters on the results screen.
    static void EndRun(int score, int diamond, int revives = 0) {
        // No frames run in here, unlike the waiting that star bonuses need: what a caller reads
        // straight afterwards is the state at the moment of opening. Hiding the results first
        // makes a repeated call open them anew.
        gc()->game = GameStatus::DIE;
        gc()->score = score;
        gc()->diamond = diamond;
        gc()->replayCount = revives;
        ui()->gameover->SetActive(false);
        ui()->ShowGameOver();
    }
    static void AddCatalogue(const std::string& path, const std::string& type, int price) {
        RemoteFilesData::instance->songList.Set(std::make_shared<Item>(path, "Song " + path, 120, 0.5f, price, type, 1));
    }
};
}  // namespace

TEST_F(PlayFlowTest, StarBonusIsPaidOnlyForStarsAboveTheBest) {
    struct Case {
        int bestStars, score, diamond;
        int stars, bonus;
    } cases[] = {
        {0, 100, 4, 3, 3 * kBonus},  // never played: every star pays
        {2, 70, 4, 2, 0},            // two stars again: nothing
        {1, 100, 0, 3, 2 * kBonus},  // the second and third star are new
    };
    // Each round writes its own bests, because the run before has stored new ones. Third case:
    // best 1, score 100 gives 3 stars, two of them new, so 0 + 2 * 10 = 20 diamonds.
    for (const auto& c : cases) {
        CoreData::instance->SetBestStars(c.bestStars, Song());
        CoreData::instance->SetBestScore(0, Song());
        const int before = Balance();
        EndRun(c.score, c.diamond);
        RunSeconds(2.5);  // the stars have landed
        EXPECT_EQ(results()->stars, c.stars) << c.score;
        EXPECT_EQ(gc()->diamond, c.diamond + c.bonus) << c.score;
        // The bonus goes into both the run's counter and the player's balance, so the two must
        // have grown by the same sum.
        EXPECT_EQ(Balance(), before + c.diamond + c.bonus) << c.score;
        EXPECT_EQ(CoreData::instance->GetBestStars(Song()), c.stars);
        EXPECT_EQ(CoreData::instance->GetBestScore(Song()), c.score);
        // The count-up has reached the run's diamonds and the score.
        EXPECT_EQ(Text(results()->scoreText), std::to_string(c.score));
        // Star k is active from k stars on: with 2 stars, the first two show and the third stays
        // hidden.
        for (SceneObject* s : {results()->star1, results()->star2, results()->star3})
            EXPECT_EQ(s->activeSelf(), s == results()->star1 ? c.stars >= 1 : s == results()->star2 ? c.stars >= 2 : c.stars >= 3);
    }
}

TEST_F(PlayFlowTest, DiamondTextStaysHiddenWithoutTrackDiamondsEvenWhileBonusesArePaid) {
    EndRun(100, 0);
    // Looks 25 times over 2.5 s, the whole time the bonuses need, so a text that appears only
    // briefly is caught too.
    for (int i = 0; i < 25; ++i) {
        RunSeconds(0.1);
        EXPECT_FALSE(results()->diamondText->gameObject()->activeSelf()) << i;
    }
    // All three stars were new and paid 30 diamonds, although the text stayed hidden: it depends
    // on the diamonds picked up on the track.
    EXPECT_EQ(gc()->diamond, 3 * kBonus);
    ui()->gameover->SetActive(false);
    // Three stars are now the stored best, so this run pays no bonus and its 2 track diamonds
    // alone bring up the text.
    EndRun(100, 2);
    EXPECT_TRUE(results()->diamondText->gameObject()->activeSelf());
}

TEST_F(PlayFlowTest, ARunBelowTheBestChangesNeitherBestScoreNorBestStars) {
    CoreData::instance->SetBestScore(90, Song());
    CoreData::instance->SetBestStars(2, Song());
    // 65 of 100 beats is worth two stars, level with the stored best, while the score stays below
    // the stored 90.
    EndRun(65, 0);
    RunSeconds(2.5);
    EXPECT_EQ(CoreData::instance->GetBestScore(Song()), 90);
    EXPECT_EQ(CoreData::instance->GetBestStars(Song()), 2);
    EXPECT_EQ(Text(results()->bestScoreText), "90");
    EXPECT_EQ(gc()->diamond, 0);  // 2 stars, best 2: no bonus
}

TEST_F(PlayFlowTest, ARunThatOnlyMatchesTheBestIsNoNewBest) {
    // Best stars stored above what this score gives (an older, shorter song file): kept.
    CoreData::instance->SetBestScore(65, Song());
    CoreData::instance->SetBestStars(3, Song());
    // The score gives two stars against three stored. Writing the stars of an equal score back
    // would lower them to 2.
    EndRun(65, 0);
    RunSeconds(2.5);
    EXPECT_EQ(CoreData::instance->GetBestScore(Song()), 65);
    EXPECT_EQ(CoreData::instance->GetBestStars(Song()), 3);
}

TEST_F(PlayFlowTest, DoublingAfterTheStarsDoublesTheBonusesTooAndDuringThemOnlyWhatCameSoFar) {
    int before = Balance();
    EndRun(100, 5);
    RunSeconds(2.5);
    // The run holds 5 + 30 = 35 diamonds, already credited. Doubling adds 35 more to both the
    // counter and the balance, which makes 70.
    results()->X2DiamondFinish();
    EXPECT_EQ(gc()->diamond, 2 * (5 + 3 * kBonus));
    EXPECT_EQ(Balance(), before + 2 * (5 + 3 * kBonus));  // credited once, then once more

    ui()->gameover->SetActive(false);
    // The first run stored three stars and a score of 100; without this reset the second run would
    // pay no bonus and the wait below would run out.
    CoreData::instance->SetBestStars(0, Song());
    CoreData::instance->SetBestScore(0, Song());
    before = Balance();
    EndRun(100, 5);
    ASSERT_TRUE(Engine::RunUntil([] { return gc()->diamond == 5 + kBonus; }, 3 * fps()));  // the first star
    // Pressed at 5 + 10 = 15, which becomes 30. The other two stars then pay their plain 10 each,
    // so the run ends at 50 and not at 70.
    results()->X2DiamondFinish();
    RunSeconds(2.5);
    EXPECT_EQ(gc()->diamond, 2 * (5 + kBonus) + 2 * kBonus);
    EXPECT_EQ(Balance(), before + 2 * (5 + kBonus) + 2 * kBonus);
    EXPECT_FALSE(results()->x2Diamond->activeSelf());
}

TEST_F(PlayFlowTest, NextSongPanelNeedsAScreenMoreThanOneAndAHalfTimesAsTallAsWide) {
    // 1620 is exactly 1.5 times 1080 and still too short; a single pixel more makes room.
    EXPECT_FALSE(GameCompletedUI::RoomForNextSong(1080, 1620));
    EXPECT_TRUE(GameCompletedUI::RoomForNextSong(1080, 1621));
    EXPECT_TRUE(GameCompletedUI::RoomForNextSong(540, 960));
    EXPECT_FALSE(GameCompletedUI::RoomForNextSong(1920, 1080));
    AddCatalogue("other.mp3", "OPEN", 0);
    // The size has to be set before the results open, since that is when the panel is decided.
    Input::SetScreenSize(1080, 1620);
    EndRun(20, 0);
    // The song is chosen even without room for the panel; only its display depends on the screen.
    EXPECT_NE(results()->nextSong, nullptr);
    EXPECT_FALSE(results()->unlockSong->activeSelf());
    ui()->gameover->SetActive(false);
    Input::SetScreenSize(540, 960);
    EndRun(20, 0);
    EXPECT_TRUE(results()->unlockSong->activeSelf());
}

TEST_F(PlayFlowTest, NextSongIsTheFirstVideoOrAffordableLockedSongElseTheLeastStarredOther) {
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, int, int>> songs;  // path, type, price, stars
        int diamonds;
        std::string want;
    } cases[] = {
        {"video first", {{"a", "OPEN", 0, 1}, {"b", "LOCK", 500, 0}, {"c", "VIDEO", 0, 0}}, 100, "c"},
        {"affordable lock", {{"a", "LOCK", 50, 0}, {"b", "VIDEO", 0, 0}}, 50, "a"},
        {"fewest stars, earlier wins", {{"a", "OPEN", 0, 2}, {"b", "OPEN", 0, 1}, {"c", "LOCK", 90, 1}}, 10, "b"},
        {"hidden songs are not given away", {{"a", "HIDE", 0, 0}, {"b", "OPEN", 0, 3}}, 0, "b"},
        {"only the current song", {{"cur", "OPEN", 0, 0}}, 0, ""},
    };
    // Stars are stored by path and outlive a case, so each case writes them for all its own songs.
    // In the first case b costs 500 with only 100 diamonds at hand and is passed over for the
    // video song c. In the third nothing can be opened, b and c tie at one star, and the earlier b
    // wins.
    for (const auto& c : cases) {
        ItemList list;
        for (const auto& [path, type, price, stars] : c.songs) {
            list.Set(std::make_shared<Item>(path, path, 120, 0.5f, price, type, 1));
            CoreData::instance->SetBestStars(stars, path);
        }
        // "cur" stands for the song just played, which is left out of the choice; when nothing
        // else is in the list the result is null.
        auto got = GameCompletedUI::ChooseNextSong(*GameServices().player, list, "cur", c.diamonds);
        EXPECT_EQ(got ? got->path : std::string(), c.want) << c.name;
    }
}

TEST_F(PlayFlowTest, NextSongPanelByTypeAndUnlockingWithDiamonds) {
    CoreData::instance->SetDiamonds(100);
    AddCatalogue("locked.mp3", "LOCK", 60);
    EndRun(20, 0);
    ASSERT_NE(results()->nextSong, nullptr);
    EXPECT_EQ(results()->nextSong->path, "locked.mp3");
    // The price text is a child of the pay button, so its parent is the object that is shown or
    // hidden.
    SceneObject* pay = results()->unlockSongPrice->gameObject()->parent();
    EXPECT_TRUE(pay->activeSelf());
    EXPECT_FALSE(results()->unlockSongPlay->activeSelf());
    EXPECT_EQ(Text(results()->unlockSongPrice), "60");
    results()->UnlockNextSong();
    EXPECT_EQ(Balance(), 40);
    // "LOCK" is the type from the catalogue. The answer is OPEN because the purchase was stored
    // for this path and takes precedence.
    EXPECT_EQ(CoreData::instance->GetSongType("locked.mp3", "LOCK"), SONGTYPE::OPEN);
    EXPECT_FALSE(pay->activeSelf());
    EXPECT_TRUE(results()->unlockSongPlay->activeSelf());
}

// The next song of the results opens for diamonds from exactly its price on.
TEST_F(PlayFlowTest, NextSongUnlocksFromExactlyItsPrice) {
    AddCatalogue("locked.mp3", "LOCK", 60);
    for (int diamonds : {59, 60, 61}) {
        const bool enough = diamonds >= 60;
        // The round with 60 diamonds buys the song, so the stored type is put back; otherwise the
        // round with 61 would find it open already.
        SettingsStore::SetString("locked.mp3", "LOCK");
        CoreData::instance->SetDiamonds(diamonds);
        ui()->gameover->SetActive(false);
        EndRun(20, 0);
        // With 59 diamonds the song cannot be bought, yet it is still offered as the least starred
        // other song.
        ASSERT_NE(results()->nextSong, nullptr);
        results()->UnlockNextSong();
        EXPECT_EQ(CoreData::instance->GetSongType("locked.mp3", "LOCK") == SONGTYPE::OPEN, enough) << diamonds;
        // The run brings in nothing itself, as 20 % earns no star and it has no diamonds, so only
        // the price can change the balance.
        EXPECT_EQ(Balance(), enough ? diamonds - 60 : diamonds) << diamonds;
    }
}

// A new best: the best shown, the best stored and the best reported to the boards are the new score;
// a score that only matches the best reports nothing.
TEST_F(PlayFlowTest, ResultsAfterANewBestShowStoreAndReportIt) {
    struct Case {
        int best, score;
    } cases[] = {{0, 1}, {40, 41}, {40, 90}, {40, 40}, {40, 39}};
    for (const Case& c : cases) {
        CoreData::instance->SetBestScore(c.best, Song());
        const bool newBest = c.score > c.best;
        const int want = newBest ? c.score : c.best;
        // Captured afresh for each case: the last two expect no report, and lines left from the
        // earlier cases would make them fail.
        Log::StartCapture();
        ui()->gameover->SetActive(false);
        EndRun(c.score, 0);
        RunSeconds(2.5);
        SCOPED_TRACE(std::to_string(c.best) + " -> " + std::to_string(c.score));
        EXPECT_EQ(Text(results()->bestScoreText), std::to_string(want));
        EXPECT_EQ(CoreData::instance->GetBestScore(Song()), want);
        const std::string log = Log::Captured();
        EXPECT_EQ(log.find("CoreUser.ReportScore score:" + std::to_string(c.score) + " song:" + Song()) != std::string::npos,
                  newBest) << log;
        // The check above looks for the exact score and song; this one makes sure that without a
        // new best no report of any score was made.
        EXPECT_EQ(log.find("CoreUser.ReportScore") != std::string::npos, newBest) << log;
    }
}

TEST_F(PlayFlowTest, RevivePriceComesFromTheStoredPriceGroup) {
    struct Case {
        int group, price;
    } cases[] = {{1, 20}, {2, 30}, {3, 50}, {0, 20}, {7, 20}};
    // Groups outside 1 to 3, here 0 and 7, fall back to the price of group 1.
    for (auto c : cases) EXPECT_EQ(ContinueUI::PriceOfGroup(c.group), c.price) << c.group;
    // Drawn once on the first showing and kept.
    EXPECT_FALSE(SettingsStore::HasKey("ABTest_opReborn_Diamond"));
    ui()->ShowContinue();
    ASSERT_TRUE(SettingsStore::HasKey("ABTest_opReborn_Diamond"));
    // The drawn group is not known in advance, so the price is checked against whatever was
    // stored.
    const int group = SettingsStore::GetInt("ABTest_opReborn_Diamond", 0);
    EXPECT_EQ(offer()->continuePrice, ContinueUI::PriceOfGroup(group));
    EXPECT_EQ(Text(offer()->priceText), std::to_string(offer()->continuePrice));
}

TEST_F(PlayFlowTest, ReviveOfferShowsTheDiamondButtonOnlyWhenThePriceCanBePaid) {
    // Storing a group before the first showing keeps one from being drawn, which fixes the price
    // at 30 for the boundary values below.
    SettingsStore::SetInt("ABTest_opReborn_Diamond", 2);  // 30 diamonds
    for (int diamonds : {29, 30, 31}) {
        CoreData::instance->SetDiamonds(diamonds);
        ui()->continueui->SetActive(false);
        ui()->ShowContinue();
        EXPECT_EQ(offer()->continueButtonDiamond->gameObject()->activeSelf(), diamonds >= 30) << diamonds;
    }
    // Paying revives: the prepare screen returns and the price is taken.
    CoreData::instance->SetDiamonds(30);
    gc()->score = 15;
    offer()->ContinueByDiamonds();
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(gc()->replayCount, 1);
    EXPECT_FALSE(ui()->ContinueShown());
    EXPECT_TRUE(ui()->PrepareShown());
    EXPECT_EQ(LastEvent("Continue")["params"]["Type"], "Diamond");
}

TEST_F(PlayFlowTest, PromptNamesTheMissingPointsOrSaysTheBestIsMatched) {
    auto* texts = SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    // A small table of its own keeps the expected texts independent of the shipped one. The entry
    // has no spaces around {0}.
    ASSERT_TRUE(texts->GetDictionary("Key,English\nNEED_MORE_SCORE,Only{0}points to go\nCONTINUE_TEXT,Best matched\n",
                                     std::string("English")));
    Engine::RunFrames(2);
    EXPECT_EQ(ContinueUI::Prompt(10, 10), "Best matched");
    // A score above the best gets the same text as one that equals it, so no zero or negative gap
    // is named.
    EXPECT_EQ(ContinueUI::Prompt(10, 10), ContinueUI::Prompt(12, 10));
    EXPECT_EQ(ContinueUI::Prompt(10, 10).find("color"), std::string::npos);
    std::string p = ContinueUI::Prompt(5, 12);
    // 12 - 5 = 7 points are missing. The number is put in with its own colour, size and spaces on
    // both sides.
    EXPECT_NE(p.find("<size=42><color='#00E031'> 7 </color></size>"), std::string::npos) << p;
}

TEST_F(PlayFlowTest, ReviveCountdownShowsThreeTwoOneZeroThenTheResults) {
    gc()->score = 15;
    ui()->ShowContinue();
    const double shown = Time::time;
    EXPECT_EQ(Text(offer()->countDownText), "3");
    // The extra 0.02 s carries the check just past the change of number, so it does not hang on
    // the frame in which the change falls.
    RunSeconds(1.02);
    EXPECT_EQ(Text(offer()->countDownText), "2");
    RunSeconds(1.0);
    EXPECT_EQ(Text(offer()->countDownText), "1");
    ASSERT_TRUE(Engine::RunUntil([] { return Text(offer()->countDownText) == "0"; }, 2 * fps()));
    EXPECT_TRUE(ui()->ContinueShown());  // "0" stays for one frame
    Engine::RunFrames(1);
    EXPECT_FALSE(ui()->ContinueShown());
    EXPECT_TRUE(ui()->GameOverShown());
    // Measured in game time, which runs at normal speed here; two frames of slack cover rounding
    // at either end.
    EXPECT_NEAR(Time::time - shown, 3, 2.0 / fps());
}

TEST_F(PlayFlowTest, PauseCountdownResumesAfterTwoRealSecondsWithTheRunsMusicVolume) {
    for (bool musicOn : {true, false}) {
        Configuration::instance->musicIsOn = musicOn;
        gc()->pauseTime = 3.25f;
        // With game time stopped, the countdown can only finish if it counts unscaled time, which
        // is also what the test measures.
        Time::timeScale = 0;
        ui()->ShowPause();
        pause()->CountDown();
        EXPECT_EQ(Text(pause()->countDownText), "2");
        const double from = Time::unscaledTime;
        RunSeconds(1.02);
        EXPECT_EQ(Text(pause()->countDownText), "1");
        ASSERT_TRUE(Engine::RunUntil([] { return !UIController::ui->PauseShown(); }, 3 * fps()));
        EXPECT_NEAR(Time::unscaledTime - from, 2, 2.0 / fps());
        EXPECT_EQ(Time::timeScale, 1);
        // A player who switched the music off keeps it off.
        RunSeconds(1.1);
        // The 1.1 s before this leave the volume time to reach its final level after the resume.
        EXPECT_FLOAT_EQ(SuperpoweredSDK::instance->GetVolume(), musicOn ? 1.0f : 0.0f) << musicOn;
    }
    // A touch resumes at once, from the stored music position.
    Time::timeScale = 0;
    gc()->pauseTime = 2.0f;
    ui()->ShowPause();
    // No countdown and no frame in between: time scale, screen and music position must be right as
    // soon as the call returns.
    pause()->Resume();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(ui()->PauseShown());
    EXPECT_NEAR(SuperpoweredSDK::instance->GetPosition(), 2.0f, 0.05f);
}

TEST_F(PlayFlowTest, ARunWithAReviveCountsTheReviveAndAReplayCountsARetry) {
    EndRun(30, 0, 1);
    // The run's revives are added to the stored counter when the results open, and the run's own
    // count goes back to 0 so they are not added twice.
    EXPECT_EQ(SettingsStore::GetInt("revive", 0), 1);
    EXPECT_EQ(SettingsStore::GetInt("retry", 0), 0);
    EXPECT_EQ(gc()->replayCount, 0);
    results()->Replay();
    EXPECT_TRUE(ui()->PrepareShown());
    EXPECT_FALSE(ui()->GameOverShown());
    // The replay is only noted on the results screen for now; the stored counter follows when the
    // replayed run ends, as checked below.
    EXPECT_EQ(results()->retry, 1);
    EXPECT_EQ(LastEvent("song_start")["params"]["song_id"], "local_song");
    EndRun(12, 0);
    EXPECT_EQ(SettingsStore::GetInt("revive", 0), 1);
    EXPECT_EQ(SettingsStore::GetInt("retry", 0), 1);
    // A revive in the replayed run counts as a revive, not a retry.
    results()->Replay();
    EndRun(12, 0, 2);
    // 1 from the first run plus 2 from this one makes 3, while the retry counter stays at 1
    // because the replayed run had revives.
    EXPECT_EQ(SettingsStore::GetInt("revive", 0), 3);
    EXPECT_EQ(SettingsStore::GetInt("retry", 0), 1);
}

TEST_F(PlayFlowTest, LongestPerfectStreakIsKeptUpward) {
    gc()->perfectCountMax = 12;
    EndRun(20, 0);
    EXPECT_EQ(SettingsStore::GetInt("perfect_count", 0), 12);
    ui()->gameover->SetActive(false);
    // A longer streak already stored must survive a run whose best was shorter: 40 stays, 12 does
    // not replace it.
    SettingsStore::SetInt("perfect_count", 40);
    EndRun(20, 0);
    EXPECT_EQ(SettingsStore::GetInt("perfect_count", 0), 40);
}

TEST_F(PlayFlowTest, ReportedBestScoreKeepsTheTotalOfTheCatalogue) {
    // The songs have to be in the catalogue before their scores are reported, since the total
    // counts only songs listed there: 120 + 80 = 200.
    AddCatalogue("a.mp3", "OPEN", 0);
    AddCatalogue("b.mp3", "OPEN", 0);
    CoreUser::ReportScore(120, "a.mp3");
    CoreUser::ReportScore(80, "b.mp3");
    EXPECT_EQ(SettingsStore::GetInt("bestscoreTotal", 0), 200);
    EXPECT_EQ(SettingsStore::GetInt("bestscorea.mp3", 0), 120);
    // An imported song keeps its best but adds nothing to the catalogue's total.
    CoreUser::ReportScore(50, Song());
    // The best of a song is stored under "bestscore" followed by its path. This one is not in the
    // catalogue, so the total stays at 200 and does not become 250.
    EXPECT_EQ(SettingsStore::GetInt("bestscore" + Song(), 0), 50);
    EXPECT_EQ(SettingsStore::GetInt("bestscoreTotal", 0), 200);
}
