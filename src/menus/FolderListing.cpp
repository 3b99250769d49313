/*
 * Builds what a file browser needs from the environment and the disk: places to start from, and
 * the sorted contents of one folder at a time. Names travel in two forms: the raw bytes decide
 * what is hidden or a song and stay in the path, while a repaired UTF-8 copy is shown and sorted
 * by. Nothing is cached between calls, so each one sees the disk as it is then. Candidate start
 * folders are probed without throwing, whereas a folder to list that cannot be opened throws.
 */
#include "menus/FolderListing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "menus/Util.h"

namespace fs = std::filesystem;

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable gives a null pointer, which must not reach std::string; callers see unset
    // and empty alike.
    return v ? v : "";
}

bool IsDir(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the ASCII
    // test.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // The lead byte gives the length and the top bits of the code point. For C3 A9, n is 2 and cp
    // starts at 3; the loop makes it (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1].
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not valid.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
}  // namespace

std::string FolderListing::ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8Length(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Steps over one byte only, so a valid character after a broken lead survives: C3 41
            // becomes U+FFFD and "A".
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::optional<std::string> FolderListing::XdgMusicDir() {
    const std::string home = Env("HOME");
    auto expand = [&](std::string v) {
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    };
    // A value from the environment or the config file is returned without a check that it exists;
    // StorageRoots drops it if it is not a directory.
    if (std::string v = Env("XDG_MUSIC_DIR"); !v.empty()) return expand(v);
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        while (std::getline(in, line)) {
            // XDG_MUSIC_DIR="$HOME/Music"
            const std::string key = "XDG_MUSIC_DIR=";
            if (line.rfind(key, 0) != 0) continue;
            std::string v = line.substr(key.size());
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            if (!v.empty()) return expand(v);
        }
    }
    if (!home.empty() && IsDir(home + "/Music")) return home + "/Music";
    return std::nullopt;
}

std::vector<std::string> FolderListing::StorageRoots(const std::string& musicFolder) {
    std::vector<std::string> candidates;
    if (!musicFolder.empty()) candidates.push_back(musicFolder);
    if (auto music = XdgMusicDir()) candidates.push_back(*music);
    const std::string home = Env("HOME"), user = Env("USER");
    if (!home.empty()) candidates.push_back(home);
    if (!user.empty()) {
        candidates.push_back("/media/" + user);
        candidates.push_back("/run/media/" + user);
    }
    std::vector<std::string> roots;
    std::vector<fs::path> seen;
    for (std::string c : candidates) {
        while (c.size() > 1 && c.back() == '/') c.pop_back();
        if (!IsDir(c)) continue;
        std::error_code ec;
        // Resolves links, so a folder reached by two spellings is listed once, under the earlier
        // candidate's spelling.
        fs::path canonical = fs::weakly_canonical(c, ec);
        if (ec) canonical = c;
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        roots.push_back(c);
    }
    return roots;
}

bool FolderListing::NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && digit(a[ie])) ++ie;
            while (je < b.size() && digit(b[je])) ++je;
            // Compare by value: skip leading zeros, then the longer run is larger.
            std::size_t ia = i, jb = j;
            while (ia + 1 < ie && a[ia] == '0') ++ia;
            while (jb + 1 < je && b[jb] == '0') ++jb;
            // Lengths are compared instead of parsed numbers, so long runs cannot overflow: "010"
            // is trimmed to "10", two digits against one for "2". With equal lengths, text order
            // is number order.
            if (ie - ia != je - jb) return ie - ia < je - jb;
            if (auto c = a.substr(ia, ie - ia).compare(b.substr(jb, je - jb)); c != 0) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // One name has run out, so the shorter remainder goes first. "a01" and "a1" both end here with
    // nothing left, and the bytes decide.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

bool FolderListing::IsSongFileName(std::string_view name) {
    // Exactly as written, as for mp3: SONG.MP3 is not listed.
    for (std::string_view ext : {".mp3", ".wav", ".flac", ".ogg", ".oga", ".opus"})
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
    return false;
}

std::vector<FolderListing::Entry> FolderListing::List(const std::string& folder) {
    std::vector<Entry> folders, files;
    // Throws when the folder itself cannot be opened; entries that fail later are skipped.
    for (fs::directory_iterator it(folder), end; it != end;) {
        const fs::path p = it->path();
        const std::string raw = p.filename().string();
        std::error_code ec;
        if (!raw.empty() && raw[0] != '.') {
            // status follows links: a broken one is neither. One look at each entry, as a music
            // folder may hold thousands.
            const fs::file_status st = fs::status(p, ec);
            if (fs::is_directory(st)) {
                if (Util::CanReadDirectory(p.string())) folders.push_back({ValidUtf8(raw), p.string(), true});
            } else if (fs::is_regular_file(st) && IsSongFileName(raw)) {
                files.push_back({ValidUtf8(raw), p.string(), false});
            }
        }
        it.increment(ec);
        // A failed step ends the listing but keeps the entries gathered so far.
        if (ec) break;
    }
    // Different raw names can look the same once repaired; the untouched path then keeps their
    // order fixed.
    auto order = [](const Entry& x, const Entry& y) { return NaturalLess(x.name, y.name) || (!NaturalLess(y.name, x.name) && x.path < y.path); };
    std::sort(folders.begin(), folders.end(), order);
    std::sort(files.begin(), files.end(), order);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}
