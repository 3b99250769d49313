#pragma once
#include <string>

// What the game asks of the operating system: opening an address in the user's browser, the
// device model, the application's version and identifier.
class OsServices {
  public:
    // Opens the address with xdg-open, started without a shell (the address is one argument).
    // Only http, https and mailto addresses are opened (others are refused with a log line);
    // nothing is started without a display; the address is logged and remembered either way.
    static void OpenUrl(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);

    // The desktop's share sheet: the picture is copied into the user's pictures folder (XDG
    // PICTURES, in a folder named after the game, with a dated name) and the text is put on the
    // clipboard for pasting. Returns the picture's new path ("" when it could not be saved, with a
    // log line; the text is on the clipboard either way).
    static std::string Share(const std::string& picturePath, const std::string& text);
    // $XDG_PICTURES_DIR, else the user-dirs file's entry, else ~/Pictures.
    static std::string PicturesFolder();
    static void SetClipboardText(const std::string& text);
    // What was last put on the clipboard (also without a window, where there is no clipboard).
    static const std::string& ClipboardText();
    // Shows a folder of ours in the system's file manager (xdg-open, without a shell).
    static void OpenFolder(const std::string& path);
    static const std::string& LastOpenedUrl();
    // "0.1.0"
    static std::string ApplicationVersion();
    // The store identifier: the deployment's "AppIdentifier", else the game's own.
    static std::string ApplicationIdentifier();

    // The machine's model name as the firmware reports it, else "Desktop".
    static std::string DeviceModel();

    // The name of the user running the game (the full name from the account's record when set).
    static std::string UserName();
    // A warning box on the desktop that waits for the user (before the window exists).
    static void ShowWarning(const std::string& title, const std::string& text);

    // Holds the screen saver off while the game runs (true), or lets it come (false).
    static void SetNeverSleep(bool on);
    static bool neverSleep();

    static void Reset();  // tests
};
