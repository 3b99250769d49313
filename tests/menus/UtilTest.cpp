/*
 * Checks the picture, folder, vector and Base64 helpers on plain values, and the banner layout on
 * real scene objects. Only the layout test needs the engine fixture; the directory checks work on
 * a temporary folder on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "menus/Util.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTestBase.h"
#include "support/TempDir.h"

namespace {

TEST(UtilTest, RoundTextureClearsEverythingOutsideTheCircle) {
    Picture square(8, 8);
    square.Fill({1, 0, 0, 1});
    auto round = Util::RoundTexture(square);
    ASSERT_EQ(round->width(), 8);
    // Centre (3, 3), radius 3: corners and the far edges go, the middle stays.
    EXPECT_FLOAT_EQ(round->Get(3, 3).a, 1);
    EXPECT_FLOAT_EQ(round->Get(0, 3).a, 1);
    // (6, 3) lies exactly 3 from the centre and is kept, while (7, 3) lies 4 away and is cleared.
    EXPECT_FLOAT_EQ(round->Get(6, 3).a, 1);
    EXPECT_FLOAT_EQ(round->Get(7, 3).a, 0);
    EXPECT_FLOAT_EQ(round->Get(0, 0).a, 0);
    EXPECT_FLOAT_EQ(round->Get(7, 7).a, 0);
    EXPECT_FLOAT_EQ(round->Get(3, 3).r, 1);

    Picture wide(12, 6);  // the circle of the shorter side, centred
    wide.Fill({0, 1, 0, 1});
    auto r2 = Util::RoundTexture(wide);
    // Column 0 is left of the circle, though row 2 crosses it.
    EXPECT_FLOAT_EQ(r2->Get(0, 2).a, 0);
    EXPECT_FLOAT_EQ(r2->Get(5, 2).a, 1);
}

TEST(UtilTest, FoldersAndVectors) {
    // A trailing slash makes no difference, and neither the root nor an empty path has a parent.
    EXPECT_EQ(Util::GetParentFolder("/music/albums/"), "/music");
    EXPECT_EQ(Util::GetParentFolder("/music/albums"), "/music");
    EXPECT_EQ(Util::GetParentFolder("/music"), "/");
    EXPECT_EQ(Util::GetParentFolder("/"), std::nullopt);
    EXPECT_EQ(Util::GetParentFolder(""), std::nullopt);

    TempDir dir;
    EXPECT_TRUE(Util::CanReadDirectory(dir.path()));
    EXPECT_FALSE(Util::CanReadDirectory(dir.File("missing")));
    Files::WriteWhole(dir.File("file.txt"), "x");
    EXPECT_FALSE(Util::CanReadDirectory(dir.File("file.txt")));
    std::filesystem::create_directory(dir.File("locked"));
    chmod(dir.File("locked").c_str(), 0);
    // Root reads past permission bits, so the check would fail when the tests run as root.
    if (geteuid() != 0) {
        EXPECT_FALSE(Util::CanReadDirectory(dir.File("locked")));
    }
    // Access is given back because deleting a folder tree has to open each folder in it.
    chmod(dir.File("locked").c_str(), 0755);

    EXPECT_EQ(Util::SetPositionX({1, 2, 3}, 9), Vector3(9, 2, 3));
    EXPECT_EQ(Util::SetPositionZ({1, 2, 3}, 9), Vector3(1, 2, 9));
    EXPECT_EQ(Util::Base64Decode(Util::Base64Encode("Grüße/ü")), "Grüße/ü");
    EXPECT_EQ(Util::Base64Decode("@@not base64"), "");
}

// A suite of its own, as GoogleTest doesn't let TEST and TEST_F share a suite name.
class UtilSceneTest : public EngineTestBase {};

TEST_F(UtilSceneTest, BannerSpaceIsGivenToTheListWhenNoBannerShows) {
    auto* tab = SceneObject::Create("Tab");
    tab->AddComponent<RectTransform>();
    auto* sv = SceneObject::Create("ScrollView", tab)->AddComponent<RectTransform>();
    sv->Stretch(0, 80, 0, 130);  // room left for a banner at the bottom
    Util::UpdateBannerContent(tab);
    // Bottom edge at 0, top edge unchanged.
    EXPECT_FLOAT_EQ(sv->anchoredPosition.y - sv->sizeDelta.y * sv->pivot.y, 0);
    // The pivot term turns the anchored position into an edge: the top stays 130 below its anchor
    // while the bottom drops from 80 to 0.
    EXPECT_FLOAT_EQ(sv->anchoredPosition.y + sv->sizeDelta.y * (1 - sv->pivot.y), -130);
    // Without a tab nothing is laid out again and nothing complains.
    const Vector2 position = sv->anchoredPosition, size = sv->sizeDelta;
    Log::StartCapture();
    Util::UpdateBannerContent(nullptr);
    EXPECT_EQ(Log::Captured(), "");
    EXPECT_EQ(sv->anchoredPosition, position);
    EXPECT_EQ(sv->sizeDelta, size);
}

}  // namespace
