/*
 * Drives localisation through a live component: tables are handed to GetDictionary as CSV text,
 * and the chosen texts are read back through the static Get. The fixture packages a table with
 * headings only and lets the start-up load run out first, so that a test counts just the
 * notifications it causes itself. OnLanguageChange is static and outlives a test, which is why it
 * is cleared before and after each one. The last test needs no engine: it reads the shipped CSV
 * from the source tree and walks it cell by cell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "content/CSVReader.h"
#include "content/LocalizationManager.h"
#include "platform/core/Files.h"
#include "support/ContentTestBase.h"

class LocalizationManagerTest : public ContentTestBase {
  protected:
    void SetUp() override {
        ContentTestBase::SetUp();
        LocalizationManager::OnLanguageChange.Clear();
        Package("Resources/localization.csv", "Key,English\n");
        CreateServices();
        manager_ = SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        // Ten frames are 1/6 s, so thirty are half a second, twice the quarter second that a
        // notification takes. With fewer frames the start-up notification could be counted by a
        // test's own listener.
        Engine::RunFrames(30);  // past the notification of the start-up load
    }
    void TearDown() override {
        LocalizationManager::OnLanguageChange.Clear();
        ContentTestBase::TearDown();
    }
    // Loads a table and waits for the notification.
    void Load(const std::string& csv, std::optional<std::string> lang) {
        // The count is compared with its value before the call, because raised_ runs on when a
        // test loads more than one table.
        int before = raised_;
        // Connected before GetDictionary, so the notification cannot be missed. If an ASSERT below
        // fails, the disconnect is skipped and the listener, which holds this, stays until
        // TearDown clears the event.
        auto id = LocalizationManager::OnLanguageChange.Connect([this] { ++raised_; });
        ASSERT_TRUE(manager_->GetDictionary(csv, lang));
        ASSERT_TRUE(RunUntil([&] { return raised_ > before; }, 5));
        LocalizationManager::OnLanguageChange.Disconnect(id);
    }
    LocalizationManager* manager_ = nullptr;
    int raised_ = 0;
};

// With nullopt the stored language decides. The heading row is an entry like any other, so looking
// up "Key" gives the heading of the column in use, and supportedList holds the key column's
// heading too.
TEST_F(LocalizationManagerTest, StoredLanguageChoosesTheColumn) {
    Configuration::instance->SetLanguageID("French");
    Load("Key,English,French\nPLAY,Play,Jouer\n", std::nullopt);
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "Jouer");
    EXPECT_EQ(LocalizationManager::Get("Key"), "French");
    EXPECT_EQ(manager_->supportedList, (std::vector<std::string>{"Key", "English", "French"}));
}

// No column is headed German, so the English one is used for every text.
TEST_F(LocalizationManagerTest, UnknownLanguageFallsBackToEnglish) {
    Configuration::instance->SetLanguageID("German");
    Load("Key,English,French\nPLAY,Play,Jouer\n", std::nullopt);
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "Play");
    Load("Key,English,French\nPLAY,Play,Jouer\n", "French");  // a given id beats the stored one
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "Jouer");
}

TEST_F(LocalizationManagerTest, DeviceLanguageWhenNoneIsStored) {
    // The variable belongs to the whole process, so it must be set before the load and removed
    // afterwards. An ASSERT that fails inside Load returns from Load only, so the unsetenv below
    // is still reached.
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    Load("Key,English,French\nPLAY,Play,Jouer\n", std::nullopt);
    unsetenv("LC_ALL");
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "Jouer");
}

// An empty cell and a row that ends too early both fall back to English. The two characters
// backslash and n in a cell come out as a line break, and a key that is not in the table is shown
// with its underscores turned into blanks.
TEST_F(LocalizationManagerTest, TextsAndMissingKeys) {
    Load(
        "Key,English,French\n"
        "TWO_LINES,First\\nSecond,Un\\nDeux\n"
        "QUOTED,\"Hello, \"\"friend\"\"\",x\n"
        "UNTRANSLATED,Only English,\n"
        "SHORT,Short only\n"
        "\n"
        "TWO_LINES,repeated,répété\n",
        "French");
    EXPECT_EQ(LocalizationManager::Get("TWO_LINES"), "Un\nDeux");  // the first of a repeated key
    EXPECT_EQ(LocalizationManager::Get("QUOTED"), "x");
    EXPECT_EQ(LocalizationManager::Get("UNTRANSLATED"), "Only English");
    EXPECT_EQ(LocalizationManager::Get("SHORT"), "Short only");
    EXPECT_EQ(LocalizationManager::Get("NEW_CHALLENGE_DESC"), "NEW CHALLENGE DESC");
    // Loaded again for English, because the French cell of this key is a plain x and would not
    // show that the comma survives and the doubled quotes become single ones.
    Load("Key,English\nQUOTED,\"Hello, \"\"friend\"\"\"\n", "English");
    EXPECT_EQ(LocalizationManager::Get("QUOTED"), "Hello, \"friend\"");
}

// Without a table Get hands the key back untouched; with one, even one that has no usable column,
// the underscores are replaced. PUSH_5 tells the two states apart, PLAY cannot.
TEST_F(LocalizationManagerTest, KeysBeforeAnyTableAndWithoutColumns) {
    manager_->localizedText.reset();
    EXPECT_EQ(LocalizationManager::Get("PUSH_5"), "PUSH_5");
    Load("Name,French\nPLAY,Jouer\n", std::nullopt);  // no key column, no English
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "PLAY");
    EXPECT_EQ(LocalizationManager::Get("PUSH_5"), "PUSH 5");
}

// A quarter second is 15 frames: after 10 nothing may have been raised, after 20 exactly one. The
// listener refers to a local variable and is not disconnected here; TearDown clears the event as
// its first step.
TEST_F(LocalizationManagerTest, NotificationComesAQuarterSecondAfterTheMap) {
    int raised = 0;
    LocalizationManager::OnLanguageChange.Connect([&] { ++raised; });
    manager_->GetDictionary("Key,English\nA,a\n", "English");
    EXPECT_EQ(LocalizationManager::Get("A"), "a");  // the map is filled at once
    Engine::RunFrames(10);                          // 1/6 s
    EXPECT_EQ(raised, 0);
    Engine::RunFrames(10);
    EXPECT_EQ(raised, 1);
}

// The shipped table: every language has a text for every key, and the keys other parts show are there.
TEST(ShippedLanguageTableTest, EveryLanguageIsComplete) {
    auto text = Files::ReadAll(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/Resources/localization.csv");
    ASSERT_TRUE(text);
    auto grid = CSVReader::SplitCsvGrid(*text, true);
    ASSERT_GE(CSVReader::Width(grid), 6u);  // Key, English and four more
    // Turns the null of a missing cell into an empty string, so a short row and an empty cell fail
    // the checks alike.
    auto cell = [&](std::size_t x, std::size_t y) {
        const std::string* c = grid.Cell(x, y);
        return c ? *c : std::string();
    };
    EXPECT_EQ(cell(0, 0), "Key");
    EXPECT_EQ(cell(1, 0), "English");
    std::set<std::string> keys;
    // Row 0 holds the headings, and the grid has one spare row and column at the end. For five
    // lines Height is 6, so y runs from 1 to 4; the inner loop leaves out the spare column in the
    // same way.
    for (std::size_t y = 1; y + 1 < CSVReader::Height(grid); ++y) {
        if (cell(0, y).empty()) continue;
        // A lookup uses the first of a repeated key, so a later row with the same key would never
        // be shown.
        EXPECT_TRUE(keys.insert(cell(0, y)).second) << "repeated " << cell(0, y);
        for (std::size_t x = 1; x + 1 < CSVReader::Width(grid); ++x)
            EXPECT_FALSE(cell(x, y).empty()) << cell(0, y) << " in " << cell(x, 0);
    }
    for (const char* k :
         {"CANT_LOAD_SONG", "DOWNLOAD_FAILED", "X_DIAMONDS", "GET_FREE_X_DIAMONDS", "NEED_MORE_SCORE",
          "CONTINUE_TEXT", "SCORE_X", "BEST_X", "NEED_MORE_DIAMONDS", "REWARD_VIDEO_UNAVAILABLE",
          "MISSING_SONG_FILE", "ASK_IMPORT", "IMPORTING", "SUCCESSFULLY", "FAILED_LOAD_FOLDER", "SONG_NOT_AUDIO",
          "SONG_DAMAGED", "SONG_TOO_LONG"})
        EXPECT_TRUE(keys.count(k)) << k;
    // The numbers go in by plain replacement, so every language keeps the marks.
    for (std::size_t y = 1; y + 1 < CSVReader::Height(grid); ++y) {
        const std::string key = cell(0, y);
        const char* mark =
            key == "X_DIAMONDS" || key == "GET_FREE_X_DIAMONDS" ? "10"
            : key == "SCORE_X" || key == "BEST_X" || key == "NEED_MORE_SCORE" || key == "NEED_MORE_DIAMONDS"
                ? "{0}"
                : nullptr;
        // Only the six keys named above take a number; other rows need no mark. The check is a
        // plain substring search, so the mark may stand anywhere in the text.
        if (!mark) continue;
        for (std::size_t x = 1; x + 1 < CSVReader::Width(grid); ++x)
            EXPECT_NE(cell(x, y).find(mark), std::string::npos) << key << " in " << cell(x, 0);
    }
}
