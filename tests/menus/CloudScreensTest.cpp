/*
 * Drives the leaderboard, achievements, home panel and song list of the home scene in-process,
 * then checks widget state, stored settings and pixels. The fixture builds the scene once per
 * test. A test then writes a player and friends straight into CoreUser, opens a screen, and runs
 * frames so that popups and layout catch up before it asserts. Friend data counts as arrived only
 * when a test calls CompletedLoadFriend by hand, while real network waits go through RunUntilReal
 * with a time limit. Much of the state sits in singletons and statics (the instance pointers,
 * CloudService, RemoteVariables), so teardown and order of calls matter.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/GameServices.h"
#include "gameplay/BackKey.h"
#include "menus/AchievementItem.h"
#include "menus/AchievementPopUp.h"
#include "menus/Achievements.h"
#include "menus/BoardItem.h"
#include "menus/BoardManager.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupTemplates.h"
#include "menus/SongItem.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "content/LocalizationManager.h"
#include "platform/core/Files.h"
#include "platform/net/WebRequests.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SelectedBallIcon.h"
#include "scenes/UiArt.h"
#include "platform/core/OsServices.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "progress/AchievementObj.h"
#include "progress/CoreUser.h"
#include "scenes/CloudScreens.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "services/CloudService.h"
#include "support/FixtureServer.h"
#include "support/SoftwareScreen.h"
#include "support/TempDir.h"

namespace {
using A = AchievementType;
using St = AchievementStatus;

// The home scene with the cloud screens, drawn by the software renderer; no cloud database
// (boards of a signed-in player come from CoreUser's records here).
class CloudScreensTest : public MenuTestBase {
protected:
    // Set again in SetUp for each test. It points at a component on a scene object, so the fixture
    // never deletes it.
    CoreUser* cu = nullptr;
    // The base fixture comes first, then the screen, the services and the popup templates, and the
    // scene is loaded last because building it draws on what was set before. The three frames let
    // the new objects run before a test reads them.
    void SetUp() override {
        MenuTestBase::SetUp();
        ASSERT_TRUE(OpenSoftwareScreen());
        // This threshold works together with the catalogue below: four songs start open (a, b, e,
        // f), so opening c.mp3 makes five and reaches it.
        RemoteVariables::Unlock_NewChallenge = 5;
        cu = SceneObject::Create("CoreUser")->AddComponent<CoreUser>();
        SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "OPEN"}, {"c.mp3", "LOCK"}, {"d.mp3", "LOCK"},
                      {"e.mp3", "OPEN"}, {"f.mp3", "OPEN"}, {"g.mp3", "LOCK"}});
        RegisterShellPopups();
        RegisterCloudPopups();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneManager::LoadSceneNow("Home");
        Engine::RunFrames(3);
    }
    // The scene goes first, while the UI, renderer and window it was using still exist. The base
    // fixture's own teardown stays last, mirroring SetUp.
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // Saves the current frame in the build directory for a person to look at; no reference picture
    // is compared. A failed capture ends only this helper, and the calling test goes on with its
    // failure recorded.
    void Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        ASSERT_TRUE(p);
        Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/" + name + ".png");
    }
    // Scores are keyed by board: "Total", or a song's file name without its extension, such as "a"
    // for a.mp3. A key that is absent means no row on that board, whereas a stored 0 still gives
    // one.
    static UserEntry Player(const std::string& id, const std::string& name,
                            std::map<std::string, int> scores) {
        UserEntry e;
        e.auId = id;
        e.name = name;
        e.scores = std::move(scores);
        e.profileKey = "/Users/" + id;
        return e;
    }
    // Only replaces the user record. Nothing is fetched or redrawn by it, so call it before
    // opening a board, or refresh the panel afterwards.
    void SignInAs(UserEntry me) { cu->user = std::make_unique<UserEntry>(std::move(me)); }
    // The 30 frames give the popup time to open and lay itself out. The result is the static
    // instance, so fetch it again after closing a board rather than keep the old pointer.
    BoardManager* Open(const std::string& board, int score) {
        LeaderBoardUI::ShowBoard(board, score);
        Engine::RunFrames(30);
        return BoardManager::instance;
    }
    // Rows that are not in use stay in boardItems as inactive objects, so the raw size says
    // nothing about the list. The order is kept, which makes index 0 the first rank.
    static std::vector<BoardItem*> Rows(BoardManager* m) {
        std::vector<BoardItem*> out;
        for (auto* r : m->boardItems)
            if (r->gameObject()->activeSelf()) out.push_back(r);
        return out;
    }
};

TEST_F(CloudScreensTest, SignedOutTheBoardOffersOnlyTheSignIn) {
    // The total board and a song board must make the same offer, so both run through the same
    // checks.
    for (const char* board : {"Total", "a"}) {
        BoardManager* m = Open(board, 10);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->facebookLogin->activeSelf()) << board;
        EXPECT_FALSE(m->tabs->activeSelf()) << board;
        EXPECT_TRUE(Rows(m).empty());
        EXPECT_EQ(m->loginText->text, "LOGIN_DESC");
        if (std::string(board) == "Total") Shot("leaderboard_signed_out");
        // The offer opens the name dialog.
        m->FacebookLogin_Click();
        Engine::RunFrames(30);
        EXPECT_NE(Util::FindPopUp("SignInDialog"), nullptr);
        // The dialog lies over the board, so it is closed first. The board follows and gets its
        // frames, so that the next pass starts from the bare home scene.
        Util::FindPopUp("SignInDialog")->Close();
        m->Close();
        Engine::RunFrames(30);
    }
}

// One press may close only the topmost popup. The first must take the dialog and leave the board,
// and the second takes the board; the frames between them let each closing finish.
TEST_F(CloudScreensTest, BackKeyClosesTheNameAndFriendDialogsBeforeTheBoard) {
    for (const char* dialog : {"SignInDialog", "FriendCode"}) {
        ASSERT_NE(Open("Total", 10), nullptr);
        Util::ShowPopUp(dialog);
        Engine::RunFrames(30);
        ASSERT_NE(Util::FindPopUp(dialog), nullptr) << dialog;
        BackKey::Released();
        Engine::RunFrames(30);
        EXPECT_EQ(Util::FindPopUp(dialog), nullptr) << dialog;
        EXPECT_NE(Util::FindPopUp("LeaderBoard"), nullptr) << "the board stays under " << dialog;
        EXPECT_EQ(Util::FindPopUp("ExitPopUp"), nullptr) << "no quit question over " << dialog;
        BackKey::Released();
        Engine::RunFrames(30);
        EXPECT_EQ(Util::FindPopUp("LeaderBoard"), nullptr);
    }
}

TEST_F(CloudScreensTest, ASignInThatCouldNotReachTheCloudShowsTheBoardOffline) {
    // Set before the board opens, with no user signed in. The status alone must turn the text from
    // the usual login description into the offline one.
    cu->firebaseStatus = "SIGN_IN_FAILED";
    BoardManager* m = Open("Total", 10);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->facebookLogin->activeSelf());  // offered again
    EXPECT_EQ(m->loginText->text, "OFFLINE");
}

TEST_F(CloudScreensTest, FriendsTabRanksWithMedalsAndTheOwnRowAtTheFoot) {
    SignInAs(Player("me", "Me", {{"Total", 200}, {"a", 0}}));
    cu->friendList = {Player("f1", "Ann", {{"Total", 300}, {"a", 50}}), Player("f2", "Bo", {{"Total", 100}}),
                      Player("f3", "Cy <color='#FF0000'>x</color>", {{"Total", 90}})};
    BoardManager* m = Open("Total", 200);
    ASSERT_NE(m, nullptr);
    // Opening the board only starts the load. It stays in this state until CompletedLoadFriend
    // reports the list as ready, which the next line does in place of the cloud.
    EXPECT_TRUE(m->isLoadingFriend);
    cu->CompletedLoadFriend();
    Engine::RunFrames(2);
    auto rows = Rows(m);
    // Three friends plus the player: 300, 200, 100 and 90 give ranks 1 to 4, with the player
    // second.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->nameText->text, "Ann");
    EXPECT_EQ(rows[1]->nameText->text, "Me");
    EXPECT_EQ(rows[0]->rankBg->sprite, m->total_rank1);
    EXPECT_EQ(rows[1]->rankBg->sprite, m->total_rank2);
    EXPECT_EQ(rows[2]->rankBg->sprite, m->total_rank3);
    // Medals end at the third place; from the fourth on, the row has the plain background and its
    // number as text.
    EXPECT_EQ(rows[3]->rankBg->sprite, m->rankBgDefault);
    EXPECT_EQ(rows[3]->rankText->text, "4");
    EXPECT_FALSE(rows[3]->nameText->richText);  // a name is never markup
    EXPECT_EQ(rows[1]->bg->sprite, m->bgMe);
    EXPECT_EQ(m->boardItemMe->rankText->text, "2");
    Shot("leaderboard_friends");
    m->Close();
    Engine::RunFrames(30);

    // A song board: song medals; a best score of 0 shows "--" in the own row.
    m = Open("a", 0);
    cu->CompletedLoadFriend();
    Engine::RunFrames(2);
    rows = Rows(m);
    // Only f1 (50) and the player (0) have a score stored for "a". The other two friends lack the
    // key and drop out.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->rankBg->sprite, m->song_rank1);
    EXPECT_EQ(m->boardItemMe->scoreText->text, "--");
    EXPECT_EQ(m->boardItemMe->rankText->text, "--");
}

TEST_F(CloudScreensTest, TheSameBoardKeepsItsListsAndAnotherReloads) {
    SignInAs(Player("me", "Me", {{"Total", 20}}));
    BoardManager* m = Open("Total", 20);
    cu->CompletedLoadFriend();
    Engine::RunFrames(2);
    ASSERT_TRUE(m->friendList.has_value());
    // Asking for the board already shown must not start a new load, so the list is there without
    // another CompletedLoadFriend call. Its one entry is the player, who has no friends here.
    m->SetupBoard("Total", 20);
    EXPECT_TRUE(m->friendList.has_value());
    EXPECT_FALSE(m->isLoadingFriend);
    EXPECT_EQ(m->friendList->size(), 1u);
    // Another board: the lists are made again (the player has no score there).
    m->SetupBoard("b", 0);
    // An empty list differs from a missing one: it has been made but nobody has a score on "b",
    // while no value would mean it is still to be loaded.
    ASSERT_TRUE(m->friendList.has_value());
    EXPECT_TRUE(m->friendList->empty());
    EXPECT_EQ(m->titleText->text, "Song b.mp3");
}

TEST_F(CloudScreensTest, GlobalTabWithoutAReachableCloudShowsItsOfflineState) {
    SignInAs(Player("me", "Me", {{"Total", 20}}));
    CloudService::Get().Configure("http://127.0.0.1:9/beatbounce");  // discard port: refused
    BoardManager* m = Open("Total", 20);
    m->ShowGlobalBoard();
    // The refused connection is reported in real time, not after a fixed number of frames, so this
    // polls for up to 15 seconds.
    ASSERT_TRUE(RunUntilReal([&] { return !m->isLoadingGlobal; }, 15));
    EXPECT_TRUE(m->offline->activeSelf());
    EXPECT_FALSE(m->loading->activeSelf());
    EXPECT_FALSE(m->globalList.has_value());  // tried again next time
    // The service is a singleton that outlives this test, so the address set above must not stay
    // in it.
    CloudService::Get().Configure("");
}

TEST_F(CloudScreensTest, AchievementsTabClaimsAReachedGoalOnceAndShowsProgress) {
    // 260 lies between two goals: it reaches 250, which can be claimed, and leaves 500 at 260/500.
    core->SetBestScore(260, "a.mp3");
    core->UpdateAchievement();
    AchievementObj::GetByType(A::SCORE_100)->SetStatus(St::RECEIVED);
    HomeManager::instance->ShowAchievement();
    Engine::RunFrames(30);
    ASSERT_NE(Achievements::instance, nullptr);
    AchievementItem* s250 = nullptr;
    AchievementItem* s500 = nullptr;
    for (auto* item : Achievements::instance->items) {
        if (item->obj && item->obj->type == A::SCORE_250) s250 = item;
        if (item->obj && item->obj->type == A::SCORE_500) s500 = item;
    }
    ASSERT_TRUE(s250 && s500);
    // The mark's object name carries the goal's type, which ties the claim button to the right
    // row.
    EXPECT_EQ(s250->statusMark->name(), "ClaimSCORE_250");
    EXPECT_TRUE(s250->statusMark->activeSelf());
    EXPECT_EQ(s500->progressLabel->text, "260/500");
    Shot("achievements_tab");
    const int before = core->GetDiamonds();
    s250->Claim();
    EXPECT_EQ(core->GetDiamonds(), before + s250->obj->diamonds);
    // The status is written to the settings under "achie_" plus the type's name, so a claim is
    // remembered beyond this screen.
    EXPECT_EQ(SettingsStore::GetInt("achie_SCORE_250"), static_cast<int>(St::RECEIVED));
    EXPECT_FALSE(s250->statusMark->activeSelf());
    s250->Claim();  // received is final: nothing more
    EXPECT_EQ(core->GetDiamonds(), before + s250->obj->diamonds);
    s500->Claim();  // not reached: nothing
    EXPECT_EQ(core->GetDiamonds(), before + s250->obj->diamonds);
}

TEST_F(CloudScreensTest, BackKeyClosesAReachedGoalsPopUpAndLeavesItsRewardInTheList) {
    // This runs before the score is set, so that 120 points pass the 100 goal afterwards and
    // CheckTypes meets it as newly reached and shows its popup.
    core->UpdateAchievement();
    core->SetBestScore(120, "b.mp3");
    AchievementObj::CheckTypes({A::SCORE_100});
    Engine::RunFrames(30);
    ASSERT_NE(Util::FindPopUp("AchievementPopUp"), nullptr);
    const int before = core->GetDiamonds();
    BackKey::Released();
    Engine::RunFrames(30);
    EXPECT_EQ(Util::FindPopUp("AchievementPopUp"), nullptr);
    EXPECT_EQ(Util::FindPopUp("ExitPopUp"), nullptr) << "no quit question over the reward";
    EXPECT_EQ(core->GetDiamonds(), before);
    EXPECT_EQ(SettingsStore::GetInt("achie_SCORE_100"), static_cast<int>(St::UNLOCK));  // still to claim
}

TEST_F(CloudScreensTest, ReachedGoalsPopUpAndTheNewChallengeHasItsOwnPopup) {
    core->UpdateAchievement();
    core->SetBestScore(120, "b.mp3");
    // Both goals are checked, but 120 reaches only the first, so the popup must belong to
    // SCORE_100.
    AchievementObj::CheckTypes({A::SCORE_100, A::SCORE_250});
    Engine::RunFrames(30);
    PopupUI* reward = Util::FindPopUp("AchievementPopUp");
    ASSERT_NE(reward, nullptr);
    auto* popup = reward->gameObject()->GetComponent<AchievementPopUp>();
    EXPECT_EQ(popup->obj->type, A::SCORE_100);
    EXPECT_EQ(popup->claimButton->name(), "ClaimSCORE_100");
    const int before = core->GetDiamonds();
    popup->Claim();
    EXPECT_EQ(core->GetDiamonds(), before + 10);
    Engine::RunFrames(30);

    core->SetOpenSong("c.mp3", true);  // the fifth open song
    Engine::RunFrames(30);
    PopupUI* challenge = Util::FindPopUp("Challenge");
    ASSERT_NE(challenge, nullptr);
    auto* c = challenge->gameObject()->GetComponent<ChallengePopUp>();
    EXPECT_FALSE(c->description->text.empty());
    // The challenge popup itself pays nothing: the balance still holds only the 10 diamonds from
    // the claim above.
    EXPECT_EQ(core->GetDiamonds(), before + 10);
    EXPECT_TRUE(core->CheckNewChallenge());
    Shot("challenge_popup");
}

TEST_F(CloudScreensTest, TwitterQuestPaysWhenThePlayerComesBackFromTheTweet) {
    HomeManager::instance->ShowAchievement();
    Engine::RunFrames(30);
    AchievementItem* tw = nullptr;
    for (auto* item : Achievements::instance->items)
        if (item->obj && item->obj->type == A::TWITTER_SHARE) tw = item;
    ASSERT_NE(tw, nullptr);
    Engine::RunFrames(1);
    EXPECT_TRUE(tw->statusMark->activeSelf());
    const int before = core->GetDiamonds();
    // Claiming this quest only opens the tweet page. The reward is paid on the way back, which the
    // pause and resume below imitate.
    tw->Claim();
    EXPECT_NE(OsServices::LastOpenedUrl().find("intent/tweet"), std::string::npos);
    Engine::ApplicationPause(true);
    Engine::ApplicationPause(false);
    EXPECT_EQ(core->GetDiamonds(), before + tw->obj->diamonds);
    Engine::RunFrames(90);  // a second and a half later
    EXPECT_FALSE(tw->statusMark->activeSelf());
    // The claim time is stored in whole seconds and the label shows the last frame's count:
    // 23:59:59 or, past a second's turn, one less.
    EXPECT_EQ(tw->subLabel->text.rfind("23 : 59 : 5", 0), 0u) << tw->subLabel->text;
    // The badge stays: the Facebook quest is never completed here.
    EXPECT_TRUE(HomeManager::instance->achievementBadge->activeSelf());
}

TEST_F(CloudScreensTest, PlayersWithoutAPictureShowTheirInitialsOnTheirColour) {
    SignInAs(Player("me", "Me Myself", {{"Total", 200}}));
    cu->friendList = {Player("f1", "ann-marie", {{"Total", 300}}), Player("f2", "<b>", {{"Total", 100}}),
                      Player("f3", "Élodie Noë", {{"Total", 90}})};
    cu->friendList[0].photoUrl = "http://127.0.0.1:1/nobody.png";  // cannot be fetched: the default stays
    BoardManager* m = Open("Total", 200);
    ASSERT_NE(m, nullptr);
    cu->CompletedLoadFriend();
    // Waits until the failing download is over. Otherwise the default picture could be seen simply
    // because the request had not finished yet.
    ASSERT_TRUE(RunUntilReal([&] { return WebRequests::ActiveCount() == 0; }, 15));
    Engine::RunFrames(2);
    auto rows = Rows(m);
    ASSERT_EQ(rows.size(), 4u);
    // In rank order. Initials are the first letters of two words, in capitals: a hyphen also parts
    // words, signs such as "<" are skipped, and an accented letter of several bytes stays whole.
    const std::pair<const char*, const char*> want[] = {{"ann-marie", "AM"}, {"Me Myself", "MM"}, {"<b>", "B"}, {"Élodie Noë", "ÉN"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(rows[i]->initialsText, nullptr);
        EXPECT_EQ(rows[i]->nameText->text, want[i].first);
        EXPECT_TRUE(rows[i]->initialsText->gameObject()->activeSelf()) << want[i].first;
        EXPECT_EQ(rows[i]->initialsText->text, want[i].second);
        EXPECT_EQ(rows[i]->avatarImage->sprite, m->avatarDefault);
        const Color c = rows[i]->avatarImage->color;
        EXPECT_TRUE(c.r < 0.95f || c.g < 0.95f || c.b < 0.95f) << want[i].first << ": a coloured disc, not a blank one";
        // The colour is worked out from the name alone, so the same player gets the same disc
        // wherever it is drawn.
        EXPECT_EQ(c.r, BoardItem::AvatarColor(want[i].first).r);
    }
    EXPECT_EQ(m->boardItemMe->initialsText->text, "MM");
    EXPECT_TRUE(m->boardItemMe->initialsText->gameObject()->activeSelf());
    EXPECT_EQ(BoardItem::Initials(""), "?");
    EXPECT_EQ(BoardItem::Initials("  x  "), "X");
}

TEST_F(CloudScreensTest, TheHomePanelShowsTheDefaultPictureWithTheEggBelowAndTheTotalRank) {
    // The expected rank text below is read from the localization table, so the manager must exist
    // and have run before that.
    SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    Engine::RunFrames(2);
    LeaderBoardUI* panel = LeaderBoardUI::instance;
    ASSERT_NE(panel, nullptr);
    // Gives how far the egg lies under the picture; y grows upwards, so lower is positive. A
    // missing egg gives -1, which cannot equal the expected distance and fails the check.
    auto below = [&] {
        SceneObject* egg = panel->avatar->gameObject()->parent()->Find("EventEgg");
        if (!egg) return -1.0f;
        return panel->avatar->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y -
               egg->GetComponent<RectTransform>()->anchoredPosition.y;
    };
    // Signed out: the default picture, the egg 80 units under it.
    EXPECT_EQ(panel->avatar->sprite, panel->signedOutPicture);
    EXPECT_EQ(below(), LeaderBoardUI::kEggBelow);
    EXPECT_TRUE(panel->avatar->gameObject()->activeInHierarchy());
    // Signed in without a picture: the player's initials; the profile text is the rank on "Total".
    SignInAs(Player("me", "Me", {{"Total", 200}}));
    cu->friendList = {Player("f1", "Ann", {{"Total", 300}}), Player("f2", "Bo", {{"Total", 100}})};
    cu->CompletedLoadFriend();
    Engine::RunFrames(2);
    EXPECT_EQ(panel->avatar->sprite, panel->avatarDefault);
    EXPECT_EQ(panel->initials->text, "M");
    EXPECT_EQ(below(), LeaderBoardUI::kEggBelow);
    // The expected text is made from the localized pattern. With 300, 200 and 100 on "Total" the
    // player is second, so "2" takes the place of the three characters "{0}".
    std::string rank = LocalizationManager::Get("RANK_X");
    rank.replace(rank.find("{0}"), 3, "2");
    EXPECT_EQ(panel->profileText->text, rank) << "the rank on Total, not the name";
    EXPECT_TRUE(panel->profileText->gameObject()->activeSelf());
}

TEST_F(CloudScreensTest, TheHomePanelFetchesThePlayersPictureAndFramesIt) {
    FixtureServer server;
    auto pic = std::make_shared<Picture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pic->Set(x, y, {0.9f, 0.2f, 0.1f, 1});
    TempDir dir;
    ASSERT_TRUE(Screenshot::WritePng(*pic, dir.File("me.png")));
    server.Text("/me.png", Files::ReadAll(dir.File("me.png")).value_or(""), 200, "image/png");
    UserEntry me = Player("me", "Me", {{"Total", 20}});
    me.photoUrl = server.Url("/me.png");
    SignInAs(me);
    LeaderBoardUI* panel = LeaderBoardUI::instance;
    ASSERT_NE(panel, nullptr);
    UiSpritePtr before = panel->avatar->sprite;
    // Signing in only changed the record, so the panel must be told to look at it again, which
    // starts the download.
    panel->Refresh();
    // The default picture may appear while the download runs, so a mere change of sprite is not
    // enough: the wait ends once the sprite is neither the old one nor the default.
    ASSERT_TRUE(RunUntilReal([&] { return panel->avatar->sprite != before && panel->avatar->sprite != panel->avatarDefault; }, 15));
    const Picture& shown = *panel->avatar->sprite->picture();
    // The small tolerance covers rounding, since 0.9 has no exact value in a PNG with 8 bits per
    // channel.
    EXPECT_NEAR(shown.Get(32, 32).r, 0.9f, 0.02f) << "the fetched picture";
    EXPECT_EQ(shown.Get(0, 0).a, 0) << "cut round";
    // The picture sits inside the frame, and the frame inside the background, so they are reached
    // as parent and grandparent.
    auto* frame = panel->avatar->gameObject()->parent()->GetComponent<UiImage>();
    auto* back = panel->avatar->gameObject()->parent()->parent()->GetComponent<UiImage>();
    EXPECT_TRUE(frame->enabled()) << "the frame around it";
    EXPECT_EQ(back->color.r, 1);
    EXPECT_EQ(back->color.b, 1);
    EXPECT_FALSE(panel->initials->gameObject()->activeSelf());
}

TEST_F(CloudScreensTest, ACloudRestoreRebuildsTheSongList) {
    ASSERT_NE(SongList::instance, nullptr);
    SongList::instance->Show();
    Engine::RunFrames(3);
    ASSERT_NE(SongList::instance->RowOf("c.mp3"), nullptr);
    EXPECT_EQ(SongList::instance->RowOf("c.mp3")->type, SONGTYPE::LOCK);
    UserEntry me = Player("me", "Me", {});
    // The backup is JSON with song states under their file names. c.mp3 is locked in the
    // catalogue, so an open row afterwards can only come from here.
    me.gameData = R"({"diamonds": 77, "c.mp3": "OPEN"})";
    SignInAs(me);
    cu->RestoreFromBackup();
    Engine::RunFrames(3);
    // The row is looked up again because the restore rebuilds the list, and a pointer from before
    // could belong to a row that is gone.
    ASSERT_NE(SongList::instance->RowOf("c.mp3"), nullptr);
    EXPECT_EQ(SongList::instance->RowOf("c.mp3")->type, SONGTYPE::OPEN) << "the restored song is open in the list";
}

TEST_F(CloudScreensTest, TheBallsTabAndTheBallAchievementsShowTheChosenBall) {
    SceneObject* tabIcon = HomeManager::instance->bottomButtons[HomeManager::BALLS]->Find("Icon");
    ASSERT_NE(tabIcon, nullptr);
    auto* img = tabIcon->GetComponent<UiImage>();
    EXPECT_NE(img->sprite, UiArt::Circle());
    // Sprites are compared by pointer, which relies on SelectedBallIcon handing out the same
    // sprite for the same ball.
    EXPECT_EQ(img->sprite, SelectedBallIcon::Sprite(core->GetSelectedBall()));
    core->SetSelectedBall(5);
    HomeManager::instance->ShowAchievement();
    Engine::RunFrames(30);
    EXPECT_EQ(img->sprite, SelectedBallIcon::Sprite(5)) << "follows the choice";
    // A ball picture, shaded, not a white disc.
    const Picture& p = *img->sprite->picture();
    // Starting at the opposite ends lets the first counted pixel set both. Only nearly opaque
    // pixels count, which leaves out the soft rim. A flat disc gives a spread of 0, and a picture
    // with no such pixels gives -1, so both fail.
    float lo = 1, hi = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.Get(x, y).a > 0.95f) {
                lo = std::min(lo, p.Get(x, y).g);
                hi = std::max(hi, p.Get(x, y).g);
            }
    EXPECT_GT(hi - lo, 0.3f);
    int balls = 0;
    for (auto* item : Achievements::instance->items)
        if (item->obj && (item->obj->type == A::UNLOCK_BALL_5 || item->obj->type == A::UNLOCK_BALL_10 ||
                          item->obj->type == A::UNLOCK_BALL_ALL)) {
            ++balls;
            EXPECT_EQ(item->icon->sprite, SelectedBallIcon::Sprite(5)) << ToName(item->obj->type);
        }
    // Without this count the loop would also pass if it had found none of the three ball goals.
    EXPECT_EQ(balls, 3);
}

TEST_F(CloudScreensTest, TheThemeCarouselsArrowsAreOneGlyphPair) {
    HomeManager::instance->ShowThemeList();
    Engine::RunFrames(30);
    SceneObject* tab = HomeManager::instance->contentTabs[HomeManager::THEMES];
    auto* prev = tab->Find("Prev/Icon")->GetComponent<UiImage>();
    auto* next = tab->Find("Next/Icon")->GetComponent<UiImage>();
    const Picture& l = *prev->sprite->picture();
    const Picture& r = *next->sprite->picture();
    // The mirrored index is computed from the left picture's width but read from the right one, so
    // the widths must agree first.
    ASSERT_EQ(l.width(), r.width());
    float worst = 0;
    for (int y = 0; y < l.height(); ++y)
        for (int x = 0; x < l.width(); ++x) worst = std::max(worst, std::fabs(l.Get(x, y).a - r.Get(l.width() - 1 - x, y).a));
    // Compares alpha only, column x with column width - 1 - x: at width 64, column 0 meets column
    // 63. The margin leaves room for small differences in edge smoothing.
    EXPECT_LT(worst, 0.2f) << "Prev is Next mirrored";
}
}  // namespace
