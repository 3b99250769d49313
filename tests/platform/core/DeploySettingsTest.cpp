/*
 * Loads small JSON files into the deploy settings and checks typed reads, rejected files and
 * overrides. The settings are reached without an object and so are shared by the whole process,
 * which is why the fixture clears them around each test. LoadText puts the text in a temporary
 * file and loads that, so the tests take the same path as a real file.
 */
#include "platform/core/DeploySettings.h"

#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "support/TempDir.h"

namespace {
class DeploySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { DeploySettings::Clear(); }
    // Cleared afterwards as well, so that no value reaches a later test in the same process.
    void TearDown() override { DeploySettings::Clear(); }
    bool LoadText(const std::string& text, std::string& error) {
        // Each call overwrites the same file, and the tests look for this file name in the error
        // text.
        std::string path = dir.File("deploy.json");
        Files::WriteWhole(path, text);
        return DeploySettings::Load(path, error);
    }
    TempDir dir;
};

TEST_F(DeploySettingsTest, TypedReadsConvertPlainMeanings) {
    std::string error;
    ASSERT_TRUE(LoadText(R"({"url": "http://x/a.json", "FixLatency": 0.12, "UnlockAllSongs": 1,
        "isDebug": true, "textBool": "false", "textNum": "2.5", "textInt": "7", "Distance_MinMax1": "2:5"})",
                         error))
        << error;
    EXPECT_EQ(DeploySettings::GetString("url"), "http://x/a.json");
    EXPECT_EQ(DeploySettings::GetString("FixLatency"), "0.12");
    EXPECT_FLOAT_EQ(DeploySettings::GetFloat("FixLatency"), 0.12f);
    // The second argument comes back when the value does not fit the type. It is -1 here because
    // 0.12 cut to a whole number would give 0.
    EXPECT_EQ(DeploySettings::GetInt("FixLatency", -1), -1);  // not whole
    EXPECT_EQ(DeploySettings::GetInt("UnlockAllSongs"), 1);
    EXPECT_TRUE(DeploySettings::GetBool("UnlockAllSongs"));
    EXPECT_TRUE(DeploySettings::GetBool("isDebug"));
    EXPECT_EQ(DeploySettings::GetString("isDebug"), "true");
    // The default is the opposite of the stored text, so this passes only if "false" is really
    // read.
    EXPECT_FALSE(DeploySettings::GetBool("textBool", true));
    EXPECT_FLOAT_EQ(DeploySettings::GetFloat("textNum"), 2.5f);
    EXPECT_EQ(DeploySettings::GetInt("textNum", -1), -1);
    EXPECT_EQ(DeploySettings::GetInt("textInt"), 7);
    EXPECT_EQ(DeploySettings::GetString("Distance_MinMax1"), "2:5");
    // A number at the start of the text is not enough: "2:5" must not be read as 2.
    EXPECT_FLOAT_EQ(DeploySettings::GetFloat("Distance_MinMax1", -1), -1);
    EXPECT_TRUE(DeploySettings::GetBool("url", true));  // no plain meaning: default
    EXPECT_FALSE(DeploySettings::Has("missing"));
    EXPECT_EQ(DeploySettings::GetString("missing", "d"), "d");
}

TEST_F(DeploySettingsTest, MalformedFileNamesTheProblemAndKeepsPreviousValues) {
    std::string error;
    ASSERT_TRUE(LoadText(R"({"keep": "me"})", error));
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Broken syntax, a top level that is no object, and values of a kind no setting can have; for
    // these last the message must name both the key and the kind.
    const Case cases[] = {
        {R"({"a": 1,})", "not valid JSON"},
        {"", "not valid JSON"},
        {R"(["a", "b"])", "must be a JSON object"},
        {R"({"a": 1, "spreads": [1, 2]})", "\"spreads\" holds a list"},
        {R"({"ads": {"unit": "x"}})", "\"ads\" holds an object"},
        {R"({"forceTheme": null})", "\"forceTheme\" holds null"},
    };
    for (const Case& c : cases) {
        // Emptied so that the message of the case before cannot satisfy the searches below.
        error.clear();
        EXPECT_FALSE(LoadText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("deploy.json"), std::string::npos) << error;
        EXPECT_EQ(DeploySettings::GetString("keep"), "me");
    }
    EXPECT_FALSE(DeploySettings::Load(dir.File("absent.json"), error));
}

TEST_F(DeploySettingsTest, OverridesKeepTheTypeOfTheFileValue) {
    std::string error;
    ASSERT_TRUE(LoadText(R"({"FixLatency": 0, "isDebug": false, "name": "a"})", error));
    EXPECT_TRUE(DeploySettings::Set("FixLatency", "0.12", error)) << error;
    EXPECT_EQ(DeploySettings::GetString("FixLatency"), "0.12");
    EXPECT_TRUE(DeploySettings::Set("isDebug", "1", error));
    EXPECT_TRUE(DeploySettings::GetBool("isDebug"));
    EXPECT_TRUE(DeploySettings::Set("name", "x=y", error));
    EXPECT_EQ(DeploySettings::GetString("name"), "x=y");
    // The file has no such key and so no type to keep; the text is taken and can still be read as
    // a number.
    EXPECT_TRUE(DeploySettings::Set("newKey", "5", error));
    EXPECT_EQ(DeploySettings::GetInt("newKey"), 5);

    EXPECT_FALSE(DeploySettings::Set("FixLatency", "fast", error));
    EXPECT_NE(error.find("FixLatency"), std::string::npos);
    EXPECT_FALSE(DeploySettings::Set("isDebug", "yes", error));
    EXPECT_NE(error.find("isDebug"), std::string::npos);
    EXPECT_FALSE(DeploySettings::Set("", "1", error));
    EXPECT_FLOAT_EQ(DeploySettings::GetFloat("FixLatency"), 0.12f);  // failed overrides change nothing
}
}  // namespace
