/*
 * Checks the menu's song list against the real home scene: row order and state, pushed songs,
 * prices, scrolling, previews, own songs and the offers for adding one. A test first fills the
 * catalogue and the stored settings, then calls OpenList, because rows are built from that data
 * when the list is shown. Later changes to the data reach the rows through BuildListNew, followed
 * by a few frames, since new rows appear a frame late. Results are read back from the scene
 * objects, the settings store, the captured log and the recent analytics events. A second fixture
 * adds the ad services, which changes what video rows and add buttons offer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/GameServices.h"
#include "common/DateTimeText.h"
#include "content/LocalizationManager.h"
#include "gameplay/BackKey.h"
#include "menus/DiskAnim.h"
#include "menus/FileSelector.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/MessagePopup.h"
#include "menus/PopupTemplates.h"
#include "menus/SongDetails.h"
#include "menus/SongItem.h"
#include "menus/SongList.h"
#include "menus/UnlockPushSong.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/AnalyticsService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "scenes/SongListScene.h"
#include "services/AdsManager.h"

namespace {

// The home scene with its song list shown, over the long-lived services.
class SongListTest : public MenuTestBase {
  protected:
    // Null until OpenList has loaded the scene; borrowed from SongList::instance, so the fixture
    // does not delete it.
    SongList* list = nullptr;

    // The popups and the Home builder are registered before a test loads the scene by name. The
    // remembered push song is static and would otherwise carry over from the test before.
    void SetUp() override {
        MenuTestBase::SetUp();
        UnlockPushSong::songid.clear();
        RegisterShellPopups();
        RegisterSongListPopups();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        // Days a mark must age before a hidden song is pushed: with 2, marks of 3 and 2.01 days
        // are due.
        RemoteVariables::PushNewSongDate = 2;
        // How many adds are offered by video after the free one: with 2, the second and third own
        // song.
        RemoteVariables::Video_LocalSong = 2;
        SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        Engine::RunFrames(30);  // the packaged language table has loaded
    }
    // Undoes the static state set here before the base fixture takes down what lies beneath it.
    void TearDown() override {
        PopupTemplates::Clear();
        UnlockPushSong::songid.clear();
        MenuTestBase::TearDown();
    }
    // Call it after the catalogue, own songs and stored marks are in place, as the first build
    // reads them. It returns void because ASSERT_NE needs that.
    void OpenList() {
        SceneManager::LoadSceneNow("Home");
        Engine::RunFrames(2);
        list = SongList::instance;
        ASSERT_NE(list, nullptr);
        list->Show();
        Engine::RunFrames(3);  // built on its first showing; rows come a frame later
    }
    // Backdates the push clock instead of waiting. Fractions count: 2.01 days is 864 s beyond two
    // full days, enough to be clearly due whatever time the test itself takes.
    static void MarkDaysAgo(double days) {
        auto t = DateTimeText::Now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                           std::chrono::duration<double, std::ratio<86400>>(days));
        SettingsStore::SetString(SongList::kFirstOpenTime, DateTimeText::Format(t));
    }
    // Null when the song has no row, as for a hidden one. Look the row up again after a rebuild or
    // a purchase, since a changed state replaces the row object.
    SongItem* Row(const std::string& path) const { return list->RowOf(path); }
    // Rows further down have smaller values: the y axis points up.
    static float Y(SongItem* row) { return row->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y; }
    // A missing object counts as not shown. It reads the object's own flag, so a hidden parent
    // does not matter here.
    static bool Shown(SceneObject* o) { return o && o->activeSelf(); }
    // Registers an own song with price 0 and state OPEN without creating a file at the path. The
    // list shows it from its next build on.
    std::shared_ptr<Item> AddLocal(const std::string& path) {
        auto song = std::make_shared<Item>(path, "Mine", 100.f, 0.f, 0, "OPEN", 0);
        files->AddSongLocal(song);
        return song;
    }
    // Counts matching events among the recent ones; the comparison adds 1 for a match and 0
    // otherwise.
    static int Reported(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticsService::Recent()) n += e["event"] == name;
        return n;
    }
};

// The hidden song takes no slot: v.mp3 is fourth in the catalogue but expected at index 2,
// straight below b.mp3.
TEST_F(SongListTest, RowsFollowTheCatalogueInItsOrderAndStateWithoutHiddenSongs) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}, {"h.mp3", "HIDE"}, {"v.mp3", "VIDEO"}, {"p.mp3", "PUSH"}});
    core->SetBestScore(120, "a.mp3");
    core->SetBestStars(2, "a.mp3");
    OpenList();
    // No own songs: no separator, the catalogue starts right under the add-button row.
    EXPECT_FALSE(Shown(list->lineObj));
    // Row offsets are measured from the add-button row, so the test holds wherever the scene
    // places that row.
    const float origin = list->facebookButton->GetComponent<RectTransform>()->anchoredPosition.y;
    struct Want {
        const char* path;
        SONGTYPE type;
        int index;
    };
    for (Want w : {Want{"a.mp3", SONGTYPE::OPEN, 0}, Want{"b.mp3", SONGTYPE::LOCK, 1}, Want{"v.mp3", SONGTYPE::VIDEO, 2},
                   Want{"p.mp3", SONGTYPE::PUSH, 3}}) {
        SongItem* row = Row(w.path);
        ASSERT_NE(row, nullptr) << w.path;
        EXPECT_EQ(row->type, w.type) << w.path;
        EXPECT_EQ(row->gameObject()->name(), w.path) << "rows are clicked by their song";
        EXPECT_FLOAT_EQ(Y(row), origin - SongList::kAddRow - w.index * SongList::kRowPitch) << w.path;
    }
    EXPECT_EQ(Row("h.mp3"), nullptr);
    // The height must cover the four visible rows, not the five in the catalogue, and has no
    // separator share because there are no own songs.
    EXPECT_EQ(list->container->sizeDelta.y, SongList::kAddRow + 4 * SongList::kRowPitch + SongList::kTail);
    SongItem* a = Row("a.mp3");
    EXPECT_TRUE(Shown(a->star1));
    EXPECT_TRUE(Shown(a->star2));
    EXPECT_FALSE(Shown(a->star3));
    EXPECT_EQ(a->bestScoreText->text, "Best: 120");
    EXPECT_EQ(Row("b.mp3")->priceText->text, "0");
    // No ad placements in this scene: the video row shows but does not click.
    EXPECT_FALSE(Row("v.mp3")->mainButton->interactable());
}

// With no mark stored there is nothing to measure from, so the first build just writes one. A push
// would be stored under the song's path, hence the check that this key is still empty.
TEST_F(SongListTest, FirstBuildStartsThePushClockAndPushesNothing) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"h.mp3", "HIDE"}});
    OpenList();
    EXPECT_FALSE(SettingsStore::GetString(SongList::kFirstOpenTime, "").empty());
    EXPECT_EQ(Row("h.mp3"), nullptr);
    EXPECT_EQ(SettingsStore::GetString("h.mp3", ""), "");
}

// One due mark releases one song, however many are hidden and although the mark is a day overdue.
TEST_F(SongListTest, DueMarkPushesExactlyTheFirstHiddenSongScrollsToItAndRestartsTheClock) {
    // Enough songs after it that the list can scroll that far.
    SetCatalogue({{"a.mp3", "OPEN"}, {"h1.mp3", "HIDE"}, {"b.mp3", "LOCK"}, {"h2.mp3", "HIDE"}, {"c.mp3", "OPEN"},
                  {"d.mp3", "OPEN"}, {"e.mp3", "OPEN"}, {"f.mp3", "OPEN"}, {"g.mp3", "OPEN"}, {"i.mp3", "OPEN"},
                  {"j.mp3", "OPEN"}, {"k.mp3", "OPEN"}});
    MarkDaysAgo(3);
    OpenList();
    SongItem* pushed = Row("h1.mp3");
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->type, SONGTYPE::PUSH);
    // The new state is stored under the path, so later builds find PUSH there in place of the
    // catalogue's HIDE.
    EXPECT_EQ(SettingsStore::GetString("h1.mp3", ""), "PUSH");
    EXPECT_EQ(Row("h2.mp3"), nullptr);
    EXPECT_TRUE(Shown(pushed->gameObject()->Find("TryButton")));
    // The scroll waits 0.7 s, then takes 0.3 s, to the pushed row's offset.
    EXPECT_FLOAT_EQ(list->container->anchoredPosition.y, 0);
    // Delay and movement take 1.0 s together; the rest is slack for frame steps.
    RunSeconds(1.2);
    // The pushed song is the second row, one pitch below the first, so the content moves up by the
    // add row and one pitch.
    EXPECT_FLOAT_EQ(list->container->anchoredPosition.y, SongList::kAddRow + SongList::kRowPitch);
    // The mark is now: the next build pushes nothing more.
    auto mark = DateTimeText::Parse(SettingsStore::GetString(SongList::kFirstOpenTime, ""));
    ASSERT_TRUE(mark);
    // A bound instead of equality, as some time passes between the build and this check.
    EXPECT_LT(DateTimeText::Now() - *mark, std::chrono::minutes(1));
    list->BuildListNew();
    Engine::RunFrames(2);
    EXPECT_EQ(Row("h2.mp3"), nullptr);
    // Two days later the next one comes.
    MarkDaysAgo(2.01);
    list->BuildListNew();
    Engine::RunFrames(2);
    ASSERT_NE(Row("h2.mp3"), nullptr);
    EXPECT_EQ(Row("h2.mp3")->type, SONGTYPE::PUSH);
}

// An unreadable mark is to be handled like a missing one: nothing is pushed, the rows are still
// built, and a readable mark replaces it.
TEST_F(SongListTest, AMarkThatIsNoDateRestartsTheClockAndTheListStillBuilds) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"h.mp3", "HIDE"}});
    SettingsStore::SetString(SongList::kFirstOpenTime, "12/24/2026 4:00 PM");
    OpenList();
    EXPECT_NE(Row("a.mp3"), nullptr);
    EXPECT_EQ(Row("h.mp3"), nullptr);
    EXPECT_TRUE(DateTimeText::Parse(SettingsStore::GetString(SongList::kFirstOpenTime, "")));
}

// Follows the remembered song through three rebuilds: after the try, after closing the popup, and
// after declining it.
TEST_F(SongListTest, PushedSongTriedWithNoScoreIsOfferedToTryAgainThenForUnlockAtEachBuildUntilDeclined) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"p.mp3", "PUSH"}});
    OpenList();
    SongItem* row = Row("p.mp3");
    row->ItemClick();
    // The id is static, so it outlives the rows and tells the next build which song to offer.
    EXPECT_EQ(UnlockPushSong::songid, "p.mp3");
    EXPECT_EQ(Reported("PushNewSong_Try"), 1);
    // Tried with a score of 0: still "TryButton", and the main button tries again.
    list->BuildListNew();
    Engine::RunFrames(30);
    // Fetched again because the list has been rebuilt since the first click.
    row = Row("p.mp3");
    EXPECT_TRUE(Shown(row->gameObject()->Find("TryButton")));
    row->ItemClick();
    EXPECT_EQ(Reported("PushNewSong_Try"), 2);
    // Each build offers the unlock while the song is remembered.
    ASSERT_NE(UnlockPushSong::instance, nullptr);
    EXPECT_NE(UnlockPushSong::instance->title->text.find("<color='#00E031'>Song p.mp3</color>"), std::string::npos);
    EXPECT_GE(Reported("PushNewSong"), 1);
    UnlockPushSong::instance->Close();  // closing without declining keeps the song
    Engine::RunFrames(30);
    list->BuildListNew();
    Engine::RunFrames(30);
    ASSERT_NE(UnlockPushSong::instance, nullptr);
    // Unlike Close, Cancel also forgets the song, which is what stops the offer at the next build.
    UnlockPushSong::instance->Cancel();
    Engine::RunFrames(30);
    EXPECT_TRUE(UnlockPushSong::songid.empty());
    list->BuildListNew();
    Engine::RunFrames(30);
    // Null shows both that the declined popup is gone and that the rebuild made no other.
    EXPECT_EQ(UnlockPushSong::instance, nullptr);
}

// Rows are matched by song and state: new stars alone keep the object, while a stored state that
// differs from the row's type replaces it.
TEST_F(SongListTest, KeptRowIsRefilledAndARowWhoseStateChangedIsMadeAnew) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}});
    OpenList();
    SongItem* a = Row("a.mp3");
    // Kept for comparing addresses; it must not be dereferenced once the rebuild has replaced the
    // row.
    SongItem* b = Row("b.mp3");
    // The serial backs up the pointer check, because a new object could be given the address of a
    // freed one.
    const auto aSerial = a->serial();
    core->SetBestStars(3, "a.mp3");
    // The stored state overrides the catalogue's LOCK.
    SettingsStore::SetString("b.mp3", "OPEN");
    list->BuildListNew();
    // On screen: the kept row stays in view, the new one comes a frame later in its place.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(Row("b.mp3")->gameObject()->activeSelf());
    Engine::RunFrames(2);
    EXPECT_TRUE(Row("b.mp3")->gameObject()->activeSelf());
    EXPECT_EQ(Row("a.mp3"), a);
    EXPECT_EQ(a->serial(), aSerial);
    EXPECT_TRUE(Shown(a->star3));
    ASSERT_NE(Row("b.mp3"), nullptr);
    EXPECT_NE(Row("b.mp3"), b);
    EXPECT_EQ(Row("b.mp3")->type, SONGTYPE::OPEN);
}

// Prices are 30 and 80 against 50 diamonds: the first purchase leaves 20, so the second is 60
// short and must change neither balance nor state.
TEST_F(SongListTest, LockedSongOpensForItsPriceOrAsksForTheMissingDiamonds) {
    ItemList catalogue;
    catalogue.Set(std::make_shared<Item>("l.mp3", "Locked", 120.f, 0.5f, 30, "LOCK", 1));
    catalogue.Set(std::make_shared<Item>("x.mp3", "Dear", 120.f, 0.5f, 80, "LOCK", 1));
    files->ReplaceSongList(std::move(catalogue));
    core->SetDiamonds(50);
    OpenList();
    SongItem* row = Row("l.mp3");
    // Read before the click, since opening the song replaces this row.
    const float y = Y(row);
    row->ItemClick();
    Engine::RunFrames(2);
    EXPECT_EQ(core->GetSongType("l.mp3", "LOCK"), SONGTYPE::OPEN);
    EXPECT_EQ(core->GetDiamonds(), 20);
    SongItem* open = Row("l.mp3");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->type, SONGTYPE::OPEN);
    EXPECT_FLOAT_EQ(Y(open), y) << "in the old row's place";

    // Capture starts after the successful purchase, so the message found belongs to the second
    // click.
    Log::StartCapture();
    Row("x.mp3")->ItemClick();
    EXPECT_NE(Log::Captured().find("Util.ShowNeedMore x:60"), std::string::npos);
    EXPECT_EQ(core->GetDiamonds(), 20);
    EXPECT_EQ(core->GetSongType("x.mp3", "LOCK"), SONGTYPE::LOCK);
}

// A locked row opens from exactly its price on; an own song is added for exactly its price.
TEST_F(SongListTest, SongsAndTheAddOfferArePaidFromExactlyTheirPrice) {
    ItemList catalogue;
    for (const char* p : {"a.mp3", "b.mp3", "c.mp3"}) catalogue.Set(std::make_shared<Item>(p, p, 120.f, 0.5f, 30, "LOCK", 1));
    files->ReplaceSongList(std::move(catalogue));
    OpenList();
    // Each case has a song of its own because a bought one stays open. At a price of 30, 29
    // diamonds buy nothing and stay 29, 30 leave 0, and 31 leave 1.
    struct Case {
        const char* song;
        int diamonds;
    } cases[] = {{"a.mp3", 29}, {"b.mp3", 30}, {"c.mp3", 31}};
    for (const Case& c : cases) {
        const bool enough = c.diamonds >= 30;
        core->SetDiamonds(c.diamonds);
        Row(c.song)->ItemClick();
        Engine::RunFrames(2);
        EXPECT_EQ(core->GetSongType(c.song, "LOCK") == SONGTYPE::OPEN, enough) << c.diamonds;
        EXPECT_EQ(core->GetDiamonds(), enough ? c.diamonds - 30 : c.diamonds) << c.diamonds;
    }
    // The diamonds offer of the add row: the file browser opens from exactly the price on.
    for (int diamonds : {SongList::localItemPrice - 1, SongList::localItemPrice, SongList::localItemPrice + 1}) {
        // One below, at and one above the price, to pin the comparison as "at least" and not "more
        // than".
        core->SetDiamonds(diamonds);
        Log::StartCapture();
        list->UploadButton_Click(3);
        RunSeconds(0.1);
        const bool enough = diamonds >= SongList::localItemPrice;
        // The browser's existence is what counts here; it becomes visible a little later than it
        // is created. Exactly one of browser and shop message is expected per round.
        EXPECT_EQ(FileSelector::instance != nullptr, enough) << diamonds;
        EXPECT_EQ(Log::Captured().find("Util.ShowNeedMore") != std::string::npos, !enough) << diamonds;
        // Closed, with time to go away, so that the next round does not find this browser and take
        // it for its own.
        if (FileSelector::instance) FileSelector::instance->Close();
        RunSeconds(0.5);
    }
}

// The limit itself does not show the button. The order alternates between shown and hidden, so
// both switches are exercised.
TEST_F(SongListTest, UpButtonShowsAboveThreeHundredFiftyOnly) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    OpenList();
    for (auto [y, shown] : {std::pair{351.0f, true}, std::pair{350.0f, false}, std::pair{900.0f, true},
                            std::pair{0.0f, false}}) {
        list->container->anchoredPosition = {0, y};
        // The position was set directly, so the scroll handler is called by hand.
        list->ScrollChange();
        EXPECT_EQ(list->upButton->activeSelf(), shown) << y;
    }
    list->container->anchoredPosition = {0, 900};
    list->ScrollToTop();
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(list->container->anchoredPosition.y, 0);
    // No ScrollChange call here: the animated scroll has to update the button itself.
    EXPECT_FALSE(list->upButton->activeSelf());
    // A rebuild (the list shown again, a song added) starts at the top: no up button left over.
    list->container->anchoredPosition = {0, 900};
    list->ScrollChange();
    list->BuildListNew();
    // No frames are run in between: the rebuild resets position and button at once, not through
    // the animation.
    EXPECT_FLOAT_EQ(list->container->anchoredPosition.y, 0);
    EXPECT_FALSE(list->upButton->activeSelf());
}

TEST_F(SongListTest, APillsWordStaysClearOfItsIcon) {
    SetCatalogue({{"o.mp3", "OPEN"}, {"l.mp3", "LOCK"}, {"v.mp3", "VIDEO"}, {"p.mp3", "PUSH"}});
    OpenList();
    // Left and right edges along x in the pill's own units, from the anchors the rows are built with.
    auto edges = [](SceneObject* o, float parentWidth) {
        // Assumes anchors that do not stretch, where sizeDelta.x is the width. In a parent 100
        // wide, anchor 0.5, position 10, pivot 0.5 and width 20 give a left edge of 50 + 10 - 10 =
        // 50 and a right edge of 70.
        auto* r = o->GetComponent<RectTransform>();
        const float left = r->anchorMin.x * parentWidth + r->anchoredPosition.x - r->pivot.x * r->sizeDelta.x;
        return std::pair{left, left + r->sizeDelta.x};
    };
    int checked = 0;
    for (const char* path : {"o.mp3", "l.mp3", "v.mp3", "p.mp3"})
        for (const char* name : {"PlayPill", "Price", "Video", "TryButton", "VideoButton"}) {
            SceneObject* pill = Row(path) ? Row(path)->gameObject()->Find(name) : nullptr;
            // Rows carry different pills, and those lacking an icon or a text have nothing to
            // compare.
            if (!pill || !pill->Find("Icon") || !pill->Find("Text")) continue;
            const float w = pill->GetComponent<RectTransform>()->sizeDelta.x;
            // The text's left edge may touch the icon's right edge but not lie before it.
            EXPECT_GE(edges(pill->Find("Text"), w).first, edges(pill->Find("Icon"), w).second) << path << " " << name;
            ++checked;
        }
    // Keeps the test from passing with nothing compared, for example after a pill is renamed.
    EXPECT_GE(checked, 4);
}

// The song is listed although its file is absent; the path is examined when the row is clicked,
// and the answer is a message naming it.
TEST_F(SongListTest, OwnSongsComeFirstWithASeparatorAndAMissingFileIsToldNotPlayed) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    const std::string gone = dataDir.File("gone.mp3");
    AddLocal(gone);
    OpenList();
    SongItem* mine = Row(gone);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(Shown(list->lineObj));
    const float origin = list->facebookButton->GetComponent<RectTransform>()->anchoredPosition.y;
    EXPECT_FLOAT_EQ(Y(mine), origin - SongList::kAddRow);
    // Below the own song come its one pitch and the separator's height, then the catalogue starts.
    EXPECT_FLOAT_EQ(Y(Row("a.mp3")), origin - SongList::kAddRow - SongList::kRowPitch - SongList::kLine);
    mine->ItemClick();
    Engine::RunFrames(2);
    ASSERT_NE(MessagePopup::instance, nullptr);
    EXPECT_EQ(MessagePopup::instance->message->text,
              LocalizationManager::Get("MISSING_SONG_FILE") + "\n<color='#00E031'>" + gone + "</color>");
    EXPECT_TRUE(files->IsLocalSong(gone)) << "the song stays listed";
}

TEST_F(SongListTest, RemovingAnOwnSongForgetsItsScoresAndTheNextOfferIsTheVideo) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    auto song = AddLocal("/music/mine.mp3");
    // Marks the free add as used, so that removing the song can be seen not to give it back.
    config->SetFreeAddSongOff();  // it was the free one
    core->SetBestScore(77, song->path);
    core->SetBestStars(2, song->path);
    OpenList();
    Row(song->path)->ShowDetails_Click();
    Engine::RunFrames(30);
    ASSERT_NE(SongDetails::instance, nullptr);
    EXPECT_EQ(SongDetails::instance->title->text, "Mine");
    SongDetails::instance->Remove();
    Engine::RunFrames(30);
    EXPECT_FALSE(files->IsLocalSong(song->path));
    // Scores are stored under a prefix plus the path; left behind, they would return if the same
    // file were added again.
    EXPECT_FALSE(SettingsStore::HasKey(CONFIG_STRING::BestScore + song->path));
    EXPECT_FALSE(SettingsStore::HasKey(CONFIG_STRING::BestStars + song->path));
    EXPECT_EQ(Row(song->path), nullptr);
    EXPECT_FALSE(Shown(list->lineObj));
    EXPECT_EQ(Reported("LocalSong_Remove"), 1);
    // With its last song gone, the list is still written out with its Path text, not left as an
    // empty file.
    EXPECT_NE(files->LoadFile(RemoteFilesData::localSongFileName).find("Path"), std::string::npos);
    // The free add is spent: not the free offer again (the video one stands in as diamonds here,
    // with no ad placements in this scene).
    EXPECT_FALSE(Shown(list->button1));
}

TEST_F(SongListTest, WithoutAdPlacementsTheVideoOfferIsMadeByDiamonds) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    OpenList();
    // No ad placements here: the video offer is made by diamonds.
    struct Case {
        int own;
        bool freeOn;
        int diamonds;
        int shown;
    };
    // Diamonds stand in for the video even when they do not suffice: 10 with four songs still
    // shows button 3. The free flag alone is not enough either, as three own songs with it on get
    // button 3. Own counts must not fall from case to case, since the loop below just adds.
    for (Case c : {Case{0, true, 0, 1}, Case{0, false, 100, 3}, Case{3, true, 100, 3}, Case{4, false, 10, 3}}) {
        while (static_cast<int>(files->localSongList.size()) < c.own)
            AddLocal("/music/" + std::to_string(files->localSongList.size()) + ".mp3");
        SettingsStore::SetInt(CONFIG_STRING::FreeAddSong, c.freeOn ? 1 : 0);
        core->SetDiamonds(c.diamonds);
        list->BuildListNew();
        Engine::RunFrames(2);
        // Testing all three buttons proves that the expected one is shown and the other two are
        // hidden.
        SceneObject* buttons[] = {list->button1, list->button2, list->button3};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(buttons[i]), i + 1 == c.shown) << c.own << " own, button " << i + 1;
    }
}

// One static pointer holds the turning disk: starting another stops the first and brings its Play
// sign back, and a second press on the same row clears the pointer.
TEST_F(SongListTest, PreviewPlaysOneDiskAtATime) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "OPEN"}, {"c.mp3", "LOCK"}});
    core->SetCurrentSong("a.mp3");
    OpenList();
    SongItem* a = Row("a.mp3");
    SongItem* b = Row("b.mp3");
    // The Play sign is a sibling of the disk, so it is reached through their common parent.
    auto playShown = [](SongItem* r) { return r->diskAnim->gameObject()->parent()->Find("Play")->activeSelf(); };
    // The current song's disk turns with the menu music.
    EXPECT_TRUE(a->diskAnim->isPlaying());
    EXPECT_FALSE(playShown(a));
    b->ItemPlaySong();
    EXPECT_TRUE(b->diskAnim->isPlaying());
    EXPECT_FALSE(a->diskAnim->isPlaying());
    EXPECT_TRUE(playShown(a));
    EXPECT_FALSE(playShown(b));
    EXPECT_EQ(SongItem::diskAnimPlaying, b->diskAnim);
    b->ItemPlaySong();  // off again
    EXPECT_FALSE(b->diskAnim->isPlaying());
    EXPECT_TRUE(playShown(b));
    EXPECT_EQ(SongItem::diskAnimPlaying, nullptr);
}

// The key goes through the shared BackKey handler, not a call on the list, so the list must have
// registered for it.
TEST_F(SongListTest, BackKeyClosesTheListToTheHomeTab) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    OpenList();
    EXPECT_TRUE(list->Visible());
    BackKey::Released();
    Engine::RunFrames(2);
    EXPECT_FALSE(list->Visible());
    EXPECT_TRUE(list->homeContainer->activeInHierarchy());
}

}  // namespace

namespace {
// With the ad placements: the video offers show, and a completed video pays through the list.
class SongListVideoTest : public SongListTest {
  protected:
    // The ad services must exist before OpenList, because whether a video row can be clicked
    // depends on them. A fatal failure here makes the test framework skip the test body.
    void SetUp() override {
        SongListTest::SetUp();
        ASSERT_NE(AdsManager::Create(), nullptr);
        Engine::RunFrame();
    }
};

// Pays the rewards directly instead of playing a video. The unlock finds its song through the row
// object passed as source; the upload needs no source.
TEST_F(SongListVideoTest, WatchedUnlockVideoOpensItsRowAndAWatchedUploadVideoOpensTheSelector) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"v.mp3", "VIDEO"}});
    OpenList();
    SongItem* row = Row("v.mp3");
    ASSERT_TRUE(row->mainButton->interactable());
    EXPECT_TRUE(Shown(row->gameObject()->Find("Video")));
    EXPECT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKSONG, row->gameObject()));
    Engine::RunFrames(2);
    EXPECT_EQ(core->GetSongType("v.mp3", "VIDEO"), SONGTYPE::OPEN);
    // Looked up again: the opened song has a new row in place of the VIDEO one.
    EXPECT_EQ(Row("v.mp3")->type, SONGTYPE::OPEN);
    // A source that is gone opens nothing.
    EXPECT_FALSE(AdsManager::PayReward(VIDEOREWARD::UNLOCKSONG, nullptr));

    EXPECT_TRUE(AdsManager::PayReward(VIDEOREWARD::UPLOADSONG, nullptr));
    RunSeconds(0.2);
    ASSERT_NE(FileSelector::instance, nullptr);
    EXPECT_FALSE(FileSelector::instance->gameObject()->activeSelf()) << "shown after 0.3 s";
    // 0.4 s in total, past the delay after which the selector is shown.
    RunSeconds(0.2);
    EXPECT_TRUE(FileSelector::instance->gameObject()->activeSelf());
}

// The order of offers is free, video, diamonds, with video again as the way out when diamonds are
// short: with three own songs, 49 diamonds give button 2 and 50 give button 3.
TEST_F(SongListVideoTest, AddOffersFreeThenVideoForVideoLocalSongThenDiamondsWhenAffordable) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    OpenList();
    struct Case {
        int own;
        bool freeOn;
        int diamonds;
        int shown;
    };
    // Video_LocalSong 2, one free: songs 2 and 3 by video, the 4th by diamonds if 50 are there.
    for (Case c : {Case{0, true, 100, 1}, Case{1, false, 100, 2}, Case{2, false, 100, 2}, Case{3, false, 100, 3},
                   Case{3, false, 49, 2}, Case{3, false, 50, 3}, Case{3, false, 51, 3}, Case{0, false, 100, 2}}) {
        // Brings the own songs to the wanted number from either side, so at most one of the two
        // loops runs per case.
        while (static_cast<int>(files->localSongList.size()) > c.own)
            files->RemoveSongLocal(files->localSongList.at(0)->path);
        // Paths are made from the current count while removal takes from the front, so a partial
        // shrink followed by growth could repeat a path. The one shrinking case here goes down to
        // 0.
        while (static_cast<int>(files->localSongList.size()) < c.own)
            AddLocal("/music/" + std::to_string(files->localSongList.size()) + ".mp3");
        SettingsStore::SetInt(CONFIG_STRING::FreeAddSong, c.freeOn ? 1 : 0);
        core->SetDiamonds(c.diamonds);
        // Songs, flag and diamonds are all set first, because the rebuild is what chooses the
        // button.
        list->BuildListNew();
        Engine::RunFrames(2);
        SceneObject* buttons[] = {list->button1, list->button2, list->button3};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(buttons[i]), i + 1 == c.shown) << c.own << " own, " << c.diamonds << " diamonds";
    }
}
}  // namespace
