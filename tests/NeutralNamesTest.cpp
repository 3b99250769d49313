// The game names no ad company or phone store in its code, texts and packaged settings: the ad
// networks without a kit here go by their numbers, and the links a player is given lead to the
// game's own pages. (AdMob, the web-view cross-promotion, the Facebook sign-in and the tweet intent
// keep their names: the game's own documents name them.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::regex& CompanyNames() {
    static const std::regex names(R"(\b(Unity|IronSource|Vungle|AppLovin|Chartboost)\b|play\.google\.com|Google Play)",
                                  std::regex::icase);
    return names;
}

// "file:line: text" for every line of the tree's sources, scripts and assets naming one.
std::vector<std::string> Mentions(const fs::path& root) {
    std::vector<std::string> out;
    for (const char* folder : {"src", "assets", "tools", "scripts"}) {
        if (!fs::exists(root / folder)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "node_modules") {
                it.disable_recursion_pending();  // the cloud server's packages are not ours
                continue;
            }
            const fs::path& p = it->path();
            const std::string ext = p.extension().string();
            if (!it->is_regular_file() || p.filename() == "OFL.txt" ||
                (ext != ".h" && ext != ".cpp" && ext != ".json" && ext != ".csv" && ext != ".txt" && !ext.empty()))
                continue;
            std::ifstream in(p);
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                ++n;
                if (std::regex_search(line, CompanyNames()))
                    out.push_back(fs::relative(p, root).string() + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Lines(const std::vector<std::string>& v) {
    std::ostringstream o;
    for (const auto& s : v) o << s << "\n";
    return o.str();
}

}  // namespace

TEST(NeutralNamesTest, NoAdCompanyOrPhoneStoreIsNamedInTheTree) {
    auto found = Mentions(BEATBOUNCE_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(NeutralNamesTest, TheCheckFindsAPlantedName) {
    TempDir tree;
    fs::create_directories(fs::path(tree.path()) / "src/services");
    fs::create_directories(fs::path(tree.path()) / "assets/Z7K");
    fs::create_directories(fs::path(tree.path()) / "tools/node_modules/x");
    std::ofstream(fs::path(tree.path()) / "src/services/Ads.h") << "enum E { AppLovin = 5 };\n// community\n";
    std::ofstream(fs::path(tree.path()) / "assets/Z7K/S.json") << "{\"u\": \"https://play.google.com/x\"}\n";
    std::ofstream(fs::path(tree.path()) / "tools/node_modules/x/a.json") << "\"Unity\"\n";
    auto found = Mentions(tree.path());
    ASSERT_EQ(found.size(), 2u) << Lines(found);
    EXPECT_EQ(found[0].rfind("assets/Z7K/S.json:1:", 0), 0u) << found[0];
    EXPECT_EQ(found[1].rfind("src/services/Ads.h:1:", 0), 0u) << found[1];
}
