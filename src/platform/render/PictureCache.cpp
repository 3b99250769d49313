/*
 * Finds a painted picture by key in memory, then in a file, and paints it only when both fail. Get
 * runs that path: Read returns null for a file that fails one of its checks, the paint function
 * fills the gap, and Write saves the result when a build folder is set. SetFolder names that
 * folder after the build id found by FindBuildId, and PrepareFolder creates it at the first write.
 * The map, folder names and counts are globals without a lock, so calls must not overlap between
 * threads.
 */
#include "platform/render/PictureCache.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
// File: magic, key length, width, height, checksum (of key and pixels), key, RGBA rows.
constexpr char kMagic[8] = {'B', 'B', 'P', 'I', 'C', 'T', '0', '1'};
// 8 bytes of magic, three 4-byte numbers and an 8-byte checksum make 28; Read finds the fields at
// offsets 8, 12, 16 and 20.
constexpr std::size_t kHeader = sizeof kMagic + 4 * 3 + 8;
// Bounds what a file's header can ask for: 8192 * 8192 * 4 bytes is 256 MiB.
constexpr int kMaxSide = 8192;

// Built on first use, so it also works for calls made while other globals are being set up.
std::unordered_map<std::string, PicturePtr>& Memory() {
    static std::unordered_map<std::string, PicturePtr> pictures;
    return pictures;
}
std::string g_folder;        // the folder given
std::string g_buildFolder;   // g_folder/<code version>
bool g_folderReady = false;  // made, stale builds' files gone
bool g_writeFailed = false;  // said once per run
PictureCache::Counts g_counts;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}
// A checksum of the key and the pixels, eight bytes at a time.
std::uint64_t Checksum(const std::string& key, const std::uint8_t* bytes, std::size_t n) {
    // The length is part of the start value, so data that differs only in trailing zeros starts
    // from a different state.
    std::uint64_t h = 0xCBF29CE484222325ull ^ n;
    for (unsigned char c : key) h = Mix(h, c);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // Copied because the address need not be aligned for a 64-bit read. The word has the
        // machine's byte order, as does the checksum stored in the file.
        std::memcpy(&w, bytes + i, 8);
        h = Mix(h, w);
    }
    for (; i < n; ++i) h = Mix(h, bytes[i]);
    return h;
}

std::string FileName(const std::string& key) {
    // 64-bit FNV-1a, written as 16 hex digits. Two keys may share a name; Read compares the stored
    // key, so a clash costs a repaint and not a wrong picture.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : key) h = (h ^ c) * 0x100000001B3ull;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx.pic", static_cast<unsigned long long>(h));
    return buf;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The build id note of the loaded object holding this code.
int FindBuildId(dl_phdr_info* info, std::size_t, void* data) {
    auto* out = static_cast<std::string*>(data);
    // This function's own address tells which loaded object holds the code, be it the executable
    // or a shared library.
    const auto here = reinterpret_cast<ElfW(Addr)>(&FindBuildId);
    bool mine = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        ElfW(Addr) start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && here >= start && here < start + ph.p_memsz) mine = true;
    }
    // Returning 0 lets dl_iterate_phdr go on to the next object; any other value ends the search.
    if (!mine) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        const std::size_t align = ph.p_align == 8 ? 8 : 4;  // notes are padded to their segment's
        // Rounds up to a multiple of align: with 4, a length of 5 takes 8 bytes.
        auto padded = [align](std::size_t n) { return (n + align - 1) & ~(align - 1); };
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const unsigned char* name = p + sizeof n;
            const unsigned char* desc = name + padded(n.n_namesz);
            // A note that claims to run past its segment ends the scan before its contents are
            // read.
            if (desc + n.n_descsz > end) break;
            // The name size of 4 counts the terminating zero, which memcmp compares too.
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char* hex = "0123456789abcdef";
                for (std::size_t k = 0; k < n.n_descsz; ++k) {
                    out->push_back(hex[desc[k] >> 4]);
                    out->push_back(hex[desc[k] & 15]);
                }
                return 1;
            }
            p = desc + padded(n.n_descsz);
        }
    }
    // The right object has no build id: the search ends and the string stays empty, which turns
    // the files off.
    return 1;
}

// Makes this build's folder and removes the folders other builds left beside it.
bool PrepareFolder(std::string& error) {
    if (g_folderReady) return true;
    std::error_code ec;
    fs::create_directories(g_buildFolder, ec);
    if (ec) {
        error = g_buildFolder + ": " + ec.message();
        return false;
    }
    g_folderReady = true;
    for (fs::directory_iterator it(g_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code st;
        // Every other directory directly under g_folder is removed with its contents, so the
        // folder given must belong to the cache alone. Loose files stay, and a failed removal does
        // not stop the cache from working.
        if (it->path() != fs::path(g_buildFolder) && it->is_directory(st)) fs::remove_all(it->path(), st);
    }
    Files::RemoveTemporaries(g_buildFolder);
    return true;
}

PicturePtr Read(const std::string& key) {
    if (g_buildFolder.empty()) return nullptr;
    FilePtr f(std::fopen((fs::path(g_buildFolder) / FileName(key)).c_str(), "rb"));
    if (!f) return nullptr;
    unsigned char head[kHeader];
    if (std::fread(head, 1, kHeader, f.get()) != kHeader || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return nullptr;
    const std::uint32_t keyLength = GetU32(head + 8), w = GetU32(head + 12), h = GetU32(head + 16);
    std::uint64_t sum;
    std::memcpy(&sum, head + 20, 8);
    // Checked before the multiplication below, so that the size stays within known bounds.
    if (keyLength != key.size() || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    // The length the header promises, before anything that size is made.
    struct stat st {};
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    if (fstat(fileno(f.get()), &st) != 0 || static_cast<std::size_t>(st.st_size) != kHeader + keyLength + bytes)
        return nullptr;
    std::string stored(keyLength, '\0');
    if (std::fread(stored.data(), 1, keyLength, f.get()) != keyLength || stored != key) return nullptr;
    auto pic = std::make_shared<Picture>(static_cast<int>(w), static_cast<int>(h));
    // The file must also end right after the pixels.
    if (std::fread(pic->data(), 1, bytes, f.get()) != bytes || std::fgetc(f.get()) != EOF) return nullptr;
    if (Checksum(key, pic->data(), bytes) != sum) return nullptr;
    return pic;
}

void Write(const std::string& key, const Picture& pic) {
    // One failure stops all writing until SetFolder is called again.
    if (g_writeFailed) return;
    std::string error;
    bool ok = PrepareFolder(error);
    const std::size_t bytes = static_cast<std::size_t>(pic.width()) * pic.height() * 4;
    std::string head(kMagic, sizeof kMagic);
    PutU32(head, static_cast<std::uint32_t>(key.size()));
    PutU32(head, static_cast<std::uint32_t>(pic.width()));
    PutU32(head, static_cast<std::uint32_t>(pic.height()));
    std::uint64_t sum = Checksum(key, pic.data(), bytes);
    head.append(reinterpret_cast<const char*>(&sum), 8);
    head += key;
    // Temporary, then rename: a reader sees a whole file or none. No flush to the disk: a file
    // cut short by a crash fails its checksum and is painted again.
    std::string tmp = ok ? Files::CreateTemporary(g_buildFolder, error) : "";
    ok = ok && !tmp.empty();
    if (ok) {
        FilePtr f(std::fopen(tmp.c_str(), "wb"));
        ok = f && std::fwrite(head.data(), 1, head.size(), f.get()) == head.size() &&
             std::fwrite(pic.data(), 1, bytes, f.get()) == bytes;
        // Buffered data may reach the file only at fclose, so its result counts as well. release()
        // keeps FilePtr from closing the file a second time.
        if (f) ok = std::fclose(f.release()) == 0 && ok;
        if (!ok) error = tmp + ": " + std::strerror(errno);
        std::error_code ec;
        if (ok) fs::rename(tmp, fs::path(g_buildFolder) / FileName(key), ec);
        if (ec) {
            ok = false;
            error = g_buildFolder + ": " + ec.message();
        }
        // A failed write must not leave its temporary file behind.
        if (!ok) fs::remove(tmp, ec);
    }
    if (!ok) {
        // Once a run: the pictures are still painted, only the next start is slower.
        g_writeFailed = true;
        Log::Line("PictureCache.Write ex:" + error);
        return;
    }
    ++g_counts.written;
}
}  // namespace

PicturePtr PictureCache::Get(const std::string& key, const Paint& paint) {
    auto& memory = Memory();
    if (auto it = memory.find(key); it != memory.end()) return it->second;
    PicturePtr pic = Read(key);
    if (pic) {
        ++g_counts.read;
    } else {
        pic = paint ? paint() : nullptr;
        // Null is not stored, so the next Get for this key tries again.
        if (!pic) return nullptr;
        ++g_counts.painted;
        if (!g_buildFolder.empty()) Write(key, *pic);
    }
    // No iterator is held across paint, which may itself call Get and grow the map.
    memory.emplace(key, pic);
    return pic;
}

bool PictureCache::Has(const std::string& key) { return Memory().count(key) > 0; }

void PictureCache::SetFolder(const std::string& dir) {
    g_folder = dir;
    // A new folder has to be prepared afresh and gets a new chance after an earlier write failure.
    // Pictures in memory are kept.
    g_folderReady = false;
    g_writeFailed = false;
    g_buildFolder = dir.empty() || CodeVersion().empty() ? "" : (fs::path(dir) / CodeVersion()).string();
}

const std::string& PictureCache::BuildFolder() { return g_buildFolder; }

const std::string& PictureCache::CodeVersion() {
    // The loaded objects are searched once; later calls return the same string.
    static const std::string version = [] {
        std::string id;
        dl_iterate_phdr(FindBuildId, &id);
        return id;
    }();
    return version;
}

void PictureCache::Clear() {
    Memory().clear();
    g_counts = {};
}

PictureCache::Counts PictureCache::counts() { return g_counts; }
