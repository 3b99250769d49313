#include "platform/core/OsServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "platform/core/DeploySettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

extern char** environ;

namespace {
std::string& Last() {
    static std::string s;
    return s;
}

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

void OsServices::OpenUrl(const std::string& url) {
    Last() = url;
    Log::Line("OsServices.OpenUrl " + url);
    if (url.empty() || !HasDisplay()) return;
    // xdg-open hands over to the browser and ends; it is reaped on the next call, never waited for.
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0)
        Log::Line("OsServices.OpenUrl ex:cannot start xdg-open");
    else
        started.push_back(pid);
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

void OsServices::Reset() {
    Last().clear();
}

std::string OsServices::DeviceModel() {
    for (const char* f : {"/sys/devices/virtual/dmi/id/product_name", "/sys/class/dmi/id/product_name"}) {
        if (auto text = Files::ReadAll(f)) {
            std::string s = *text;
            while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
            if (!s.empty()) return s;
        }
    }
    return "Desktop";
}

void OsServices::ShowWarning(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}
