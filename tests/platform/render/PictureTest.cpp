/*
 * Checks that pictures and fonts which cannot be loaded give a null result and a log line instead
 * of an exception. The font test points the assets folder elsewhere and has to restore it
 * afterwards.
 */
#include "platform/render/Picture.h"

#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/render/Font.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

TEST(PictureTest, CorruptOrMissingFileGivesNothingAndALine) {
    TempDir dir;
    Files::WriteWhole(dir.File("broken.png"), "\x89PNG\r\n\x1a\n this is not a picture");
    Log::SetQuiet(true);
    for (const std::string& path : {dir.File("broken.png"), dir.File("missing.png")}) {
        Log::StartCapture();
        EXPECT_EQ(Picture::Load(path), nullptr) << path;
        EXPECT_NE(Log::Captured().find("Picture.Load ex:" + path), std::string::npos) << Log::Captured();
    }
}

TEST(PictureTest, MissingFontGivesNoTextAndOneLine) {
    Log::SetQuiet(true);
    Font::CloseAll();
    Files::SetAssetsDir("/nonexistent-assets");
    Log::StartCapture();
    EXPECT_EQ(Font::Render("NEW HIGHSCORE", 40), nullptr);
    EXPECT_EQ(Font::Render("ENDLESS MODE", 40), nullptr);
    std::string log = Log::Captured();
    EXPECT_NE(log.find("Font.Render ex:"), std::string::npos);
    // Searching on from just past the first hit shows that the second Render logged nothing.
    EXPECT_EQ(log.find("Font.Render ex:", log.find("Font.Render ex:") + 1), std::string::npos) << log;
    Files::SetAssetsDir("");
    // Forgets the failed font, so that the next Render looks for it again in the restored folder.
    Font::CloseAll();
    EXPECT_NE(Font::Render("NEW HIGHSCORE", 40), nullptr);
}
