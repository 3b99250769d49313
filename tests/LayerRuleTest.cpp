// The folders of src/ are layers: a file includes only from its own folder and the folders below
// it, in the order the build gives (BEATBOUNCE_LAYERS, bottom first). The engine layer's own
// folders are ranked the same way among themselves (BEATBOUNCE_PLATFORM_LAYERS).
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

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) out.push_back(name);
    return out;
}
std::vector<std::string> Layers() { return Split(BEATBOUNCE_LAYERS); }
std::vector<std::string> PlatformLayers() { return Split(BEATBOUNCE_PLATFORM_LAYERS); }

int Rank(const std::vector<std::string>& layers, const std::string& folder) {
    auto it = std::find(layers.begin(), layers.end(), folder);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// A path's place in the order: its folder's rank, and for the bottom layer (the engine) its own
// folder's rank among `sublayers` (-1 where unknown).
struct Place {
    int rank = -1, subRank = -1;
    std::string name;
};
Place PlaceOf(const fs::path& rel, const std::vector<std::string>& layers, const std::vector<std::string>& sublayers) {
    Place p;
    auto it = rel.begin();
    p.name = it->string();
    p.rank = Rank(layers, p.name);
    if (p.rank == 0 && std::distance(rel.begin(), rel.end()) > 2) {
        p.name += "/" + (++it)->string();
        p.subRank = Rank(sublayers, it->string());
    }
    return p;
}

// Every include of a file under `src` that reaches a folder above the file's own, and every file
// outside the listed folders, as "file: reason" lines.
std::vector<std::string> LayerViolations(const fs::path& src, const std::vector<std::string>& layers,
                                         const std::vector<std::string>& sublayers) {
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
        const fs::path rel = fs::relative(p, src);
        const Place own = PlaceOf(rel, layers, sublayers);
        if (own.rank < 0 || std::distance(rel.begin(), rel.end()) < 2 || (own.rank == 0 && own.subRank < 0)) {
            out.push_back(rel.string() + ": not in a folder of the layer order");
            continue;
        }
        std::ifstream in(p);
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, m, include)) continue;
            // A path next to the file first (as the compiler looks), else from src/.
            fs::path target = (p.parent_path() / m[1].str()).lexically_normal();
            fs::path targetRel = fs::exists(target) ? fs::relative(target, src) : fs::path(m[1].str());
            const Place to = PlaceOf(targetRel, layers, sublayers);
            if (to.rank > own.rank || (to.rank == own.rank && to.subRank > own.subRank))
                out.push_back(rel.string() + ": includes " + m[1].str() + " (" + to.name + " is above " + own.name + ")");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // scan reads it.
    std::ofstream(p) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(LayerRuleTest, NoSourceFileIncludesFromAFolderAboveItsOwn) {
    const auto layers = Layers();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers.front(), "platform");  // the engine layer is the bottom
    const auto sublayers = PlatformLayers();
    ASSERT_GE(sublayers.size(), 2u);
    EXPECT_EQ(sublayers.front(), "core");  // the base
    EXPECT_EQ(sublayers.back(), "loop");   // the main loop runs everything below it
    const auto bad = LayerViolations(fs::path(BEATBOUNCE_SOURCE_DIR) / "src", layers, sublayers);
    EXPECT_TRUE(bad.empty()) << Joined(bad);
}

TEST(LayerRuleTest, FindsBackEdgesRelativeIncludesAndFilesOutsideTheLayers) {
    TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    const std::vector<std::string> layers = {"platform", "content", "menus"};
    const std::vector<std::string> sublayers = {"core", "scene", "loop"};
    Write(src / "platform/core/Log.h", "#pragma once\n");
    Write(src / "platform/scene/Node.h", "#pragma once\n#include \"platform/core/Log.h\"\n");
    Write(src / "platform/loop/Engine.cpp", "#include \"platform/scene/Node.h\"\n#include \"../core/Log.h\"\n");
    Write(src / "content/Item.h", "#pragma once\n#include \"platform/core/Log.h\"\n#include <string>\n");
    Write(src / "menus/Util.h", "#pragma once\n#include \"content/Item.h\"\n#include \"Other.h\"\n");
    Write(src / "menus/Other.h", "#pragma once\n");
    EXPECT_TRUE(LayerViolations(src, layers, sublayers).empty()) << Joined(LayerViolations(src, layers, sublayers));

    Write(src / "content/Item.cpp", "#include \"content/Item.h\"\n  #  include \"menus/Util.h\"\n");
    Write(src / "platform/core/Log.cpp", "#include \"../../content/Item.h\"\n");
    Write(src / "platform/core/Time.cpp", "#include \"platform/loop/Engine.h\"\n");
    Write(src / "platform/scene/Node.cpp", "#include \"../loop/Engine.cpp\"\n#include \"platform/core/Log.h\"\n");
    Write(src / "platform/extra/Thing.cpp", "\n");
    Write(src / "platform/Loose.h", "\n");
    Write(src / "tools/Extra.cpp", "\n");
    Write(src / "Loose.cpp", "\n");
    EXPECT_EQ(LayerViolations(src, layers, sublayers),
              (std::vector<std::string>{"Loose.cpp: not in a folder of the layer order",
                                        "content/Item.cpp: includes menus/Util.h (menus is above content)",
                                        "platform/Loose.h: not in a folder of the layer order",
                                        "platform/core/Log.cpp: includes ../../content/Item.h (content is above platform/core)",
                                        "platform/core/Time.cpp: includes platform/loop/Engine.h (platform/loop is above platform/core)",
                                        "platform/extra/Thing.cpp: not in a folder of the layer order",
                                        "platform/scene/Node.cpp: includes ../loop/Engine.cpp (platform/loop is above platform/scene)",
                                        "tools/Extra.cpp: not in a folder of the layer order"}));
}
