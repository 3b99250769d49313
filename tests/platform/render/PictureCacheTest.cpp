/*
 * Checks that a painted picture is kept in memory for one run and on disk for later ones, and that
 * a file which does not fit is painted anew. Start imitates a new process by clearing the memory
 * while leaving the disk alone. Each paint function leaves its own mark in the pixels, so
 * comparing with Painted(mark) tells which paint a picture came from, and the counters tell
 * whether it was painted, read or written.
 */
#include "platform/render/PictureCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// A small picture whose pixels tell which paint made it.
PicturePtr Painted(std::uint8_t mark) {
    // The sides differ, so swapped ones would show, and the largest channel values, 6 * 30 = 180
    // and 4 * 50 = 200, still fit a byte.
    auto pic = std::make_shared<Picture>(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) pic->Set(x, y, Color::FromRGBA8(mark, static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50), 200));
    return pic;
}

bool SamePixels(const Picture& a, const Picture& b) {
    // Sizes are compared first, because memcmp walks both buffers by the pitch and height of a
    // alone.
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.pitch()) * a.height()) == 0;
}

// The one file in this build's folder.
fs::path OnlyFile() {
    fs::path found;
    // With several files the last one listed would win, and with none the path stays empty, so
    // callers must leave exactly one.
    for (const auto& e : fs::directory_iterator(PictureCache::BuildFolder())) found = e.path();
    return found;
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and leaves out the test body, but TearDown still runs.
        if (PictureCache::CodeVersion().empty()) GTEST_SKIP() << "this build has no build id: nothing is kept on disk";
        Log::SetQuiet(true);
        PictureCache::Clear();
        PictureCache::SetFolder(dir.File("art"));
    }
    void TearDown() override {
        // Runs before the member dir is destroyed, so the cache no longer points at the temporary
        // folder by then.
        PictureCache::SetFolder("");
        PictureCache::Clear();
    }
    // A new process: nothing in memory.
    PicturePtr Start(const std::string& key, std::uint8_t mark) {
        // The checks on counts() after a Start rely on the counters beginning again from zero
        // here.
        PictureCache::Clear();
        PictureCache::SetFolder(dir.File("art"));
        return PictureCache::Get(key, [mark] { return Painted(mark); });
    }
    TempDir dir;
};
}  // namespace

TEST_F(PictureCacheTest, APictureIsPaintedOnceAndReadOnLaterRuns) {
    PicturePtr first = Start("icon.star", 1);
    EXPECT_EQ(PictureCache::counts().painted, 1);
    EXPECT_EQ(PictureCache::counts().written, 1);
    // The same pointer proves that the second paint function was not used.
    EXPECT_EQ(PictureCache::Get("icon.star", [] { return Painted(9); }), first);  // same run: the same one

    PicturePtr later = Start("icon.star", 2);
    EXPECT_EQ(PictureCache::counts().painted, 0);
    EXPECT_EQ(PictureCache::counts().read, 1);
    // Mark 1 in the pixels, although this run offered mark 2, shows that they came from the disk.
    EXPECT_TRUE(SamePixels(*later, *first));

    // Another key is painted, not confused with the first.
    PicturePtr other = Start("icon.lock", 3);
    EXPECT_EQ(PictureCache::counts().painted, 1);
    EXPECT_TRUE(SamePixels(*other, *Painted(3)));
}

TEST_F(PictureCacheTest, ADamagedOrForeignFileIsPaintedAgainAndMended) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"a pixel changed", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // One byte is overwritten and the length stays the same, so the file's size cannot
             // give the damage away.
             f.seekp(-3, std::ios::end);
             f.put('\x01');
         }},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 10); }},
        {"a byte too many", [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary).put('x'); }},
        {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
        {"not ours", [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "\x89PNG\r\n\x1a\n...."; }},
        {"another key's picture", [](const fs::path& p) {
             // The other key's file under this key's name.
             fs::path keep = p.string() + ".keep";
             // The original stays in the folder under another name, which the loop below skips to
             // find the newly written file.
             fs::rename(p, keep);
             PictureCache::Clear();
             PictureCache::Get("icon.other", [] { return Painted(7); });
             fs::path other;
             for (const auto& e : fs::directory_iterator(p.parent_path()))
                 if (e.path() != keep) other = e.path();
             // This file is whole and well formed; only the key it was written for is wrong.
             fs::rename(other, p);
             fs::remove(keep);
         }},
        {"huge sides", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(12);
             // Low byte first, as in the next case, this is 2147483647, a width whose size in
             // bytes overflows 32 bits.
             f.write("\xff\xff\xff\x7f", 4);
         }},
        {"sides the file is too short for", [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(12);
             // The explicit length matters, since the text holds zero bytes that would end a plain
             // string.
             f.write("\xa0\x0f\x00\x00", 4);  // 4000 wide
         }},
    };
    for (const Case& c : cases) {
        // Leaves no file from the case before, so that OnlyFile finds the one to damage.
        fs::remove_all(dir.File("art"));
        Start("icon.star", 1);
        c.damage(OnlyFile());
        PicturePtr got = Start("icon.star", 2);
        EXPECT_EQ(PictureCache::counts().read, 0) << c.name;
        EXPECT_TRUE(SamePixels(*got, *Painted(2))) << c.name;
        // Painted again and saved whole: the next run reads it.
        PicturePtr next = Start("icon.star", 3);
        EXPECT_EQ(PictureCache::counts().read, 1) << c.name;
        EXPECT_TRUE(SamePixels(*next, *Painted(2))) << c.name;
    }
}

TEST_F(PictureCacheTest, PicturesOfAnotherBuildAreNeverUsedAndGo) {
    Start("icon.star", 1);
    // The same file as another build would have left it.
    fs::path old = fs::path(dir.File("art")) / "0123456789abcdef0123456789abcdef01234567";
    fs::create_directories(old);
    fs::copy_file(OnlyFile(), old / OnlyFile().filename());
    // Without this build's own folder, the copy under the other name is the only file that could
    // be read.
    fs::remove_all(PictureCache::BuildFolder());

    PicturePtr got = Start("icon.star", 2);
    EXPECT_EQ(PictureCache::counts().read, 0);
    EXPECT_TRUE(SamePixels(*got, *Painted(2)));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(PictureCache::BuildFolder()));
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenCostsOneLineAndNoPicture) {
    Files::WriteWhole(dir.File("file"), "a file where the folder should be");
    // A regular file stands where a parent folder is needed, so the folder cannot be created.
    PictureCache::SetFolder(dir.File("file") + "/art");
    Log::StartCapture();
    PicturePtr a = PictureCache::Get("icon.star", [] { return Painted(1); });
    PicturePtr b = PictureCache::Get("icon.lock", [] { return Painted(2); });
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(SamePixels(*b, *Painted(2)));
    std::string log = Log::Captured();
    auto first = log.find("PictureCache.Write ex:");
    EXPECT_NE(first, std::string::npos) << log;
    // Both pictures fail to be written, yet the second failure must add no line.
    EXPECT_EQ(log.find("PictureCache.Write ex:", first + 1), std::string::npos) << log;
    EXPECT_EQ(PictureCache::counts().written, 0);
}
