/*
 * Puts together the shop popup and the house-ad creatives, and starts the ad services.
 * RegisterAdsScreens only hands over the two builder functions: BuildShop makes its objects when
 * the template is used, and HouseAd composes a creative from the catalogue, the player's theme
 * choice and the poster as they stand at the call. CreateAdServices creates the core ahead of the
 * managers and then connects messages and video rewards to the shell.
 */
#include "scenes/AdsScreens.h"

#include <algorithm>
#include <cctype>

#include "content/RemoteFilesData.h"
#include "menus/PopupTemplates.h"
#include "menus/Shop.h"
#include "menus/Util.h"
#include "platform/ads/AdKit.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "scenes/CollectionArt.h"
#include "scenes/ShellStyle.h"
#include "scenes/ThemeLook.h"
#include "scenes/UiArt.h"
#include "services/AdsManager.h"
#include "services/SocialManager.h"
#include "services/z7k/AdsManager.h"
#include "services/z7k/Z7KCoreManager.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

SceneObject* BuildShop(SceneObject* parent) {
    auto* p = S::Popup<Shop>(parent, "Shop", static_cast<int>(PopUpAnimate::SLIDEDOWN), {620, 720});
    SceneObject* w = p->gameObject()->Find("Window");
    // A diamond badge on the top edge of the card.
    UiImage* ring = F::Image(w, "Badge", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ring)->SetPoint({0.5f, 1}, {0, 0}, {150, 150});
    // The disc leaves a white rim of (150 - 126) / 2 = 12 around itself.
    UiImage* disc = F::Image(ring->gameObject(), "Disc", UiArt::kCyan, UiArt::Circle());
    F::Rt(disc)->SetPoint({0.5f, 0.5f}, {0, 0}, {126, 126});
    F::Rt(F::Image(ring->gameObject(), "Icon", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond)))
        ->SetPoint({0.5f, 0.5f}, {0, 0}, {80, 80});

    p->title = S::Label(w, "Title", "", "", 50, S::kInk, true, {0.5f, 1}, {0, -130}, {560, 80});

    // The free-diamonds package: a panel with the bonus and the video button.
    UiImage* pack = F::Image(w, "Package0", Color::FromRGBA8(0xEE, 0xF0, 0xFA), UiArt::Panel());
    F::Rt(pack)->SetPoint({0.5f, 0.5f}, {0, -5}, {540, 360});
    SceneObject* pk = pack->gameObject();
    UiImage* gem = F::Image(pk, "Diamond", {1, 1, 1, 1}, UiArt::IconSprite(UiArt::Icon::Diamond));
    F::Rt(gem)->SetPoint({0.5f, 1}, {-90, -80}, {110, 110});
    gem->raycastTarget = false;
    p->bonusText = S::Label(pk, "Text", "", "+20", 76, S::kInk, true, {0.5f, 1}, {70, -80}, {220, 100});
    S::Label(pk, "Caption", "DIAMONDS", "", 32, S::kMuted, true, {0.5f, 1}, {0, -164}, {480, 50});
    UiButton* free = S::Button(pk, "FreeDiamonds", UiArt::kOrange, "WATCH_VIDEO", {0.5f, 0}, {0, 74}, {420, 112}, 38);
    // The handler keeps a raw pointer to the popup, so the button must not outlive it.
    free->onClick.Connect([p] { p->ShowAds(); });

    UiButton* close = S::Button(w, "Close", UiArt::kGreen, "CLOSE", {0.5f, 0}, {0, 80}, {320, 104});
    close->onClick.Connect([p] { p->Close(); });
    return p->gameObject();
}

// Our house ads: a song of the catalogue with the poster of the theme it opens in.
AdKit::Creative HouseAd(int index) {
    // Adding kThemes before the second remainder brings negative indexes into range: with 5
    // themes, -1 stays -1, becomes 4 and ends as 4.
    int theme = ((index % ThemeLook::kThemes) + ThemeLook::kThemes) % ThemeLook::kThemes;
    std::string song = "BEAT BOUNCE";
    if (auto* files = RemoteFilesData::instance; files && !files->songList.empty()) {
        const auto& item = files->songList.at(static_cast<std::size_t>(index) % files->songList.size());
        // A null item or an empty name keeps the fallback title.
        if (item && !item->name.empty()) song = item->name;
        // The theme play will use for it, so the text names the scene the player gets.
        if (item && CoreData::instance) theme = CoreData::instance->GetSelectedTheme(item->path);
        theme = ((theme % ThemeLook::kThemes) + ThemeLook::kThemes) % ThemeLook::kThemes;
    }
    AdKit::Creative c;
    PicturePtr pic = CollectionArt::Poster(theme);
    // Without a poster the creative goes back before its picture, title or line is filled in.
    if (!pic) return c;
    c.picture = pic;
    // std::toupper is undefined for negative char values, so each byte passes through unsigned
    // char first.
    std::transform(song.begin(), song.end(), song.begin(), [](unsigned char ch) { return std::toupper(ch); });
    c.title = song;
    // Counted from 1, as the Themes tab names its cards ("Theme 3" is the scene Theme2).
    c.line = "Bounce to it in theme " + std::to_string(theme + 1) + " - free in beatbounce";
    const auto& colors = ThemeLook::Colors(theme);
    c.accent = colors.empty() ? UiArt::kGreen : colors.front();
    // The accent is made opaque whatever alpha the theme colour carries.
    c.accent.a = 1;
    return c;
}
}  // namespace

void RegisterAdsScreens() {
    PopupTemplates::Register("Shop", BuildShop);
    AdKit::SetCreativeSource(HouseAd);
}

void CreateAdServices() {
    com::Z7K::MobileThird::Z7KCoreManager::Create();
    com::Z7K::MobileThird::AdsManager::Create();
    AdsManager::Create();
    // The hook is a static member, so it is set on the class and not on the instance just created.
    AdsManager::showMessage = [](const std::string& text) { Util::ShowMessage(text, 0); };
    Shop::RegisterVideoRewards();
    SocialManager::Create();
}
