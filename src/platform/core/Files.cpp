/*
 * Resolves the data and assets folders, builds paths under them, and reads and writes files whole.
 * Each folder comes from its setter or, failing that, from a default worked out at the first
 * request and then kept. A write goes to a temporary beside its target, is flushed to disk and
 * only then renamed over it. The temporaries carry a recognisable name, so a later clean-up can
 * find those that a killed run left behind.
 */
#include "platform/core/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
// An empty string means "not chosen yet". Setting a folder to "" therefore brings the default back
// at the next request.
std::string g_data;
std::string g_assets;
}  // namespace

void Files::SetDataDir(const std::string& dir) { g_data = dir; }
const std::string& Files::DataDir() {
    if (g_data.empty()) g_data = DefaultDataDir();
    return g_data;
}
void Files::SetAssetsDir(const std::string& dir) { g_assets = dir; }
const std::string& Files::AssetsDir() {
    if (g_assets.empty()) g_assets = DefaultAssetsDir();
    return g_assets;
}
std::string Files::PackageUrl() { return "file://" + AssetsDir(); }
std::string Files::CacheDir() { return (fs::path(DataDir()) / "cache").string(); }
std::string Files::DataPath(std::string_view name) { return (fs::path(DataDir()) / name).string(); }
std::string Files::AssetPath(std::string_view name) { return (fs::path(AssetsDir()) / name).string(); }

// An empty file gives an empty string, while nullopt means it could not be opened or read. Binary
// mode keeps the bytes unchanged.
std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteWhole(const std::string& path, std::string_view bytes) {
    std::string error;
    return WriteWhole(path, bytes, error);
}

namespace {
// ".tmp-" and six characters from mkstemp: short, fixed length, and never a name the game keeps.
constexpr std::string_view kTempPrefix = ".tmp-";
constexpr std::size_t kTempLength = kTempPrefix.size() + 6;

// Opens a fresh temporary in dir; -1 with errno set when it cannot.
int OpenTemporary(const std::string& dir, std::string& tmp) {
    // The temporary must share the target's folder, because a rename cannot cross file systems.
    // mkstemp replaces the X's in place, so tmp then holds the real name.
    tmp = (fs::path(dir.empty() ? "." : dir) / (std::string(kTempPrefix) + "XXXXXX")).string();
    return mkstemp(tmp.data());
}
}  // namespace

bool Files::IsTemporaryName(std::string_view name) {
    if (name.size() == kTempLength && name.substr(0, kTempPrefix.size()) == kTempPrefix) return true;
    // Earlier versions named them "<name>.tmp<process id>".
    auto dot = name.rfind(".tmp");
    // The older form needs a name before ".tmp" and digits after it: "a.json.tmp123" matches,
    // "a.tmp" and ".tmp12" do not.
    if (dot == std::string_view::npos || dot == 0 || dot + 4 == name.size()) return false;
    for (char c : name.substr(dot + 4))
        if (c < '0' || c > '9') return false;
    return true;
}

int Files::RemoveTemporaries(const std::string& dir) {
    std::error_code ec;
    int removed = 0;
    // With error codes instead of exceptions, a missing folder just ends the loop and gives 0.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string())) continue;
        // A separate code, so that trouble with one entry does not stop the walk through the
        // others.
        std::error_code st;
        if (!it->is_regular_file(st)) continue;
        if (fs::remove(it->path(), st)) ++removed;
    }
    if (removed) Log::Line("Files.RemoveTemporaries removed " + std::to_string(removed) + " in " + dir);
    return removed;
}

// The file stays on disk after its descriptor is closed. Whoever asked for it must rename or
// remove it.
std::string Files::CreateTemporary(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string tmp;
    int fd = OpenTemporary(dir, tmp);
    if (fd < 0) {
        error = dir + ": " + std::strerror(errno);
        return "";
    }
    ::close(fd);
    return tmp;
}

bool Files::WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::path target(path);
    // A failure here is not checked, since opening the temporary then fails and reports the
    // reason.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp;
    int fd = OpenTemporary(target.parent_path().string(), tmp);
    // mkstemp makes the file private; a written file gets the permissions any new file gets.
    static const mode_t mask = [] {
        // The mask can only be read by setting it, so it is swapped out and put back, once per
        // process.
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    // With a mask of 022 this gives 0644.
    if (fd >= 0) ::fchmod(fd, 0666 & ~mask);
    // Once fdopen succeeds, f owns the descriptor and fclose closes it. If it fails, the
    // descriptor must be closed by hand.
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        Log::Line("Files.WriteWhole ex:" + error);
        if (fd >= 0) {
            ::close(fd);
            fs::remove(tmp, ec);
        }
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (fflush(f) == 0) && ok;
    // The bytes must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = (fsync(fileno(f)) == 0) && ok;
    int err = errno;
    ok = (fclose(f) == 0) && ok;
    if (!ok) {
        error = path + ": " + std::strerror(err ? err : EIO);
        Log::Line("Files.WriteWhole ex:" + error);
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        // The message is taken first, because the remove below overwrites ec.
        error = path + ": " + ec.message();
        Log::Line("Files.WriteWhole ex:" + error);
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::EnsureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Asks for the folder itself, as create_directories also returns false when it already exists.
    return fs::is_directory(dir, ec);
}

std::string Files::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "beatbounce").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local" / "share" / "beatbounce").string();
    return (fs::current_path() / "beatbounce-data").string();
}

std::string Files::DefaultAssetsDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the binary's folder and takes the first match: /a/b/game tries /a/b, then
        // /a, but not the root.
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / "deploy.json", ec)) return (p / "assets").string();
    }
    return (fs::path(BEATBOUNCE_SOURCE_DIR) / "assets").string();
}
