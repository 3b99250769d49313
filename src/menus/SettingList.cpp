/*
 * Draws the switches from settings held elsewhere and keeps no on/off state of its own. A toggle
 * writes the opposite value to its owner (Configuration, FileSelector or MusicSpeed) and then
 * calls Redraw, which reads all four switches back from those owners. Update polls the chosen
 * language, so a change made in the language popup reaches the label and the switch words without
 * a notice.
 */
#include "menus/SettingList.h"

#include "audio/GroundMusic.h"
#include "menus/LanguageSelection.h"
#include "content/LocalizationManager.h"
#include "menus/FileSelector.h"
#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/core/OsServices.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/MusicSpeed.h"

void SettingList::Awake() {
    instance = this;
}

void SettingList::OnDestroy() {
    // A newer tab may already have set instance in its Awake; the test keeps this one from
    // clearing the newer one's pointer.
    if (instance == this) instance = nullptr;
}

void SettingList::Start() {
    Util::UpdateBannerContent(gameObject());
    if (musicButton) musicButton->SetActive(true);
    if (soundButton) soundButton->SetActive(true);
    if (versionText) versionText->SetText("V" + OsServices::ApplicationVersion());
    Redraw();
}

void SettingList::Update() {
    // Follows language changes while the tab is up.
    if (languageText && Configuration::instance) {
        std::string id = Configuration::instance->GetLanguageID();
        if (id.empty())
            id = LocalizationManager::ResolveLanguageID(std::nullopt);  // never chosen: the device's
        std::string shown = LanguageSelection::NativeName(id);  // each language in its own words
        // The label itself serves as the memory of what was last shown, so texts are set again
        // only on a change.
        if (languageText->text != shown) {
            languageText->SetText(shown);
            Redraw();  // the switches' words too
        }
    }
}

void SettingList::DrawSwitch(SceneObject* button, bool on) {
    if (!button) return;
    if (SceneObject* t = button->Find("Text"))
        if (auto* text = t->GetComponent<UiText>())
            text->SetText(LocalizationManager::Get(on ? "ON" : "OFF"));
    if (SceneObject* off = button->Find("Off")) off->SetActive(!on);
    if (auto* img = button->GetComponent<UiImage>()) img->SetEnabled(on);
}

void SettingList::Redraw() {
    Configuration* c = Configuration::instance;
    // Without a Configuration both switches read as on.
    DrawSwitch(musicButton, c ? c->MusicIsOn() : true);
    DrawSwitch(soundButton, c ? c->SoundIsOn() : true);
    DrawSwitch(tempoButton, FileSelector::DetectTempoIsOn());
    DrawSwitch(speedButton, MusicSpeed::FollowsSpeed());
}

void SettingList::SpeedToggle() {
    Util::PlayButtonSound();
    MusicSpeed::SetFollowsSpeed(!MusicSpeed::FollowsSpeed());
    Redraw();
}

void SettingList::TempoToggle() {
    Util::PlayButtonSound();
    FileSelector::SetDetectTempo(!FileSelector::DetectTempoIsOn());
    Redraw();
}

void SettingList::MusicToggle() {
    Util::PlayButtonSound();
    Configuration* c = Configuration::instance;
    if (!c) return;
    c->SetMusic(!c->MusicIsOn());
    // The setting is flipped before the music is looked up, so MusicIsOn() below gives the new
    // value: a switch that was on now reads off and the menu music stops. Without a HomeManager
    // the setting still changes and no music is touched.
    GroundMusic* music = HomeManager::instance ? HomeManager::instance->groundMusic : nullptr;
    if (music) {
        if (c->MusicIsOn())
            music->PlayMusic();
        else
            music->StopMusic(false);
    }
    Redraw();
}

void SettingList::SoundToggle() {
    Util::PlayButtonSound();
    Configuration* c = Configuration::instance;
    // Without a Configuration the click is heard but nothing is toggled.
    if (!c) return;
    c->SetSound(!c->SoundIsOn());
    Redraw();
}

void SettingList::RateUs() {
    Util::RateUs();
}

void SettingList::ShowLanguageSelection() {
    Util::PlayButtonSound();
    Util::ShowPopUp("LanguageSelection");
}

void SettingList::ShowCredit() {
    Util::PlayButtonSound();
    Util::ShowPopUp("Credit");
}

void SettingList::ShowCalibration() {
    Util::PlayButtonSound();
    Util::ShowPopUp("Calibration");
}

void SettingList::Close() {
    gameObject()->SetActive(false);
    Util::PlayButtonSound();
    if (HomeManager::instance) HomeManager::instance->ShowHome();
}
