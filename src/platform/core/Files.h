#pragma once
#include <optional>
#include <string>
#include <string_view>

// The game's folders and whole-file writes (temporary file, then rename, so a crash never leaves
// half a file).
class Files {
public:
    // Data folder: --data-dir, else $XDG_DATA_HOME/beatbounce, else ~/.local/share/beatbounce.
    static void SetDataDir(const std::string& dir);
    static const std::string& DataDir();
    // Packaged assets (read-only); the package address is file:// + this.
    static void SetAssetsDir(const std::string& dir);
    static const std::string& AssetsDir();
    static std::string PackageUrl();
    // Cache folder: DataDir()/cache.
    static std::string CacheDir();

    static std::string DataPath(std::string_view name);
    static std::string AssetPath(std::string_view name);

    static std::optional<std::string> ReadAll(const std::string& path);
    // Writes the whole file or nothing; false with a log line on failure (full disk, no permission).
    static bool WriteWhole(const std::string& path, std::string_view bytes);
    // The same, giving the reason of a failure in error.
    static bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error);
    // For secrets (keys, credentials): the folder is made 0700 (an existing one of ours that others
    // may enter is tightened), the file is written whole with mode 0600 and never through a
    // symbolic link. The process umask is never read nor changed: that races other threads.
    static bool WritePrivate(const std::string& path, std::string_view bytes, std::string& error);
    // Reads a secret file: not through a symbolic link, only a regular file of this user; one that
    // others may read is tightened to 0600 first. nullopt when absent or refused (logged).
    static std::optional<std::string> ReadPrivate(const std::string& path);
    // Makes dir (and missing parents) with mode 0700; an existing dir of this user with group or
    // other access is tightened to 0700, except the home folder and anything not owned by us.
    static bool EnsurePrivateDir(const std::string& dir);
    static bool Exists(const std::string& path);
    // Removes the temporaries a killed run left in dir (its own files only, not sub-folders).
    // Returns how many went.
    static int RemoveTemporaries(const std::string& dir);
    // Whether a file name is one of the temporaries WriteWhole makes.
    static bool IsTemporaryName(std::string_view name);
    // Creates an empty temporary file in dir for a file of that folder to be written whole, and
    // returns its path (empty, with the reason in error, when it cannot). The name has a fixed
    // length, so it fits wherever the final name does.
    static std::string CreateTemporary(const std::string& dir, std::string& error);
    static bool EnsureDir(const std::string& dir);

    // Default data folder for this user.
    static std::string DefaultDataDir();
    // Assets next to the binary, else the source tree's.
    static std::string DefaultAssetsDir();
};
