/*
 * Walks the game's screens in each language of the packaged table and asks TextFit for texts that
 * do not fit, saving a picture of a screen that has any. One fixture drives the home scene, its
 * tabs, the song list and the registered popups; the other steps a play scene through its screens
 * by setting the game's state by hand. In both, the language is switched first, then a screen is
 * shown, then frames are run so it can settle before it is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "content/CSVReader.h"
#include "content/LocalizationManager.h"
#include "gameplay/ContinueUI.h"
#include "gameplay/GameCompletedUI.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "menus/BoardManager.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupStack.h"
#include "menus/PopupTemplates.h"
#include "menus/PopupUI.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "platform/core/Files.h"
#include "platform/core/OsServices.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSystem.h"
#include "progress/CoreUser.h"
#include "scenes/Scenes.h"
#include "support/PlaySceneFixture.h"
#include "support/SoftwareScreen.h"
#include "support/TextFit.h"

namespace {

// The languages the game ships: the columns of its packaged table.
std::vector<std::string> ShippedLanguages() {
    // An unreadable file becomes an empty table, which the home test's minimum of six languages
    // turns into a failure.
    const std::string csv = Files::ReadAll(Files::AssetPath("Resources/localization.csv")).value_or("");
    std::vector<std::string> out;
    CsvGrid grid = CSVReader::SplitCsvGrid(csv, true);
    // Row 0 holds the language names; column 0 is skipped because it belongs to no language.
    for (std::size_t x = 1; x < grid.Width(); ++x)
        if (const std::string* name = grid.Cell(x, 0); name && !name->empty()) out.push_back(CSVReader::Trim(*name));
    return out;
}

// Every screen of the home scene and every popup template, in every shipped language at
// 540 x 960: each text is drawn at 12 px or more, its lines fit its box and stay on the picture
// they are drawn on.
class TextFitScreensTest : public MenuTestBase {
protected:
    void SetUp() override {
        MenuTestBase::SetUp();
        ASSERT_TRUE(OpenSoftwareScreen(540, 960));
        OsServices::Reset();
        SceneObject::Create("CoreUser")->AddComponent<CoreUser>();
        SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        // Catalogue titles of the lengths the content has.
        ItemList list;
        // One song for each of the three type strings, with short and long titles.
        list.Set(std::make_shared<Item>("a.mp3", "Sunrise Drive", 120.f, 0.5f, 0, "OPEN", 1));
        list.Set(std::make_shared<Item>("b.mp3", "Midnight Carousel Parade", 120.f, 0.5f, 40, "LOCK", 1));
        list.Set(std::make_shared<Item>("c.mp3", "Neon Tide", 120.f, 0.5f, 0, "VIDEO", 1));
        files->ReplaceSongList(std::move(list));
        // Has to come before OpenHome, which loads the scene by its registered name, and before
        // the popup test asks for the template names.
        RegisterScenes(GameServices());
    }
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        // The templates are registered statically and not owned by the scene, so resetting the
        // scenes is not enough to remove them.
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    void UseLanguage(const std::string& language) {
        const std::string csv = Files::ReadAll(Files::AssetPath("Resources/localization.csv")).value_or("");
        ASSERT_TRUE(LocalizationManager::instance->GetDictionary(csv, language));
        // Stored as well as loaded, so that the setting and the dictionary in use name the same
        // language.
        SettingsStore::SetString("language", language);
        Engine::RunFrames(20);  // the screens hear of the change a quarter of a second later
    }
    // Loads a fresh home scene and returns with the popup stack empty. The loop ends only when
    // Close, given 30 frames, has taken the top popup off the stack.
    void OpenHome() {
        SceneManager::LoadSceneNow("Home");
        ASSERT_NE(HomeManager::instance, nullptr);
        Engine::RunFrames(3);
        while (PopupUI* p = PopupStack::Top()) {  // the home start's own popups
            p->Close();
            Engine::RunFrames(30);
        }
    }
    // Problems on screen now, with a picture for a look when there are some.
    void Expect(const std::string& language, const std::string& screen) {
        auto problems = TextFit::Check();
        if (!problems.empty()) {
            if (PicturePtr p = Screenshot::Capture())
                Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/textfit_" + language + "_" + screen +
                                             ".png");
        }
        // An EXPECT, so one misfit does not stop the walk and a single run reports every language
        // and screen that has problems. The screen name is part of the picture's file name, so two
        // screens of one language need different names.
        EXPECT_TRUE(problems.empty()) << language << " " << screen << ":\n" << TextFit::Describe(problems);
    }
    // Opens a popup by template name and returns null if it does not appear, which the caller
    // asserts on. The message and the leaderboard go through their own openers, so they are
    // checked with a translated message and a chosen board; the rest need only the name.
    static PopupUI* Show(const std::string& name) {
        if (name == "MessagePopup") {
            Util::ShowMessage(LocalizationManager::Get("CANT_LOAD_SONG"), 0);
            return Util::FindPopUp(name);
        }
        if (name == "LeaderBoard") {
            LeaderBoardUI::ShowBoard("Total", 0);
            return Util::FindPopUp(name);
        }
        SceneObject* o = Util::ShowPopUp(name);
        return o ? o->GetComponent<PopupUI>() : nullptr;
    }
};

TEST_F(TextFitScreensTest, HomeTabsAndTheSongListInEveryLanguage) {
    const auto languages = ShippedLanguages();
    ASSERT_GE(languages.size(), 6u);
    for (const std::string& language : languages) {
        UseLanguage(language);
        OpenHome();
        HomeManager* home = HomeManager::instance;
        Engine::RunFrames(30);
        Expect(language, "home");
        const std::pair<const char*, std::function<void()>> tabs[] = {
            {"themes", [home] { home->ShowThemeList(); }},
            {"balls", [home] { home->ShowBallList(); }},
            {"achievements", [home] { home->ShowAchievement(); }},
            {"settings", [home] { home->ShowSettings(); }}};
        // Runs parallel to the tabs above: entry i is the content tab that the i-th function
        // shows, so both lists must keep the same order.
        const int index[] = {HomeManager::THEMES, HomeManager::BALLS, HomeManager::ACHIEVEMENTS, HomeManager::SETTINGS};
        for (int i = 0; i < 4; ++i) {
            const auto& [name, show] = tabs[i];
            show();
            Engine::RunFrames(30);
            Expect(language, name);
            // A list scrolled to its end shows the rows below the fold.
            if (SceneObject* view = home->contentTabs[index[i]]->Find("ScrollView"))
                if (auto* list = view->GetComponent<UiScrollView>(); list && list->vertical) {
                    // Position 0 is the bottom of a vertical list. The end is checked under its
                    // own name, such as themes_end, so its picture does not replace that of the
                    // top.
                    list->SetVerticalNormalizedPosition(0);
                    Engine::RunFrames(40);
                    Expect(language, std::string(name) + "_end");
                }
        }
        // Back to the home tab first, so the song list opens over it and not over the settings
        // shown last.
        home->ShowHome();
        Engine::RunFrames(30);
        if (SongList::instance) {
            SongList::instance->Show();
            Engine::RunFrames(40);
            Expect(language, "songlist");
        }
    }
}

TEST_F(TextFitScreensTest, EveryPopupInEveryLanguage) {
    for (const std::string& language : ShippedLanguages()) {
        UseLanguage(language);
        OpenHome();
        // The names come from the registry, so a newly registered template is covered here without
        // being listed.
        for (const std::string& name : PopupTemplates::Names()) {
            PopupUI* p = Show(name);
            ASSERT_NE(p, nullptr) << name;
            Engine::RunFrames(40);
            Expect(language, name);
            // Empties the whole stack, including anything the popup itself opened, so the next one
            // is checked alone.
            while (PopupUI* top = PopupStack::Top()) {
                top->Close();
                Engine::RunFrames(30);
            }
        }
    }
}

// The play-flow screens over a theme scene in every shipped language: prepare, the revive offer
// (with and without the diamonds button, both prompts), pause, and the results in their forms.
class TextFitPlayScreensTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PlaySceneFixture::TearDown();
    }
    static void Expect(const std::string& language, const std::string& screen) {
        auto problems = TextFit::Check();
        if (!problems.empty())
            if (PicturePtr p = Screenshot::Capture())
                Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/textfit_" + language + "_" + screen +
                                             ".png");
        EXPECT_TRUE(problems.empty()) << language << " " << screen << ":\n" << TextFit::Describe(problems);
    }
    // Adding 0.5 rounds to the nearest frame: at 60 frames a second 0.4 s is 24 frames, and a
    // product of 23.99 is not cut to 23.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * fps() + 0.5)); }
};

// One play scene serves all languages. Each step hides the screen before it, and the last lines
// bring the game UI back so that the next language starts at prepare again.
TEST_F(TextFitPlayScreensTest, PlayFlowScreensInEveryLanguage) {
    ASSERT_TRUE(OpenSoftwareScreen(540, 960));
    auto* texts = SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    OpenSong(120, 1.0f, 60, 2);
    Engine::RunFrames(3);
    Spawner::instance->jumpTime = 0.5f;
    Spawner::instance->fullTime = 50;
    UIController* ui = UIController::ui;
    GameController* gc = GameController::controller;
    const std::string csv = Files::ReadAll(Files::AssetPath("Resources/localization.csv")).value_or("");
    for (const std::string& language : ShippedLanguages()) {
        ASSERT_TRUE(texts->GetDictionary(csv, language));
        RunSeconds(0.5);
        Expect(language, "prepare");

        ui->gameui->SetActive(false);
        // The death is set by hand, so no run has to be played and lost to reach the revive offer.
        gc->game = GameStatus::DIE;
        // The score is 15 in both passes. With 100 diamonds and a best of 20 it falls short of the
        // best; with no diamonds and a best of 0 it beats it. Two passes thus cover both prompts
        // and both button layouts.
        for (auto [diamonds, best] : {std::pair{100, 20}, std::pair{0, 0}}) {
            CoreData::instance->SetDiamonds(diamonds);
            CoreData::instance->SetBestScore(best, Spawner::instance->song->path);
            gc->score = 15;
            // Hidden first, so the second pass opens the offer anew with its own diamonds and best
            // score.
            ui->continueui->SetActive(false);
            ui->ShowContinue();
            RunSeconds(0.4);
            Expect(language, diamonds ? "revive_diamonds" : "revive_video");
        }
        ui->continueui->GetComponent<ContinueUI>()->Cancel();  // to the results
        // Cancel has already opened the results; they are hidden so that each form below is opened
        // with the values set for it.
        ui->gameover->SetActive(false);

        for (const char* type : {"LOCK", "VIDEO", "OPEN"}) {
            // The catalogue is cut to this one song, so the results have no other to offer and its
            // type decides their form.
            RemoteFilesData::instance->songList.Clear();
            RemoteFilesData::instance->songList.Set(
                std::make_shared<Item>("next.mp3", "Midnight Carousel Parade", 120, 0.5f, 40, type, 1));
            CoreData::instance->SetDiamonds(10);
            gc->score = 40;
            gc->diamond = 3;
            ui->gameover->SetActive(false);
            ui->ShowGameOver();
            RunSeconds(2.5);
            Expect(language, std::string("results_") + type);
        }
        ui->gameover->SetActive(false);
        ui->pauseui->SetActive(true);
        RunSeconds(0.6);
        Expect(language, "pause");
        ui->pauseui->SetActive(false);
        ui->gameui->SetActive(true);
    }
}

}  // namespace
