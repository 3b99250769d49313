#include "platform/core/Files.h"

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

bool Files::WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        Log::Line("Files.WriteWhole ex:" + error);
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (fflush(f) == 0) && ok;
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
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / "deploy.json", ec)) return (p / "assets").string();
    }
    return (fs::path(BEATBOUNCE_SOURCE_DIR) / "assets").string();
}
