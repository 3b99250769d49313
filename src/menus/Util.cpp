/*
 * Shared helpers for the menus: popups and messages, diamond spending, scene changes, picture and
 * title shaping, and the hooks that turn progress events into popups. Popups hang under one hub
 * object, found by Hub, and both opening and looking up go through it. Messages raised while one
 * is already up before any screen exists wait in a list that ShowPendingMessages later joins into
 * one. InstallPopupHooks has to run before the progress signals can reach the screen.
 */
#include "menus/Util.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>

#include "audio/SoundManager.h"
#include "common/Base64.h"
#include "content/LocalizationManager.h"
#include "menus/AchievementPopUp.h"
#include "menus/SceneFader.h"
#include "menus/HomeManager.h"
#include "menus/TopBar.h"
#include "menus/MessagePopup.h"
#include "platform/render/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/render/TextureGenerator.h"
#include "platform/core/Time.h"
#include "menus/PopupTemplates.h"
#include "menus/PopupUI.h"
#include "menus/Shop.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"

namespace fs = std::filesystem;

namespace {
// Tries the home screen, then the play hub, then a PopupCanvas left by an earlier call, and makes
// a new canvas last. With create false the result can be null, which lets a mere lookup leave the
// scene unchanged.
SceneObject* Hub(bool create = true) {
    if (HomeManager::instance) return HomeManager::instance->gameObject();
    if (Util::playHub) return Util::playHub;
    // Neither hub (the loading scene): a layer of its own over the scene, under the fader, so a
    // failure the player must see is not lost.
    for (SceneObject* r : SceneManager::Roots())
        if (r->name() == "PopupCanvas" && !r->destroyed()) return r;
    if (!create) return nullptr;
    return UiFactory::Canvas("PopupCanvas", 500)->gameObject();
}
}  // namespace

SceneObject* Util::ShowPopUp(const std::string& name) {
    return PopupTemplates::ShowPopUp(name, Hub());
}

// Looks only at the hub's direct children. A popup that is switched off or already destroyed
// counts as absent, so callers may open a new one.
PopupUI* Util::FindPopUp(const std::string& name) {
    SceneObject* hub = Hub(false);
    if (!hub) return nullptr;
    for (std::size_t i = 0; i < hub->childCount(); ++i) {
        SceneObject* c = hub->child(i);
        if (c->name() == name && !c->destroyed() && c->activeSelf())
            if (auto* p = c->GetComponent<PopupUI>()) return p;
    }
    return nullptr;
}

namespace {
std::vector<std::pair<std::string, int>> g_pendingMessages;
}  // namespace

// Repeats are judged by text alone: the same message with another setFunc is dropped and the first
// one's setFunc stays.
void Util::KeepMessage(const std::string& msg, int setFunc) {
    for (const auto& [text, func] : g_pendingMessages)
        if (text == msg) return;
    g_pendingMessages.emplace_back(msg, setFunc);
}

void Util::ShowPendingMessages() {
    if (g_pendingMessages.empty()) return;
    std::string text;
    int func = 0;
    for (const auto& [m, f] : g_pendingMessages) {
        text += (text.empty() ? "" : "\n\n") + m;
        // One popup can carry one setFunc, so the first nonzero one wins: values 0, 2, 3 give 2.
        if (!func) func = f;
    }
    // Emptied before showing, because ShowMessage may put the joined text back in this list;
    // clearing afterwards would lose it.
    g_pendingMessages.clear();
    ShowMessage(text, func);
}

void Util::ForgetPendingMessages() { g_pendingMessages.clear(); }

void Util::ShowMessage(const std::string& msg, int setFunc) {
    Log::Line("Util.ShowMessage msg:" + msg);
    // Before a screen exists one message is shown at a time; the others wait instead of being lost.
    if (!HomeManager::instance && !Util::playHub && MessagePopup::instance) {
        KeepMessage(msg, setFunc);
        return;
    }
    SceneObject* obj = ShowPopUp("MessagePopup");
    if (!obj) return;
    if (auto* m = obj->GetComponent<MessagePopup>()) m->Set(msg, setFunc);
}

// Reuses a shop that is already open instead of stacking a second one, then passes it the number
// of diamonds lacking.
void Util::ShowNeedMore(int x) {
    Log::Line("Util.ShowNeedMore x:" + std::to_string(x));
    SceneObject* obj = FindPopUp("Shop") ? FindPopUp("Shop")->gameObject() : ShowPopUp("Shop");
    if (auto* shop = obj ? obj->GetComponent<Shop>() : nullptr) shop->SetNeedMore(x);
}

// Takes the whole price or nothing. With 30 diamonds and a price of 50 the shop opens asking for
// 20 more and the result is false; callers hand over the goods only on true. Without CoreData the
// balance counts as 0.
bool Util::SpendDiamonds(int price) {
    const int have = CoreData::instance ? CoreData::instance->GetDiamonds() : 0;
    if (have < price) {
        ShowNeedMore(price - have);
        return false;
    }
    // NONE keeps the spending out of the income reports; UpdateDiamond stores the new balance at
    // once.
    TopBar::UpdateDiamond(-price, Income_Type::NONE);
    return true;
}

// The scene is named after the theme chosen for this song, so theme 3 loads "Theme3".
void Util::GoToGamePlay(const std::string& songID) {
    if (!CoreData::instance) return;
    FadeTo("Theme" + std::to_string(CoreData::instance->GetSelectedTheme(songID)), songID);
}

bool Util::FadeRunning() {
    return SceneFader::instance && SceneFader::instance->isAnimated;
}

// An empty song is passed on as no song at all. Without a fader the scene does not change and only
// the log tells.
void Util::FadeTo(const std::string& scene, const std::string& song) {
    if (!SceneFader::instance) {
        Log::Line("Util.FadeTo no SceneFader for " + scene);
        return;
    }
    SceneFader::instance->FadeTo(scene, song.empty() ? std::nullopt : std::optional<std::string>(song));
}

void Util::UpdateBannerContent(SceneObject* transform) {
    if (!transform) return;
    SceneObject* sv = transform->Find("ScrollView");
    auto* rt = sv ? sv->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    // Room for a banner only when one has loaded; the status is always FAILED here, so the list
    // reaches the bottom.
    const bool banner = AdsManager::instance && AdsManager::instance->GetBannerStatus() != BANNER_STATUS::FAILED;
    const float bottom = banner ? 80 : 0;
    // The top edge is held fixed while the bottom moves. With y 500, height 1000 and pivot 0.5 the
    // top is 1000; a bottom of 80 gives height 920 and y 540, whose top is again 1000. Repeated
    // calls therefore do not drift.
    const float top = rt->anchoredPosition.y + rt->sizeDelta.y * (1 - rt->pivot.y);
    rt->sizeDelta.y = top - bottom;
    rt->anchoredPosition.y = bottom + rt->sizeDelta.y * rt->pivot.y;
}

void Util::RateUs() {
    PlayButtonSound();
    std::string url = GetAppUrl();
    if (!url.empty()) OsServices::OpenUrl(url);
    // Written even when there was no address to open.
    SettingsStore::SetInt("RateLater", 99);
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_Rate_Us);
}

// Only the first "{0}" is filled in; a format without one comes back unchanged.
std::string Util::GetAppUrl() {
    std::string url = appUrlFormat;
    if (auto at = url.find("{0}"); at != std::string::npos)
        url.replace(at, 3, OsServices::ApplicationIdentifier());
    return url;
}

PicturePtr Util::RoundTexture(const Picture& texture) {
    const int w = texture.width(), h = texture.height();
    auto out = std::make_shared<Picture>(w, h);
    // Non-square pictures: the circle of the shorter side, centred.
    const int n = std::min(w, h);
    // A 200 by 100 picture gives n 100, r 49 and a centre at 99, 49. Pixels outside the circle are
    // never written, and the output keeps the full source size.
    const int r = n / 2 - 1;
    const int cx = (w - n) / 2 + r, cy = (h - n) / 2 + r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d <= r) out->Set(x, y, texture.Get(x, y));
        }
    return out;
}

std::string Util::Base64Encode(const std::string& text) {
    return Base64::Encode(text);
}

// Text that does not decode gives an empty string, so callers cannot tell it from encoded empty
// text.
std::string Util::Base64Decode(const std::string& text) {
    return Base64::Decode(text).value_or("");
}

// "/a/b/" gives "/a" and "/a" gives "/", while "/" itself and a bare "a" have no parent to offer.
std::optional<std::string> Util::GetParentFolder(const std::string& folder) {
    fs::path p(folder);
    while (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // "a/b/" is "a/b"
    if (!p.has_relative_path()) return std::nullopt;
    fs::path parent = p.parent_path();
    if (parent.empty()) return std::nullopt;
    return parent.string();
}

// Walks the whole directory, since opening it can succeed where reading its entries fails. An
// empty directory counts as readable.
bool Util::CanReadDirectory(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    fs::directory_iterator it(path, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        (void)it->is_directory(ec);
    }
    // A failed increment turns the iterator into the end one, so the loop stops and the error is
    // seen only here.
    return !ec;
}

// Each separator becomes one space and the extension stays: "my_song-01.mp3" becomes "my song
// 01.mp3".
std::string Util::FileNameToTitle(const std::string& name) {
    std::string t = name;
    for (char& c : t)
        if (c == '-' || c == '_' || c == ',') c = ' ';
    return ShortTitle(t);
}

std::string Util::ShortTitle(const std::string& t) {
    // Count UTF-16 units: a character beyond U+FFFF (4 UTF-8 bytes) is two.
    std::size_t units = 0, cut = std::string::npos;
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        // The lead byte gives the sequence length. A stray byte counts as one, so the loop moves
        // forward even on malformed text.
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        const std::size_t w = len == 4 ? 2 : 1;
        // A pair that would straddle the 22nd unit is left out whole.
        if (cut == std::string::npos && units + w > 22) cut = i;
        units += w;
        i += len;
    }
    // Past 22 units cut has been set, so substr gets a real position. 21 letters and a 4-byte
    // character make 23 units: the letters stay, the character goes and the dots follow.
    if (units < 23) return t;
    return t.substr(0, cut) + "...";
}

MaterialPtr Util::GetBallMaterial() {
    int id = CoreData::instance ? CoreData::instance->GetSelectedBall() : 0;
    // Ball ids start at 0 but the material names at 1, so ball 0 loads "BallMaterials/1".
    return Resources::LoadMaterial("BallMaterials/" + std::to_string(id + 1));
}

UiSpritePtr Util::GetThemeDisk(const std::string& songPath) {
    static const Color kThemeColors[] = {
        Color::FromRGBA8(0xFF, 0x4F, 0x8B), Color::FromRGBA8(0x2D, 0x9C, 0xFF),
        Color::FromRGBA8(0x2E, 0xD5, 0x73), Color::FromRGBA8(0xFF, 0x9F, 0x1C),
        Color::FromRGBA8(0x8B, 0x5C, 0xF6), Color::FromRGBA8(0x35, 0xD0, 0xFF),
        Color::FromRGBA8(0xFF, 0xD4, 0x3B), Color::FromRGBA8(0xFF, 0x4D, 0x4D)};
    int theme = CoreData::instance ? CoreData::instance->GetSelectedTheme(songPath) : 0;
    // Brings any id into 0 to 7, negatives included: 9 becomes 1 and -1 becomes 7. The colour
    // table below relies on this range.
    theme = ((theme % 8) + 8) % 8;
    // Kept for the whole run, drawn fallbacks included, so each theme's disk is loaded or drawn
    // once.
    static std::map<int, UiSpritePtr> cache;
    if (auto it = cache.find(theme); it != cache.end()) return it->second;
    // The theme's own disk; a plain record in the theme's colour where no theme art is registered.
    if (PicturePtr disk = Resources::LoadPicture("ThemeDisk/" + std::to_string(theme))) {
        auto sprite = UiSprite::Make(disk, {}, 2);
        cache[theme] = sprite;
        return sprite;
    }
    // Painted from the outside in, as later circles cover earlier ones. With c 256 the rim has
    // radius 254 and the vinyl 238, leaving 16 pixels of white; the grooves step from 216 down to
    // 128, and the label is about 107.
    const int n = 512;
    const float c = n / 2.0f;
    auto pic = std::make_shared<Picture>(n, n);
    const Color accent = kThemeColors[theme];
    const Color vinyl = Color::FromRGBA8(0x1C, 0x1F, 0x3B);
    TextureGenerator::DrawSoftCircle(*pic, c, c, c - 2, {1, 1, 1, 0.95f}, 0.97f);  // white rim
    TextureGenerator::DrawSoftCircle(*pic, c, c, c - 18, vinyl, 0.98f);
    for (int g = 0; g < 5; ++g)  // grooves
        TextureGenerator::DrawSoftCircle(*pic, c, c, c - 40 - g * 22, {1, 1, 1, 0.05f + 0.02f * (g % 2)},
                                         0.9f);
    TextureGenerator::DrawSoftCircle(*pic, c, c, c * 0.42f, accent, 0.97f);  // label
    TextureGenerator::DrawSoftCircle(*pic, c, c, c * 0.30f, {1, 1, 1, 0.25f}, 0.9f);
    TextureGenerator::DrawSoftCircle(*pic, c, c, c * 0.07f, vinyl, 0.95f);  // hole
    auto sprite = UiSprite::Make(pic, {}, 2);
    cache[theme] = sprite;
    return sprite;
}

void Util::PlayButtonSound() {
    if (SoundManager::instance) SoundManager::instance->PlayGameButton();
}

// The flag makes later calls do nothing; connecting twice would double each sound and pay each
// bonus twice.
void Util::InstallPopupHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    PopupUI::closed().Connect([](PopupUI*) {
        PlayButtonSound();
        if (Configuration::instance)
            Configuration::instance->SetCurrentLocation(LOCATION_NAME::POPUP_CLOSE, true);
    });
    // A goal reached: the reward popup, or the new challenge's.
    AchievementObj::reached().Connect([](AchievementObj* a, bool challenge) {
        if (challenge) {
            ShowPopUp("Challenge");
            return;
        }
        if (SceneObject* p = ShowPopUp("AchievementPopUp"))
            if (auto* popup = p->GetComponent<AchievementPopUp>()) popup->SetObj(a);
    });
    // The request may come again while the dialog is open, so it is looked up first.
    CoreUser::signInAsked().Connect([] {
        if (!FindPopUp("SignInDialog")) ShowPopUp("SignInDialog");
    });
    CoreUser::bonusEarned().Connect([](int diamonds) { TopBar::UpdateDiamond(diamonds, Income_Type::ACHIEVEMENT); });
}

std::string Util::SongToBoardId(const std::string& path) { return CoreUser::SongToBoardId(path); }
std::string Util::BoardToSongId(const std::string& boardId) { return CoreUser::BoardToSongId(boardId); }

// A time of zero or less selects the text without a date. Otherwise copyTime is read as seconds
// since the epoch and shown in local time to the minute, like "2024-01-31 09:05".
std::string Util::StoreDamagedText(long long copyTime) {
    if (copyTime <= 0) return LocalizationManager::Get("PROGRESS_DAMAGED");
    std::time_t t = static_cast<std::time_t>(copyTime);
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    std::string text = LocalizationManager::Get("PROGRESS_RESTORED");
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, when);
    return text;
}
