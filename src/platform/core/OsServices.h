#pragma once
#include <string>

// What the game asks of the operating system: opening an address in the user's browser, the
// device model, the application's version and identifier.
class OsServices {
  public:
    // Opens the address with xdg-open, started without a shell (the address is one argument).
    // Nothing is started without a display; the address is logged and remembered either way.
    static void OpenUrl(const std::string& url);
    static const std::string& LastOpenedUrl();
    // "0.1.0"
    static std::string ApplicationVersion();
    // The store identifier: the deployment's "AppIdentifier", else the game's own.
    static std::string ApplicationIdentifier();

    // The machine's model name as the firmware reports it, else "Desktop".
    static std::string DeviceModel();

    // A warning box on the desktop that waits for the user (before the window exists).
    static void ShowWarning(const std::string& title, const std::string& text);

    // Holds the screen saver off while the game runs (true), or lets it come (false).
    static void SetNeverSleep(bool on);
    static bool neverSleep();

    static void Reset();  // tests
};
