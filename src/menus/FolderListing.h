#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the file selector shows of the disk: the storage roots of a desktop, and a folder's
// readable subfolders and song files in the order a file manager gives them.
class FolderListing {
public:
    struct Entry {
        std::string name;  // the name as shown: valid UTF-8 (bytes that are not become U+FFFD)
        std::string path;  // the full path, byte for byte as on the disk
        bool folder = false;
    };

    // The user's music folder ($XDG_MUSIC_DIR, else XDG_MUSIC_DIR of user-dirs.dirs, else
    // ~/Music), the home folder and the mounted media folders (/media/$USER, /run/media/$USER),
    // those that exist, each once. A music folder given by the deployment comes first.
    static std::vector<std::string> StorageRoots(const std::string& musicFolder = "");
    // The XDG music folder of this user, or nothing.
    static std::optional<std::string> XdgMusicDir();

    // Whether a file name ends in exactly one of the song extensions (.mp3, .wav, .flac, .ogg,
    // .oga, .opus; the content decides the format when it is played).
    static bool IsSongFileName(std::string_view name);
    // Readable subfolders, then song files (IsSongFileName); hidden names (a leading
    // dot), broken links and anything else are left out. Throws std::filesystem::filesystem_error
    // when the folder itself cannot be listed.
    static std::vector<Entry> List(const std::string& folder);

    // File-manager order: case-insensitive, runs of digits by their value ("track 2" before
    // "track 10"), then byte order as a tie-break.
    static bool NaturalLess(std::string_view a, std::string_view b);
    // The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
    static std::string ValidUtf8(std::string_view bytes);
};
