/*
 * Finds the data and asset folders and reads and writes whole files. A write goes to a temporary
 * beside its target, is flushed to disk and then renamed over it, so a reader meets the old
 * contents or the new, never a part. The private calls use the same path with mode 0600, narrow
 * the folder around the file, and check the owner before reading. Failures come back as false, an
 * empty result or an error text, many of them logged too.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
// Empty means not chosen yet: the getter fills in the default on first use and keeps it, so
// setting an empty folder brings the default back.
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
// An absolute name replaces the folder instead of being added to it, as the / of fs::path does.
std::string Files::DataPath(std::string_view name) { return (fs::path(DataDir()) / name).string(); }
std::string Files::AssetPath(std::string_view name) { return (fs::path(AssetsDir()) / name).string(); }

std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, not nullopt: inserting no characters sets the fail bit
    // of ss, which is not looked at.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteWhole(const std::string& path, std::string_view bytes) {
    std::string error;
    return WriteWhole(path, bytes, error);
}

namespace {
// ".tmp-" and six random characters: short, fixed length, and never a name the game keeps.
constexpr std::string_view kTempPrefix = ".tmp-";
// 5 + 6 = 11 characters. IsTemporaryName tests for exactly this length, so the loop in
// OpenTemporary must add the same six.
constexpr std::size_t kTempLength = kTempPrefix.size() + 6;

// Opens a fresh temporary in dir with the given mode (the kernel applies the umask, so 0666 gives
// the permissions any new file gets, 0600 a private file); -1 with errno set when it cannot.
// Not mkstemp: it makes every file 0600, and widening it again would need the umask.
int OpenTemporary(const std::string& dir, std::string& tmp, mode_t mode) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, so concurrent writers share no state.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path folder(dir.empty() ? "." : dir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(kTempPrefix);
        // The -1 leaves out the terminating null: 62 characters, indexes 0 to 61.
        for (int i = 0; i < 6; ++i) name += kChars[rng() % (sizeof kChars - 1)];
        tmp = (folder / name).string();
        // O_EXCL makes the open fail when the name is taken, even by a symbolic link, so an
        // existing file is never opened or emptied here.
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try. Any other failure, such as a folder without
        // write permission, goes back at once with its errno for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteWholeMode(const std::string& path, std::string_view bytes, std::string& error, mode_t mode) {
    std::error_code ec;
    fs::path target(path);
    // The result is not checked here: if the folder is still not there, opening the temporary
    // fails and its errno becomes the error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp;
    // In the target's own folder because rename cannot move a file across file systems.
    int fd = OpenTemporary(target.parent_path().string(), tmp, mode);
    // A private file is exactly 0600 whatever the umask; an ordinary one keeps what the umask gave.
    if (fd >= 0 && mode == 0600) ::fchmod(fd, 0600);
    // Once fdopen succeeds, f owns the descriptor and fclose closes it. When it fails, fd is still
    // ours to close, and the empty temporary must go too.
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
    // The order matters: fflush hands the stdio buffer to the kernel, then fsync pushes it to the
    // disk, all before the rename makes the new file visible. With ok on the right of each &&,
    // every step runs even after a failure, so f is always closed.
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    // Kept now because fclose and the calls after it may change errno; a 0 is reported as EIO
    // below.
    int err = errno;
    ok = (fclose(f) == 0) && ok;
    if (!ok) {
        error = path + ": " + std::strerror(err ? err : EIO);
        Log::Line("Files.WriteWhole ex:" + error);
        fs::remove(tmp, ec);
        return false;
    }
    // rename replaces a symbolic link at path; it never writes through it.
    fs::rename(tmp, target, ec);
    if (ec) {
        error = path + ": " + ec.message();
        Log::Line("Files.WriteWhole ex:" + error);
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}
}  // namespace

bool Files::IsTemporaryName(std::string_view name) {
    if (name.size() == kTempLength && name.substr(0, kTempPrefix.size()) == kTempPrefix) return true;
    // Earlier versions named them "<name>.tmp<process id>".
    auto dot = name.rfind(".tmp");
    // The older form needs something before ".tmp" and digits after it: "save.json.tmp4321"
    // passes, ".tmp4321" and "save.tmp" do not.
    if (dot == std::string_view::npos || dot == 0 || dot + 4 == name.size()) return false;
    for (char c : name.substr(dot + 4))
        if (c < '0' || c > '9') return false;
    return true;
}

// Looks at dir itself, not its subfolders, and a folder that cannot be opened counts as 0. A write
// still under way has such a file as well, and its rename would fail without it, so call this
// while nothing is writing there.
int Files::RemoveTemporaries(const std::string& dir) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string())) continue;
        // Separate from ec, which ends the loop: one entry that cannot be examined or removed must
        // not stop the rest.
        std::error_code st;
        if (!it->is_regular_file(st)) continue;
        if (fs::remove(it->path(), st)) ++removed;
    }
    if (removed) Log::Line("Files.RemoveTemporaries removed " + std::to_string(removed) + " in " + dir);
    return removed;
}

// Leaves an empty file on disk, which holds the name. The caller owns it and has to fill, rename
// or remove it; an empty return means failure, with the reason in error.
std::string Files::CreateTemporary(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string tmp;
    int fd = OpenTemporary(dir, tmp, 0666);
    if (fd < 0) {
        error = dir + ": " + std::strerror(errno);
        return "";
    }
    ::close(fd);
    return tmp;
}

bool Files::WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    return WriteWholeMode(path, bytes, error, 0666);
}

namespace {
// An existing folder of this user that others may enter becomes 0700; never the home folder.
void TightenDir(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    std::error_code ec;
    const char* home = std::getenv("HOME");
    bool isHome = home && *home && fs::equivalent(dir, home, ec);
    // 077 masks the group's and others' bits: 0755 leaves 055, so the folder is narrowed, while
    // 0700 leaves 0 and is not touched.
    if (st.st_uid == ::geteuid() && !isHome && (st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) == 0)
        Log::Line("Files.EnsurePrivateDir " + dir + " was open to others: now for this user only");
}
}  // namespace

bool Files::EnsurePrivateDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::path p(dir);
    if (p.has_parent_path() && !fs::exists(p.parent_path(), ec)) fs::create_directories(p.parent_path(), ec);
    // mkdir creates the last folder closed from the start, with no moment at wider permissions.
    // Missing parents above it get ordinary ones.
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    TightenDir(dir);
    // EEXIST is also what mkdir gives when a plain file has the name, so the type decides.
    return fs::is_directory(dir, ec);
}

bool Files::WritePrivate(const std::string& path, std::string_view bytes, std::string& error) {
    fs::path target(path);
    if (target.has_parent_path() && !EnsurePrivateDir(target.parent_path().string())) {
        error = target.parent_path().string() + ": " + std::strerror(errno ? errno : EACCES);
        Log::Line("Files.WritePrivate ex:" + error);
        return false;
    }
    return WriteWholeMode(path, bytes, error, 0600);
}

std::optional<std::string> Files::ReadPrivate(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. A missing file is an
    // ordinary case and is not logged.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) Log::Line("Files.ReadPrivate ex:" + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file checked is the very one read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        Log::Line("Files.ReadPrivate ex:" + path + " is not a file of this user; left unread");
        ::close(fd);
        return std::nullopt;
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) == 0)
        Log::Line("Files.ReadPrivate " + path + " was readable by others: now for this user only");
    if (fs::path(path).has_parent_path()) TightenDir(fs::path(path).parent_path().string());
    std::string out;
    char buf[4096];
    for (;;) {
        // A read may return less than asked for, so only 0 means the end; one interrupted by a
        // signal is simply repeated.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::EnsureDir(const std::string& dir) {
    std::error_code ec;
    // Returns false for a folder that already exists as well, so the answer comes from
    // is_directory.
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

std::string Files::DefaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "beatbounce").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local" / "share" / "beatbounce").string();
    return (fs::current_path() / "beatbounce-data").string();
}

std::string Files::DefaultAssetsDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the program's folder and takes the nearest one that holds
        // assets/deploy.json: for /opt/g/bin/x it tries /opt/g/bin, /opt/g, then /opt, and stops
        // before the root. Otherwise the path fixed at build time is used.
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / "deploy.json", ec)) return (p / "assets").string();
    }
    return (fs::path(BEATBOUNCE_SOURCE_DIR) / "assets").string();
}
