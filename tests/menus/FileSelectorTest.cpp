/*
 * Checks how a song file becomes an imported song: the title made from a file name, the listing
 * and order of a folder's entries, the choice of root folders, and then the browser itself, run
 * inside a loaded Home scene. The fixture registers popups and the scene, points the music folder
 * at a temporary directory and shows the song list. A test calls Open first, because that sets the
 * selector pointer which the row, text and import helpers read. It then opens a folder, clicks a
 * row and answers the question, and looks at the song list, the balance, the settings or the log.
 * Closing the browser ends the use of that pointer until the next Open.
 */
#include "app/GameServices.h"
#include "menus/FileSelector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/LocalizationManager.h"
#include "gameplay/BackKey.h"
#include "menus/FolderListing.h"
#include "menus/MenuTestBase.h"
#include "menus/MessagePopup.h"
#include "menus/PopupTemplates.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "scenes/SongListScene.h"
#include "platform/ui/RectTransform.h"
#include "services/z7k/Z7KCoreManager.h"
#include "support/ClickTrack.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are made on the way, so a test can name a nested file directly. A single byte of
// content is enough where only the listing matters, since that goes by name and not by audio
// content.
void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

std::vector<std::string> Names(const std::vector<FolderListing::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

TEST(FileNameToTitle, MarksBecomeSpacesAndLongNamesAreCutAtTwentyTwoUnits) {
    struct Case {
        const char* name;
        const char* title;
    };
    // The three dots come on top of the 22 units kept, and the dot before the extension is no
    // mark, so it stays. The fifth name is 21 letters, a two-unit character and an x, 24 units in
    // all: a cut at 22 would split the character, so 21 letters remain. The last is 20 letters
    // plus such a character, exactly 22, and stays whole.
    for (Case c : {Case{"my_song-01,final.mp3", "my song 01 final.mp3"},
                   Case{"abcdefghijklmnopqrstuv", "abcdefghijklmnopqrstuv"},       // 22: whole
                   Case{"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuv..."},   // 23: cut
                   Case{"ÄÖÜäöüßéèêëàâîïôûùçñõãá", "ÄÖÜäöüßéèêëàâîïôûùçñõã..."},  // one unit each
                   // A character beyond U+FFFF is two units; one that would straddle the cut goes.
                   Case{"abcdefghijklmnopqrstu\xF0\x9F\x8E\xB5x", "abcdefghijklmnopqrstu..."},
                   Case{"abcdefghijklmnopqrst\xF0\x9F\x8E\xB5", "abcdefghijklmnopqrst\xF0\x9F\x8E\xB5"}})
        EXPECT_EQ(Util::FileNameToTitle(c.name), c.title) << c.name;
}

TEST(FolderListing, NaturalOrderAsAFileManagerSortsIt) {
    // Digits compare by value, so 01 < 2 < 10, where a plain text sort would put "10 a" before "2
    // b". Case is ignored first, which lets "Track 2" precede "track 10"; it decides only between
    // names otherwise equal, as with "Abba" and "abba".
    const char* ordered[] = {"01 intro.mp3", "2 b.mp3", "10 a.mp3", "Abba.mp3", "abba.mp3", "beta.mp3", "Track 2.mp3",
                             "track 10.mp3", "track10b.mp3"};
    // Each neighbouring pair is tried both ways round, since an ordering used for sorting must not
    // call both a < b and b < a true.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(FolderListing::NaturalLess(ordered[i], ordered[i + 1])) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_FALSE(FolderListing::NaturalLess(ordered[i + 1], ordered[i])) << ordered[i + 1];
    }
}

TEST(FolderListing, ListsReadableFoldersThenSongFilesAndSkipsWhatCannotBePlayed) {
    TempDir dir;
    const fs::path d = dir.path();
    fs::create_directories(d / "b folder");
    fs::create_directories(d / "A folder");
    fs::create_directories(d / ".hidden");
    Touch(d / "track 10.mp3");
    Touch(d / "track 2.mp3");
    Touch(d / "SONG.MP3");   // the extension test is exact
    Touch(d / "notes.txt");
    // H.FLAC, i.m4a and j.flac.txt are the ones expected to be missing: the extension must match
    // in case, be one of the supported kinds and be the last suffix of the name.
    for (const char* n : {"c.flac", "d.ogg", "e.oga", "f.opus", "g.wav", "H.FLAC", "i.m4a", "j.flac.txt"}) Touch(d / n);
    Touch(d / ".secret.mp3");
    // The name looks like a song but the target does not exist, so the entry has to be dropped.
    fs::create_symlink(d / "nowhere.mp3", d / "broken.mp3");
    // A link to a folder counts as a folder and sorts among them, ahead of the files.
    fs::create_symlink(d / "A folder", d / "linked");
    // Resolving this link fails with an error instead of "not found"; one such entry must not
    // abort the listing of the rest.
    fs::create_symlink(d / "loop", d / "loop");  // a link to itself
    // The lone byte E9 is not valid UTF-8. The shown name gets the replacement character U+FFFD in
    // its place, while the path must keep the raw byte or the file could not be opened.
    const std::string latin1 = std::string("caf\xE9.mp3");  // not UTF-8
    Touch(d / latin1);
    auto entries = FolderListing::List(d.string());
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"A folder", "b folder", "linked", "c.flac", "caf\xEF\xBF\xBD.mp3",
                                                        "d.ogg", "e.oga", "f.opus", "g.wav", "track 2.mp3", "track 10.mp3"}));
    EXPECT_TRUE(entries[0].folder);
    EXPECT_FALSE(entries[4].folder);
    EXPECT_EQ(entries[4].path, (d / latin1).string()) << "the path keeps the name's bytes";
    // A folder that cannot be read at all is an exception, not an empty list, so a caller can tell
    // the two apart.
    EXPECT_THROW(FolderListing::List((d / "missing").string()), fs::filesystem_error);
}

TEST(FolderListing, UnreadableSubfoldersAreLeftOut) {
    // Permission bits do not stop root, so the locked folder would be listed and the expectation
    // below would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempDir dir;
    fs::create_directories(fs::path(dir.path()) / "locked");
    fs::create_directories(fs::path(dir.path()) / "open");
    chmod((fs::path(dir.path()) / "locked").c_str(), 0);
    EXPECT_EQ(Names(FolderListing::List(dir.path())), (std::vector<std::string>{"open"}));
    // Gives access back, as a recursive removal of the temporary directory has to open this
    // folder.
    chmod((fs::path(dir.path()) / "locked").c_str(), 0755);
}

// Environment variables set for one test and put back after it.
class EnvVar {
public:
    // The name is kept as a bare pointer, so it must outlive the object; string literals do. The
    // old value is copied before setenv, which may invalidate what getenv returned.
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        // A variable that was unset is unset again and not left as an empty string, which programs
        // can treat differently.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FolderListing, DesktopRootsAreTheMusicFolderHomeAndMountedMediaThatExist) {
    TempDir dir;
    const fs::path home = fs::path(dir.path()) / "home";
    fs::create_directories(home / "Musik");
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# made by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    // All three are replaced so that the roots come from this test's directory and not from the
    // account running it.
    EnvVar h("HOME", home.string()), u("USER", "nobody-here"), x("XDG_CONFIG_HOME", (home / ".config").string());
    // The variable takes precedence over user-dirs.dirs, so an inherited value would hide the
    // folder named in that file.
    unsetenv("XDG_MUSIC_DIR");
    EXPECT_EQ(FolderListing::StorageRoots(), (std::vector<std::string>{(home / "Musik").string(), home.string()}));
    // The environment's music folder wins; a deployment's folder comes first; each root once.
    EnvVar m("XDG_MUSIC_DIR", home.string() + "/");
    // Three sources name two folders here: the deployment gives home/Musik, the variable gives
    // "home/" and HOME gives "home". The trailing slash must not make the last two count as
    // different roots.
    EXPECT_EQ(FolderListing::StorageRoots((home / "Musik").string()),
              (std::vector<std::string>{(home / "Musik").string(), home.string()}));
}

// The file selector over the home scene's song list.
class FileSelectorTest : public MenuTestBase {
protected:
    TempDir music;
    // Borrowed from the scene and set by Open. It must not be used after the browser has closed,
    // until Open sets it again.
    FileSelector* selector = nullptr;

    // The popups and the scene are registered before LoadSceneNow looks "Home" up by name, and the
    // music folder is set before the browser can be opened, as it decides the first root.
    void SetUp() override {
        MenuTestBase::SetUp();
        RegisterShellPopups();
        RegisterSongListPopups();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        SetCatalogue({{"a.mp3", "OPEN"}});
        Engine::RunFrames(30);
        std::string error;
        DeploySettings::Set("MusicFolder", music.path(), error);
        SceneManager::LoadSceneNow("Home");
        Engine::RunFrames(2);
        SongList::instance->Show();
        Engine::RunFrames(3);
    }
    void TearDown() override {
        // The templates are kept outside the fixture, so they are cleared here and do not carry
        // over into the next test.
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // Button 1 imports with the free add and button 3 pays with diamonds. The frames let the popup
    // finish opening before its instance is read. A failed assertion leaves only this helper, not
    // the test that called it.
    void Open(int buttonType = 1) {
        SongList::instance->UploadButton_Click(buttonType);
        Engine::RunFrames(30);
        selector = FileSelector::instance;
        ASSERT_NE(selector, nullptr);
    }
    // Returns the rows that are built, which in a long folder are just those around the view; the
    // full list is in entries().
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (auto* r : selector->buttonList) out.push_back(r->gameObject()->name());
        return out;
    }
    // Null means that no built row has the name: the entry may be left out of the folder, or
    // merely not scrolled to.
    FileSelectorItem* RowNamed(const std::string& name) const {
        for (auto* r : selector->buttonList)
            if (r->gameObject()->name() == name) return r;
        return nullptr;
    }
    std::string ConfirmText() const {
        return selector->confirmObj->Find("Text")->GetComponent<UiText>()->text;
    }
    // Success is recognised by the browser closing itself, so this suits only files that are
    // accepted; a refused file leaves the browser open and the wait would fail. The import takes
    // real time, hence RunUntilReal and not a fixed number of frames.
    void Import(const std::string& name) {
        FileSelectorItem* row = RowNamed(name);
        ASSERT_NE(row, nullptr) << name;
        row->Item_Click();
        selector->Confirm_Yes();
        ASSERT_TRUE(RunUntilReal([] { return FileSelector::instance == nullptr; }));
    }
};

TEST_F(FileSelectorTest, RootsThenFoldersAndTheFolderShownLastIsReopened) {
    fs::create_directories(fs::path(music.path()) / "Album");
    Touch(fs::path(music.path()) / "Album" / "x.mp3");
    Open();
    // The music folder and the home folder (when it exists): the roots list.
    ASSERT_GE(selector->mainFolder.size(), 1u);
    // With a single root there is no list of roots to show, so the steps below have nothing to
    // check.
    if (selector->mainFolder.size() == 1) GTEST_SKIP() << "no home folder here";
    EXPECT_EQ(Rows().front(), "Storage 0");
    EXPECT_FALSE(selector->upButton->activeSelf());
    RowNamed("Storage 0")->Item_Click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Album"}));
    EXPECT_TRUE(selector->upButton->activeSelf());
    RowNamed("Album")->Item_Click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"x.mp3"}));
    EXPECT_EQ(SettingsStore::GetString(FileSelector::kCurrentFolder, ""), (fs::path(music.path()) / "Album").string());
    selector->Close();
    Engine::RunFrames(30);
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"x.mp3"})) << "reopened where the player left";
    // Up: the parent is a root, so the roots come back.
    selector->Up_Click();
    EXPECT_EQ(Rows().front(), "Storage 0");
    // The default coming back shows that the key was removed, not stored as an empty path.
    EXPECT_EQ(SettingsStore::GetString(FileSelector::kCurrentFolder, "none"), "none");
}

TEST_F(FileSelectorTest, TheRootsShowWhereTheyAreAtAReadableSizeAndANoticeNamesThem) {
    // A music folder deep enough that its path cannot fit the row whole.
    const fs::path deep = fs::path(music.path()) / "a folder with a rather long name for music" / "My Music Collection";
    fs::create_directories(deep);
    std::string error;
    DeploySettings::Set("MusicFolder", deep.string(), error);
    // This local hides the fixture's member of the same name. It holds the toast objects the
    // notice is written to, so it has to exist before Open.
    auto* core = com::Z7K::MobileThird::Z7KCoreManager::Create();
    Engine::RunFrames(1);
    Open();
    if (selector->mainFolder.size() == 1) GTEST_SKIP() << "no home folder here";
    // This is 0.75 pixels per canvas unit, so the 12-pixel floor below asks for a font size of at
    // least 16.
    constexpr float kPixelsPerUnit = 540.0f / 720;  // a 540-wide window
    for (const char* name : {"Storage 0", "Storage 1"}) {
        FileSelectorItem* row = RowNamed(name);
        ASSERT_NE(row, nullptr) << name;
        UiText* path = row->pathText;
        ASSERT_TRUE(path && path->gameObject()->activeSelf()) << name;
        const Vector2 box = path->gameObject()->GetComponent<RectTransform>()->sizeDelta;
        // A separate text with the fitted size measures what the row would really draw; the extra
        // unit in the width check allows for rounding.
        UiText drawn;
        drawn.text = path->text;
        drawn.bold = path->bold;
        drawn.fontSize = path->FittedSize(box.x, box.y);
        EXPECT_GE(drawn.fontSize * kPixelsPerUnit, 12) << name << ": " << path->text;
        EXPECT_LE(drawn.PreferredSize().x, box.x + 1) << name << ": " << path->text;
    }
    // The long one keeps its start and the folder's own name.
    const std::string shown = RowNamed("Storage 0")->pathText->text;
    // Takes the first path component, for example "/tmp" from "/tmp/x/y", because the search for
    // the next slash starts at position 1. An rfind limited to position 0 is a starts-with test.
    EXPECT_EQ(shown.rfind(deep.string().substr(0, deep.string().find('/', 1)), 0), 0u) << shown;
    EXPECT_NE(shown.find("My Music Collection"), std::string::npos) << shown;
    // The short notice names each root by its row's title.
    ASSERT_NE(core->toastPopup, nullptr);
    EXPECT_TRUE(core->toastPopup->activeSelf());
    EXPECT_NE(core->toastText->text.find("Storage 0: " + deep.string()), std::string::npos) << core->toastText->text;
    EXPECT_NE(core->toastText->text.find("\nStorage 1: " + selector->mainFolder[1]), std::string::npos)
        << core->toastText->text;
}

TEST_F(FileSelectorTest, AStoredFolderThatIsGoneIsForgottenAndOneThatVanishesIsReported) {
    SettingsStore::SetString(FileSelector::kCurrentFolder, music.File("gone"));
    Open();
    EXPECT_FALSE(SettingsStore::HasKey(FileSelector::kCurrentFolder));
    fs::create_directories(music.File("brief"));
    // The folder exists when it is opened and is gone when BuildView reads it again, which is the
    // case of a drive pulled out while its contents are shown.
    selector->OpenFolder(music.File("brief"));
    fs::remove(music.File("brief"));
    selector->BuildView();
    Engine::RunFrames(2);
    ASSERT_NE(MessagePopup::instance, nullptr);
    EXPECT_EQ(MessagePopup::instance->message->text,
              LocalizationManager::Get("FAILED_LOAD_FOLDER") + music.File("brief"));
    EXPECT_TRUE(selector->buttonList.empty());
}

TEST_F(FileSelectorTest, BackKeyAnswersTheAddQuestionNoThenClosesTheBrowser) {
    std::ofstream(music.File("a.mp3")) << "x";
    Open(1);
    // Goes straight to the folder, because whether Open starts at the roots depends on the home
    // folder of the machine.
    selector->OpenFolder(music.path());
    RowNamed("a.mp3")->Item_Click();
    ASSERT_TRUE(selector->confirmObj->activeSelf());
    BackKey::Released();
    EXPECT_FALSE(selector->confirmObj->activeSelf());
    EXPECT_EQ(FileSelector::instance, selector) << "still open: the offer paid for (a video) is not lost";
    BackKey::Released();
    Engine::RunFrames(30);
    EXPECT_EQ(FileSelector::instance, nullptr);
    EXPECT_TRUE(SongList::instance->Visible());
}

TEST_F(FileSelectorTest, FreeImportListensForTheBeatAndHandsTheRecordOver) {
    ClickTrack c;
    c.bpm = 128;
    c.first = 0.62;
    c.seconds = 25;
    ASSERT_TRUE(c.WriteMp3(music.File("my_song-01,final.mp3")));
    Open(1);
    selector->OpenFolder(music.path());
    FileSelectorItem* row = RowNamed("my_song-01,final.mp3");
    ASSERT_NE(row, nullptr);
    row->Item_Click();
    EXPECT_EQ(ConfirmText(), LocalizationManager::Get("ASK_IMPORT") + "\n<color='#00E031'>my song 01 final.mp3</color>");
    selector->Confirm_No();
    EXPECT_FALSE(selector->confirmObj->activeSelf());
    EXPECT_TRUE(files->localSongList.empty());
    Import("my_song-01,final.mp3");
    ASSERT_EQ(files->localSongList.size(), 1u);
    const auto& song = files->localSongList.at(0);
    EXPECT_EQ(song->path, music.File("my_song-01,final.mp3"));
    EXPECT_EQ(song->name, "my song 01 final.mp3");
    EXPECT_NEAR(song->bmp, 128, 128 * 0.01);
    // A beat at 128 bpm lasts 60 / 128 = 0.469 s, so 0.151 s would lie on the same beat grid. The
    // start must be the first click that sounds, 0.62 s, and not merely a matching phase.
    EXPECT_NEAR(song->startTime, 0.62, 0.02);
    EXPECT_EQ(song->type, "OPEN");
    EXPECT_FALSE(config->FreeAddSongIsOn());
    EXPECT_NE(SongList::instance->RowOf(song->path), nullptr);
    // Saved: a fresh read of the file gives the same record.
    files->LoadSongLocal();
    EXPECT_NEAR(files->localSongList.at(0)->bmp, 128, 1.28);
    // Already imported: not offered again.
    Open(1);
    selector->OpenFolder(music.path());
    EXPECT_EQ(RowNamed("my_song-01,final.mp3"), nullptr);
}

TEST_F(FileSelectorTest, DiamondImportPaysAtTheEndAndNotAtAllWhenTheBalanceFellShort) {
    for (const char* n : {"one.mp3", "two.mp3"}) {
        ClickTrack c;
        c.seconds = 12;
        ASSERT_TRUE(c.WriteMp3(music.File(n)));
    }
    FileSelector::SetDetectTempo(false);
    core->SetDiamonds(60);
    Open(3);
    selector->OpenFolder(music.path());
    Import("one.mp3");
    // An import costs 50, so 60 leaves 10.
    EXPECT_EQ(core->GetDiamonds(), 10);
    ASSERT_EQ(files->localSongList.size(), 1u);
    EXPECT_FLOAT_EQ(files->localSongList.at(0)->bmp, 100) << "detection off: the fixed tempo";
    EXPECT_FLOAT_EQ(files->localSongList.at(0)->startTime, 0);
    // The selector was opened while the player could pay; now they cannot.
    core->SetDiamonds(60);
    Open(3);
    // The balance drops below the price after the browser was opened, so the check has to be made
    // again on confirming: 50 - 20 = 30 missing, the number expected in the log.
    core->SetDiamonds(20);
    selector->OpenFolder(music.path());
    RowNamed("two.mp3")->Item_Click();
    Log::StartCapture();
    selector->Confirm_Yes();
    EXPECT_NE(Log::Captured().find("Util.ShowNeedMore x:30"), std::string::npos);
    Engine::RunFrames(30);
    EXPECT_EQ(core->GetDiamonds(), 20);
    EXPECT_EQ(files->localSongList.size(), 1u);
}

// Files that do not play, in each format: the message says why in the player's language, nothing
// is paid (free add kept, diamonds kept) or added, another file can be chosen; listening on or off.
TEST_F(FileSelectorTest, AFileThatCannotBeDecodedIsRefusedAndCostsNothing) {
    ClickTrack c;
    c.seconds = 10;
    ASSERT_TRUE(c.WriteWith(music.File("good.flac"), {"flac", "-s", "-f", "-o", "OUT", "IN"}));
    ASSERT_TRUE(c.WriteWith(music.File("good.opus"), {"opusenc", "--quiet", "IN", "OUT"}));
    // The encoded bytes are kept in memory and the good files removed, so the folder holds only
    // files that must be refused.
    const std::string flac = Files::ReadAll(music.File("good.flac")).value_or("");
    const std::string opus = Files::ReadAll(music.File("good.opus")).value_or("");
    fs::remove(music.File("good.flac"));
    fs::remove(music.File("good.opus"));
    std::ofstream(music.File("noise.mp3")) << "this is not an mp3";
    std::ofstream(music.File("empty.mp3"));
    std::ofstream(music.File("zero.flac"));
    std::ofstream(music.File("page.ogg")) << "<html><body>404 Not Found</body></html>";
    // The beginning of both cut files is intact, so they are recognised as audio and the fault
    // shows up only further in. That separates "damaged" from "not audio".
    Files::WriteWhole(music.File("cut.opus"), opus.substr(0, opus.size() / 2));
    Files::WriteWhole(music.File("cut.flac"), flac.substr(0, flac.size() * 2 / 3));
    std::string forever = flac;  // stream info announcing 2^36 samples
    // The sample count of a FLAC file is 36 bits long: the low half of byte 21 and bytes 22 to 25.
    // The OR leaves the upper half alone, as it belongs to another field. All ones is 2^36 - 1
    // samples, about 18 days at 44.1 kHz, though the file itself is short.
    forever[21] = static_cast<char>(forever[21] | 0x0F);
    for (int i = 22; i < 26; ++i) forever[i] = '\xFF';
    Files::WriteWhole(music.File("forever.flac"), forever);
    Files::WriteWhole(music.File("huge.wav"), "RIFF");
    // One byte more than 1 GiB. After "RIFF" there are only zeros, so the expected answer "too
    // long" must come from the size and not from the content.
    fs::resize_file(music.File("huge.wav"), (std::uintmax_t(1) << 30) + 1);  // sparse: takes no disk
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"noise.mp3", "SONG_NOT_AUDIO"}, {"empty.mp3", "SONG_NOT_AUDIO"}, {"zero.flac", "SONG_NOT_AUDIO"},
        {"page.ogg", "SONG_NOT_AUDIO"},  {"cut.opus", "SONG_DAMAGED"},    {"cut.flac", "SONG_DAMAGED"},
        {"forever.flac", "SONG_TOO_LONG"}, {"huge.wav", "SONG_TOO_LONG"}};
    for (bool listen : {true, false}) {
        FileSelector::SetDetectTempo(listen);
        for (const auto& [name, key] : cases) {
            for (int buttonType : {1, 3}) {
                SCOPED_TRACE(name + (listen ? " listening" : " not listening") + " button " + std::to_string(buttonType));
                // Set afresh each round, and above the price of 50, so that a refusal cannot be
                // due to the balance.
                core->SetDiamonds(80);
                Open(buttonType);
                selector->OpenFolder(music.path());
                ASSERT_NE(RowNamed(name), nullptr);
                RowNamed(name)->Item_Click();
                selector->Confirm_Yes();
                ASSERT_TRUE(RunUntilReal([] { return MessagePopup::instance != nullptr; }));
                EXPECT_EQ(MessagePopup::instance->message->text, LocalizationManager::Get(key) + "\n" + name);
                // A missing text comes back as its own key, which would let the comparison above
                // pass without any real message.
                EXPECT_NE(LocalizationManager::Get(key), key) << "a text of the language table";
                EXPECT_TRUE(files->localSongList.empty());
                EXPECT_TRUE(config->FreeAddSongIsOn()) << "the free add is kept for a real song";
                EXPECT_EQ(core->GetDiamonds(), 80);
                EXPECT_FALSE(selector->confirmObj->activeSelf());
                EXPECT_FALSE(selector->importing()) << "another file can be chosen";
                // The popup has to be gone before the next round, or the wait for a message would
                // end at once on the old one.
                MessagePopup::instance->Close();
                selector->Close();
                Engine::RunFrames(30);
                ASSERT_EQ(FileSelector::instance, nullptr);
            }
        }
    }
}

// The title comes from the file's tags where it has one, cut to a row's length; else the
// file-name rule.
TEST_F(FileSelectorTest, TitlesComeFromTheTagsElseTheFileName) {
    ClickTrack c;
    c.seconds = 9;
    // This tag is exactly 22 units long and so stays whole. Its dash and comma stay too: turning
    // marks into spaces is for file names, not for tags.
    ASSERT_TRUE(c.WriteWith(music.File("a_b.ogg"), {"oggenc", "-Q", "-t", "Evening - Live, Take 2", "-o", "OUT", "IN"}));
    ASSERT_TRUE(c.WriteWith(music.File("long.opus"), {"opusenc", "--quiet", "--title", "A Title Much Longer Than Any Row", "IN", "OUT"}));
    ASSERT_TRUE(c.WriteWith(music.File("no_tag-here.flac"), {"flac", "-s", "-f", "-o", "OUT", "IN"}));
    FileSelector::SetDetectTempo(false);
    for (auto [file, title] : {std::pair{"a_b.ogg", "Evening - Live, Take 2"}, {"long.opus", "A Title Much Longer Th..."},
                               {"no_tag-here.flac", "no tag here.flac"}}) {
        Open(1);
        selector->OpenFolder(music.path());
        ASSERT_NE(RowNamed(file), nullptr) << file;
        RowNamed(file)->Item_Click();
        EXPECT_NE(ConfirmText().find(title), std::string::npos) << ConfirmText();
        selector->Confirm_Yes();
        ASSERT_TRUE(RunUntilReal([] { return FileSelector::instance == nullptr; }));
        ASSERT_FALSE(files->localSongList.empty());
        // The songs of earlier rounds are still in the list; a new one goes to the front, so index
        // 0 is the one just imported.
        EXPECT_EQ(files->localSongList.at(0)->name, title);
        EXPECT_EQ(files->localSongList.at(0)->path, music.File(file));
    }
}

TEST_F(FileSelectorTest, ASongTooShortForABeatJoinsAtTheFixedTempo) {
    ClickTrack c;
    c.seconds = 3;
    ASSERT_TRUE(c.WriteMp3(music.File("short.mp3")));
    Open(1);
    selector->OpenFolder(music.path());
    Log::StartCapture();
    Import("short.mp3");
    ASSERT_EQ(files->localSongList.size(), 1u);
    // Falls back to the same 100 bpm and start 0 as with detection off; the log line is what tells
    // the two apart.
    EXPECT_FLOAT_EQ(files->localSongList.at(0)->bmp, 100);
    EXPECT_FLOAT_EQ(files->localSongList.at(0)->startTime, 0);
    EXPECT_NE(Log::Captured().find("FileSelector.Import bpm:100 start:0 no steady beat found (too short)"), std::string::npos);
}

TEST_F(FileSelectorTest, ABigFolderBuildsOnlyTheRowsInViewAndReusesThemAsItScrolls) {
    constexpr int kFiles = 2000;
    fs::create_directories(fs::path(music.path()) / "Album B");
    fs::create_directories(fs::path(music.path()) / "Album A");
    for (int i = 1; i <= kFiles; ++i) Touch(fs::path(music.path()) / ("track " + std::to_string(i) + ".mp3"));
    TempDir home;  // a second root, so the roots list shows
    // Declared after the directory, so HOME is put back before the directory goes away.
    EnvVar h("HOME", home.path());
    Open();
    selector->OpenFolder(music.path());
    // Every entry is listed in order, folders first, and the content is as tall as all of them.
    const auto& entries = selector->entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kFiles + 2));
    EXPECT_EQ(entries[0].name, "Album A");
    EXPECT_EQ(entries[1].name, "Album B");
    EXPECT_EQ(entries[2].name, "track 1.mp3");
    // Two folders and tracks 1 to 9 come first, which puts track 10 at index 11; a plain text sort
    // would place it right after track 1.
    EXPECT_EQ(entries[11].name, "track 10.mp3");
    EXPECT_EQ(entries.back().name, "track 2000.mp3");
    EXPECT_FLOAT_EQ(selector->container->sizeDelta.y, FileSelector::kRowPitch * (kFiles + 2) + FileSelector::kTail);
    SceneObject* content = selector->container->gameObject();
    const float view = selector->scrollView->viewport->rect().h;
    // Every built row is in its place and shows its entry; those meeting the view are all there.
    auto check = [&](const char* when) {
        const float scroll = selector->container->anchoredPosition.y;
        std::vector<bool> built(entries.size(), false);
        for (auto* row : selector->buttonList) {
            ASSERT_LT(row->index, entries.size()) << when;
            EXPECT_TRUE(row->gameObject()->activeSelf()) << when;
            EXPECT_EQ(row->gameObject()->name(), entries[row->index].name) << when;
            EXPECT_EQ(row->path, entries[row->index].path) << when;
            EXPECT_FALSE(row->pathText->gameObject()->activeSelf()) << when << ": a root's path line stayed";
            // Positions run negative downwards from the top of the content, so the sign is turned
            // to get a distance that can be compared with the scroll offset.
            const float top = -row->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y;
            EXPECT_FLOAT_EQ(top, FileSelector::kRowPitch * static_cast<float>(row->index) - FileSelector::kFirstRow);
            built[row->index] = true;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const float top = FileSelector::kRowPitch * static_cast<float>(i) - FileSelector::kFirstRow;
            // A row counts as in view when part of the 90 units below its top lies between the
            // scroll offset and the lower edge of the viewport.
            if (top + 90 > scroll && top < scroll + view) {
                EXPECT_TRUE(built[i]) << when << ": row " << i << " missing";
            }
        }
        EXPECT_LT(selector->buttonList.size(), 30u) << when;
        // Children are counted as well as buttonList, to catch rows that were dropped from the
        // list but left in the scene.
        EXPECT_LT(content->childCount(), 40u) << when << ": rows are made, not reused";
    };
    check("opened");
    EXPECT_EQ(Rows().front(), "Album A");
    // The wheel over the list.
    ASSERT_FALSE(UiCanvas::All().empty());
    UiCanvas* canvas = UiCanvas::All().front();
    const Vector2 at = canvas->CanvasToScreen(selector->scrollView->viewport->CanvasRect().center());
    // The wheel acts on what lies under the pointer, so the pointer is moved first and given a
    // frame; the 300 frames afterwards let the scrolling settle.
    Input::InjectMove(at.x, at.y);
    Engine::RunFrame();
    Input::InjectWheel(0, -10);
    Engine::RunFrames(300);
    EXPECT_GT(selector->container->anchoredPosition.y, 5 * FileSelector::kRowPitch);
    check("wheeled");
    // A drag or glide far down: the rows there are built and answer a click.
    selector->container->anchoredPosition = {0, FileSelector::kRowPitch * 1500};
    Engine::RunFrames(2);
    check("far down");
    FileSelectorItem* far = RowNamed("track 1500.mp3");
    ASSERT_NE(far, nullptr);
    far->Item_Click();
    EXPECT_NE(ConfirmText().find("track 1500.mp3"), std::string::npos) << ConfirmText();
    selector->Confirm_No();
    // Another folder starts at the top with its own rows; the roots get their path lines.
    selector->OpenFolder((fs::path(music.path()) / "Album A").string());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FLOAT_EQ(selector->container->anchoredPosition.y, 0);
    // The first step goes from Album A to the music folder, the second from there to the list of
    // roots.
    selector->Up_Click();
    selector->Up_Click();
    ASSERT_NE(RowNamed("Storage 0"), nullptr);
    EXPECT_TRUE(RowNamed("Storage 0")->pathText->gameObject()->activeSelf());
    RowNamed("Storage 0")->Item_Click();
    Engine::RunFrames(2);
    // These rows last showed roots, so the path line test inside check now covers rows reused for
    // files.
    check("reopened");
}

}  // namespace
