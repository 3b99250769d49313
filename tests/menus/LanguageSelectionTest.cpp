/*
 * Checks the language popup together with the dictionary and the labels that follow it. The
 * fixture packages a small table and loads it for French, and each test then opens the popup or
 * changes the language. A choice reaches the settings and the dictionary at once, but labels on
 * screen change only after a delayed notification, so the tests run frames before reading them
 * again.
 */
#include <gtest/gtest.h>

#include "menus/LanguageSelection.h"
#include "content/LocalizedText.h"
#include "menus/Util.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiText.h"
#include "scenes/ShellPopups.h"
#include "support/FaderTestBase.h"

class LanguageSelectionTest : public FaderTestBase {
  protected:
    void SetUp() override {
        FaderTestBase::SetUp();
        // One key in three languages; counting the Key column as 0, French is 2 and Russian 3, the
        // same numbers the tests expect in selectedId.
        Package("Resources/localization.csv", "Key,English,French,Russian\nPLAY,Play,Jouer,Играть\n");
        CreateFaderServices(R"([{"path":"notaderepudio.mp3","name":"P","bmp":124,"type":"OPEN"}])");
        RegisterShellPopups();
        Configuration::instance->SetLanguageID("French");
        // No language is named, so the one stored on the line before is used.
        LocalizationManager::instance->GetDictionary(RemoteFilesData::GetLanguageData(), std::nullopt);
        Engine::RunFrames(30);
    }
    SceneObject* Item(const std::string& id) { return popup_->langContainer->Find(id); }
    bool Chosen(const std::string& id) {
        // Two marks must agree: the item's "Deactive" child is hidden, and the single active
        // marker has been moved under that item.
        return !Item(id)->Find("Deactive")->activeSelf() && popup_->langActive->parent() == Item(id);
    }
    // Set by each test that opens the popup; Item and Chosen need it.
    LanguageSelection* popup_ = nullptr;
};

TEST_F(LanguageSelectionTest, MarksTheStoredLanguageAndSwitches) {
    // A label on screen follows the change.
    auto* label = UiFactory::Text(UiFactory::Canvas("Screen")->gameObject(), "Play", "", 30);
    label->gameObject()->AddComponent<LocalizedText>("PLAY");
    Engine::RunFrame();
    EXPECT_EQ(label->text, "Jouer");

    popup_ = Util::ShowPopUp("LanguageSelection")->GetComponent<LanguageSelection>();
    ASSERT_TRUE(popup_);
    EXPECT_EQ(LanguageSelection::instance, popup_);
    EXPECT_EQ(popup_->selectedId, 2);
    EXPECT_TRUE(Chosen("French"));
    EXPECT_FALSE(Chosen("English"));
    EXPECT_EQ(popup_->langText->text, "Français") << "each language in its own words";

    Item("Russian")->GetComponent<UiButton>()->Click();
    EXPECT_EQ(popup_->selectedId, 3);
    EXPECT_TRUE(Chosen("Russian"));
    EXPECT_TRUE(Item("French")->Find("Deactive")->activeSelf());
    EXPECT_EQ(Configuration::instance->GetLanguageID(), "Russian");
    EXPECT_EQ(LocalizationManager::Get("PLAY"), "Играть");
    EXPECT_EQ(label->text, "Jouer");  // until the notification a quarter second later
    Engine::RunFrames(20);
    EXPECT_EQ(label->text, "Играть");
    EXPECT_EQ(LastEvent("Change_Language").is_null(), false);
}

TEST_F(LanguageSelectionTest, ChoosingTheChosenLanguageDoesNothing) {
    popup_ = Util::ShowPopUp("LanguageSelection")->GetComponent<LanguageSelection>();
    AnalyticsService::ClearRecent();
    int notified = 0;
    LocalizationManager::OnLanguageChange.Connect([&] { ++notified; });
    Item("French")->GetComponent<UiButton>()->Click();
    // Longer than the quarter second of delay, so a late notification would still be counted.
    Engine::RunFrames(30);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(LastEvent("Change_Language").is_null());
    EXPECT_EQ(popup_->selectedId, 2);
}

TEST_F(LanguageSelectionTest, HiddenLabelsStopFollowing) {
    auto* label = UiFactory::Text(UiFactory::Canvas("Screen")->gameObject(), "Play", "", 30);
    label->gameObject()->AddComponent<LocalizedText>("PLAY");
    Engine::RunFrame();
    // Hidden before the language changes, so the label misses the notification and keeps its
    // French text.
    label->gameObject()->SetActive(false);
    LocalizationManager::instance->GetDictionary(RemoteFilesData::GetLanguageData(), std::string("English"));
    Engine::RunFrames(20);
    EXPECT_EQ(label->text, "Jouer");
    label->gameObject()->SetActive(true);  // shown again: the current text at once
    EXPECT_EQ(label->text, "Play");
}
