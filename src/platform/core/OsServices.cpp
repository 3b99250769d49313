/*
 * Connects the game to the Linux desktop: screen saver, clipboard, browser and file manager,
 * pictures folder, device and user names. The screen saver and the system clipboard are touched
 * only when SDL's video is up, and xdg-open is started only when the environment names a display.
 * Without them the request is still kept in a static here or logged, so the calls also work in a
 * run without a window. Share combines the clipboard and the pictures folder to hand over a
 * picture with its text.
 */
#include "platform/core/OsServices.h"

#include <pwd.h>
#include <SDL.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

// Passed to posix_spawnp so that xdg-open inherits the game's environment, the display variables
// included.
extern char** environ;

namespace {
// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are set up.
std::string& Last() {
    static std::string s;
    return s;
}

// Either X11 or Wayland will do; a variable that is set but empty counts as missing.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}
}  // namespace

namespace {
bool g_neverSleep = false;
}  // namespace

void OsServices::SetNeverSleep(bool on) {
    g_neverSleep = on;
    // Without a window there is no screen to keep awake; the wish is kept for when there is.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool OsServices::neverSleep() { return g_neverSleep; }

namespace {
// xdg-open hands over to the browser or file manager and ends; it is reaped on the next call,
// never waited for.
void StartOpener(const std::string& target, const char* who) {
    static std::vector<pid_t> started;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once reaped and -1 on an error;
    // the last two leave the list. Without this, ended openers would stay as zombies.
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    // No shell is involved: spaces and quotes in the target reach xdg-open unchanged, as one
    // argument.
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0)
        Log::Line(std::string(who) + " ex:cannot start xdg-open");
    else
        started.push_back(pid);
}

std::string Lower(std::string t) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}
}  // namespace

bool OsServices::IsOpenableUrl(const std::string& url) {
    std::string l = Lower(url.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
}

void OsServices::OpenUrl(const std::string& url) {
    if (url.empty()) return;
    // Addresses come from downloaded settings: a file, a script or another program's scheme is
    // never handed to the opener.
    if (!IsOpenableUrl(url)) {
        Log::Line("OsServices.OpenUrl refused (only http, https and mailto are opened): " + url.substr(0, 200));
        return;
    }
    // Kept before the display check, so LastOpenedUrl also answers in a run without a display.
    Last() = url;
    Log::Line("OsServices.OpenUrl " + url);
    if (!HasDisplay()) return;
    StartOpener(url, "OsServices.OpenUrl");
}

namespace {
std::string& Clipboard() {
    static std::string s;
    return s;
}

std::string HomeDir() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs
std::string FromUserDirs() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::string file = (cfg && *cfg ? std::string(cfg) : HomeDir() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        // Matches only at the start of the line, which passes over lines commented out with '#'.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With HOME=/home/me, "$HOME/Bilder" loses its 5-character prefix and becomes
        // /home/me/Bilder.
        if (v.rfind("$HOME", 0) == 0) v = HomeDir() + v.substr(5);
        // A relative or empty value is ignored and the search goes on; if no line fits, the caller
        // falls back to its default.
        if (!v.empty() && v[0] == '/') return v;
    }
    return "";
}
}  // namespace

// The environment wins over user-dirs.dirs, and that over Pictures in the home folder. The folder
// returned need not exist; Share creates it.
std::string OsServices::PicturesFolder() {
    const char* env = std::getenv("XDG_PICTURES_DIR");
    if (env && *env == '/') return env;
    std::string fromFile = FromUserDirs();
    return fromFile.empty() ? HomeDir() + "/Pictures" : fromFile;
}

void OsServices::SetClipboardText(const std::string& text) {
    // The game's own copy, which ClipboardText returns; text copied in other programs does not
    // show up there.
    Clipboard() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
        Log::Line(std::string("OsServices.SetClipboardText ex:") + SDL_GetError());
}

const std::string& OsServices::ClipboardText() { return Clipboard(); }

// Returns the path of the saved copy, or an empty string on failure; the text is on the clipboard
// in both cases.
std::string OsServices::Share(const std::string& picturePath, const std::string& text) {
    SetClipboardText(text);
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(PicturesFolder()) / "beatbounce";
    fs::create_directories(folder, ec);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The name takes 11 + 8 + 1 + 6 = 26 characters and the terminator, so 32 is enough; a longer
    // prefix needs a new count.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "beatbounce-%Y%m%d-%H%M%S", &tm);
    fs::path target = folder / (std::string(stamp) + ".png");
    // A second picture within the same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) target = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    auto bytes = Files::ReadAll(picturePath);
    if (!bytes || bytes->empty() || !Files::WriteWhole(target.string(), *bytes)) {
        Log::Line("OsServices.Share ex:cannot save the picture in " + folder.string());
        return "";
    }
    Log::Line("OsServices.Share " + target.string() + " clipboard:" + text);
    return target.string();
}

void OsServices::OpenFolder(const std::string& path) {
    Log::Line("OsServices.OpenFolder " + path);
    if (path.empty() || !HasDisplay()) return;
    StartOpener(path, "OsServices.OpenFolder");
}

const std::string& OsServices::LastOpenedUrl() {
    return Last();
}

std::string OsServices::ApplicationVersion() {
    return BEATBOUNCE_VERSION;
}

std::string OsServices::ApplicationIdentifier() {
    return DeploySettings::GetString("AppIdentifier", "com.beatbounce.game");
}

// The never-sleep wish is not touched.
void OsServices::Reset() {
    Last().clear();
    Clipboard().clear();
}

std::string OsServices::DeviceModel() {
    for (const char* f : {"/sys/devices/virtual/dmi/id/product_name", "/sys/class/dmi/id/product_name"}) {
        if (auto text = Files::ReadAll(f)) {
            std::string s = *text;
            while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
            // A name that is blank after trimming counts as missing, and the next path is tried.
            if (!s.empty()) return s;
        }
    }
    return "Desktop";
}

std::string OsServices::UserName() {
    if (const passwd* pw = getpwuid(getuid())) {
        std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        // The field holds comma-separated details with the full name first: "Full Name,Room 4"
        // gives "Full Name". Without a comma the whole field is taken.
        gecos = gecos.substr(0, gecos.find(','));
        if (!gecos.empty()) return gecos;
        if (pw->pw_name && *pw->pw_name) return pw->pw_name;
    }
    const char* user = std::getenv("USER");
    return user && *user ? user : "Player";
}

void OsServices::ShowWarning(const std::string& title, const std::string& text) {
    // Blocks until the box is closed. SDL allows this call even before SDL_Init, so it can report
    // a failed start.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}
